// The declaration of the libraries this is linked into; needs no instance.
#include "carrier/CarrierDeclaration.h"
#include "framework/PluginFactory.h"

const zql::PluginDeclaration& zql::pluginDeclaration() { return zqlcar::carrierDeclaration(); }
