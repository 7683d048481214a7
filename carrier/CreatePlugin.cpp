// The plug-in of the libraries this is linked into.
#include "carrier/CarrierSendPlugin.h"
#include "framework/PluginFactory.h"

zql::Plugin* zql::createPluginInstance() { return new zqlcar::CarrierSendPlugin(); }
