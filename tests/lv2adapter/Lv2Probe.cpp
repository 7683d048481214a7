/*
 * Implements a small plug-in that records how the adapter calls it. Each prepare, reset and
 * process call is logged with the level at that moment, which lets a test see whether the control
 * values arrived before or after it. The framework's factory functions at the end hand out this
 * plug-in and its declaration, and lastProbe() gives tests the instance the adapter created.
 */
#include "tests/lv2adapter/Lv2Probe.h"

#include "framework/PluginFactory.h"

namespace lv2probe {
namespace {

Probe* last = nullptr;

zql::PluginDeclaration declare() {
  zql::PluginDeclaration d;
  d.name = "LV2 Probe";
  d.vendor = "Tests";
  d.version = 3;
  d.numInputs = 1;
  d.numOutputs = 3;
  d.lv2 = {"urn:zql:tests:lv2-probe", "", "lv2-probe"};
  // The order sets the control port order and the order of program values. Choice, labelled output
  // and plain output each take a different form in the Turtle text.
  d.parameters = {
      zql::ParameterInfo::makeFloat("level", "Level", "dB", -10.0f, 10.0f, 2.0f, 1),
      zql::ParameterInfo::makeChoice("mode", "Mode", {"One", "Two", "Three"}, 1),
      zql::ParameterInfo::makeOutput("state", "State", 99.0f, {"Idle", "Busy"}),
      zql::ParameterInfo::makeOutput("count", "Count", 9.0f),
  };
  // Both lists are shorter than the parameter list on purpose of coverage: "Loud" gives level
  // alone.
  d.programs = {{"Quiet", {-6.0f, 0.0f}}, {"Loud", {8.0f}}};
  return d;
}

}  // namespace

const zql::PluginDeclaration& declaration() {
  static const zql::PluginDeclaration d = declare();
  return d;
}

Probe::Probe() : zql::Plugin(declaration()) { last = this; }
Probe::~Probe() {
  // Destroying an older probe must not clear the pointer to a newer one.
  if (last == this) last = nullptr;
}

void Probe::prepare(std::int32_t maxBlockSize, double) {
  calls.push_back({"prepare", getParameterPlain(kLevel), maxBlockSize});
}

void Probe::reset() { calls.push_back({"reset", getParameterPlain(kLevel), maxBlockSize}); }

void Probe::process(zql::ProcessContext& context) {
  calls.push_back({"process", getParameterPlain(kLevel), maxBlockSize});
  eventsSeen = context.numEvents;
  // Keeps only the latest block, copied so that it can be compared after the run.
  inputSamples.clear();
  for (std::int32_t c = 0; c < context.numInputs; ++c) {
    inputSamples.emplace_back(context.inputs[c], context.inputs[c] + context.numFrames);
  }
  for (std::int32_t c = 0; c < context.numOutputs; ++c) {
    for (std::int32_t i = 0; i < context.numFrames; ++i) {
      // Channels get the constants 1, 2 and 3, so swapped outputs would show.
      context.outputs[c][i] = static_cast<float>(c + 1);
    }
  }
}

float Probe::outputValue(std::int32_t index) {
  // Tests set `state` directly; other outputs, such as count, take the base class's value.
  return index == kState ? state : zql::Plugin::outputValue(index);
}

Probe* lastProbe() { return last; }

}  // namespace lv2probe

zql::Plugin* zql::createPluginInstance() { return new lv2probe::Probe(); }
const zql::PluginDeclaration& zql::pluginDeclaration() { return lv2probe::declaration(); }
