// A test-only plug-in that records what is done to it: the calls of its
// hooks, and the context and channels each block hands to process.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "framework/FlushToZero.h"
#include "framework/Plugin.h"

namespace probe {

// Acts as a plug-in with four fixed parameters and two programs, and writes down how it is driven.
// The prepare, reset and process hooks append to one call log in order of arrival; process also
// copies the block's context, events and samples, then runs an optional callback supplied by the
// test. The log grows until a test clears it, while the block records describe the last block
// only.
struct ProbePlugin : zql::Plugin {
  struct Call {
    const char* what;
    // This and the rate stay zero except for prepare, the one hook that is given them.
    std::int32_t maxBlockSize = 0;
    double sampleRate = 0.0;
  };

  ProbePlugin() {
    name = "Probe";
    vendor = "Tests";
    uniqueId = 0x50726f62;
    version = 7;
    zql::ParameterInfo level;
    level.id = "level";
    level.name = "Level";
    level.unit = "dB";
    level.min = -10.0f;
    level.max = 10.0f;
    level.decimals = 1;
    addParameter(level);
    zql::ParameterInfo steps;
    steps.kind = zql::ParameterKind::Int;
    steps.id = "steps";
    steps.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
    steps.min = 0.0f;
    steps.max = 7.0f;
    steps.automatable = false;
    addParameter(steps);
    zql::ParameterInfo toggle;
    toggle.kind = zql::ParameterKind::Bool;
    toggle.id = "toggle";
    toggle.name = "Toggle";
    addParameter(toggle);
    addParameter(zql::ParameterInfo::makeChoice("mode", "Mode", {"One", "Two", "Three"}, 0));
    addProgram("First", {1.0f});
    addProgram("Second", {2.0f});
  }

  void prepare(std::int32_t blockSize, double rate) override {
    calls.push_back({"prepare", blockSize, rate});
  }
  void reset() override { calls.push_back({"reset"}); }
  void process(zql::ProcessContext& context) override {
    calls.push_back({"process"});
    // Copies the struct only: its pointers still lead to the caller's buffers, so events and
    // samples are copied out separately below.
    seen = context;
    seenEvents.assign(context.events, context.events + context.numEvents);
    // Read during the block, so a test sees the floating-point control state in force while
    // process runs.
    controlRegister = static_cast<std::uint64_t>(zql::ScopedFlushToZero::current());
    inputsSeen.assign(context.inputs, context.inputs + context.numInputs);
    outputsSeen.assign(context.outputs, context.outputs + context.numOutputs);
    inputSamples.clear();
    outputSamples.clear();
    for (const float* channel : inputsSeen) {
      inputSamples.emplace_back(channel, channel + context.numFrames);
    }
    // Output buffers are read before anything is written to them here, so this holds what the
    // caller left in them.
    for (const float* channel : outputsSeen) {
      outputSamples.emplace_back(channel, channel + context.numFrames);
    }
    // Runs last, so the callback finds a complete record and can write to the outputs without
    // altering it.
    if (onProcess) onProcess(*this, context);
  }
  float outputGain() override { return gain; }

  int count(const char* what) const {
    int n = 0;
    // Compares the text, since equal string literals need not share one address.
    for (const Call& c : calls) n += std::string_view(c.what) == what ? 1 : 0;
    return n;
  }

  std::vector<Call> calls;
  zql::ProcessContext seen;
  std::vector<zql::MidiEvent> seenEvents;
  // The channels of the last block and their samples as process found them.
  std::vector<const float*> inputsSeen;
  // Addresses only, useful for checking which buffers were handed over; they say nothing about how
  // long those buffers live.
  std::vector<const float*> outputsSeen;
  std::vector<std::vector<float>> inputSamples;
  std::vector<std::vector<float>> outputSamples;
  std::uint64_t controlRegister = 0;
  float gain = 1.0f;
  std::function<void(ProbePlugin&, zql::ProcessContext&)> onProcess;
};

}  // namespace probe
