// What a host reads before it runs the plug-in: entry, factory, descriptor,
// audio ports and extensions; also for a scanning host that offers nothing.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/clap/ClapFixture.h"

namespace zqltest::clap {
namespace {

TEST_F(ClapEdition, EntryFactoryAndDescriptor) {
  const abi::PluginEntry& entry = *host().entry();
  EXPECT_TRUE(abi::versionIsCompatible(entry.clap_version));
  const abi::PluginFactory& factory = *host().factory();
  ASSERT_EQ(factory.get_plugin_count(&factory), 1u);
  // The factory holds one plug-in, so index 1 is the first past the end and must give null.
  EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);

  const abi::PluginDescriptor& d = *host().descriptor();
  EXPECT_TRUE(abi::versionIsCompatible(d.clap_version));
  EXPECT_STREQ(d.id, "urn:quorlab:tambril-send");
  EXPECT_STREQ(d.name, "TAMBRIL Send");
  EXPECT_STREQ(d.vendor, "QUORLAB");
  EXPECT_STREQ(d.version, ZQL_PROJECT_VERSION);
  std::vector<std::string> features;
  // The feature list ends with a null pointer; a null list reads as empty and then fails the
  // comparison below.
  for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f)
    features.push_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "utility", "stereo"}));
  for (const char* text : {d.url, d.manual_url, d.support_url, d.description}) {
    // These texts may be empty, but a host may read them without a check, so none may be null.
    EXPECT_NE(text, nullptr);
  }
  // This compares addresses: an equal copy of the descriptor would fail.
  EXPECT_EQ(host().plugin()->desc, &d);

  EXPECT_EQ(entry.get_factory("clap.no-such-factory"), nullptr);
  EXPECT_EQ(factory.create_plugin(&factory, host().record(), "urn:quorlab:other"), nullptr);
}

TEST_F(ClapEdition, OneStereoMainPortEachWayAsAnInPlacePair) {
  const auto inputs = host().audioPorts(true);
  const auto outputs = host().audioPorts(false);
  ASSERT_EQ(inputs.size(), 1u);
  ASSERT_EQ(outputs.size(), 1u);
  for (const auto* port : {&inputs[0], &outputs[0]}) {
    // The mask leaves the plug-in free to set other port flags.
    EXPECT_EQ(port->flags & abi::kAudioPortIsMain, abi::kAudioPortIsMain);
    EXPECT_EQ(port->channel_count, 2u);
    ASSERT_NE(port->port_type, nullptr);
    EXPECT_STREQ(port->port_type, "stereo");
    EXPECT_NE(std::strlen(port->name), 0u);
  }
  // Each port names the other's id, which tells the host that it may pass one buffer for both, as
  // the in-place cases in ProcessTest do.
  EXPECT_EQ(inputs[0].in_place_pair, outputs[0].id);
  EXPECT_EQ(outputs[0].in_place_pair, inputs[0].id);
  abi::AudioPortInfo info{};
  const auto* ports = host().extension<abi::PluginAudioPorts>(abi::kExtAudioPorts);
  // Index 1 is past the single port in each direction; get must return false there.
  EXPECT_FALSE(ports->get(host().plugin(), 1, true, &info));
  EXPECT_FALSE(ports->get(host().plugin(), 1, false, &info));
}

TEST_F(ClapEdition, ExtensionsOfAnAudioEffect) {
  const struct {
    const char* id;
    bool offered;
  } cases[] = {
      {abi::kExtAudioPorts, true}, {abi::kExtParams, true},
      {abi::kExtState, true},      {abi::kExtLatency, true},
      {abi::kExtNotePorts, false}, {abi::kExtRender, false},
      {"clap.gui", false},         {"", false},
  };
  for (const auto& c : cases) {
    // The type void is enough here, since the pointer is only tested for null and never called
    // through.
    EXPECT_EQ(host().extension<void>(c.id) != nullptr, c.offered) << c.id;
  }
  // Latency belongs to an activated plug-in in CLAP, so the instance is started before it is read.
  start();
  const auto* latency = host().extension<abi::PluginLatency>(abi::kExtLatency);
  EXPECT_EQ(latency->get(host().plugin()), 0u);
}

// A host that offers no extension at all (as a scanner does) still reads
// ports and parameters and runs blocks.
TEST(ClapScan, WorksWithAHostThatOffersNothing) {
  // The host settings go in at construction because the constructor already loads and creates the
  // plug-in. That is why this test builds its own instance instead of using the fixture's.
  ClapInstance scan({.offerExtensions = false});
  ASSERT_TRUE(scan.loaded);
  EXPECT_EQ(scan.host.audioPorts(true).size(), 1u);
  EXPECT_EQ(scan.host.paramCount(), kParameters);
  // Bus values count from 0 and their texts from 1, so 2.0 reads "Bus 3".
  EXPECT_EQ(scan.host.valueToText(kBus, 2.0), "Bus 3");
  ASSERT_TRUE(scan.host.start(kSampleRate, 512));
  Stereo in(512);
  Stereo out(512);
  in.fill(0);
  EXPECT_EQ(scan.run(in, out, 512), abi::kProcessContinue);
  // No parameter was sent, so Track Out is at its default 0 (Thru) and the output must equal the
  // input bit for bit.
  EXPECT_TRUE(sameBits(out.left.data(), in.left.data(), 512));
}

// Calls out of order are refused (and logged), and leave the instance usable.
TEST_F(ClapEdition, MisorderedCallsAreRefused) {
  // The init, activate and start_processing calls that must fail go straight to the plug-in's
  // function table, so the result checked is the plug-in's own.
  const abi::Plugin* p = host().plugin();
  Stereo in(64);
  Stereo out(64);
  EXPECT_EQ(clap->run(in, out, 64), abi::kProcessError) << "process before activate";
  EXPECT_FALSE(p->start_processing(p)) << "start_processing before activate";
  EXPECT_FALSE(p->init(p)) << "init twice";
  // Each row breaks one rule and keeps the other arguments valid. The last maximum, 0x80000000, is
  // 2147483648, one more than INT32_MAX.
  const struct {
    const char* name;
    double sampleRate;
    std::uint32_t min;
    std::uint32_t max;
  } badActivations[] = {
      {"sample rate 0", 0.0, 1, 512},
      {"negative sample rate", -48000.0, 1, 512},
      {"min 0", kSampleRate, 0, 512},
      {"min above max", kSampleRate, 600, 512},
      {"max above INT32_MAX", kSampleRate, 1, 0x80000000u},
  };
  for (const auto& c : badActivations) {
    // The count is taken anew for each row, so a message from an earlier refusal cannot satisfy
    // the check.
    const std::size_t logged = host().calls().messages().size();
    EXPECT_FALSE(p->activate(p, c.sampleRate, c.min, c.max)) << c.name;
    EXPECT_GT(host().calls().messages().size(), logged) << c.name << " was not logged";
  }
  std::thread other(
      [&] { EXPECT_FALSE(p->activate(p, kSampleRate, 1, 512)) << "off the main thread"; });
  // Joining here ends the refused call before the main thread activates. That activate must
  // succeed, which shows that no refused call left the instance half active.
  other.join();

  ASSERT_TRUE(host().activate(kSampleRate, 1, 512));
  EXPECT_FALSE(p->activate(p, kSampleRate, 1, 512)) << "activate twice";
  EXPECT_EQ(clap->run(in, out, 64), abi::kProcessError) << "process before start_processing";
  ASSERT_TRUE(host().startProcessing());
  EXPECT_FALSE(p->start_processing(p)) << "start_processing twice";
  in.fill(0);
  EXPECT_EQ(clap->run(in, out, 64), abi::kProcessContinue);
  EXPECT_TRUE(sameBits(out.left.data(), in.left.data(), 64));
  // As some hosts close a session: deactivate with no stop_processing before it.
  host().deactivate();
  // start activates and starts processing again. As a second start_processing is refused, this
  // succeeds only if deactivate also ended the processing left running above.
  ASSERT_TRUE(host().start(kSampleRate, 512));
  EXPECT_EQ(clap->run(in, out, 64), abi::kProcessContinue);
  EXPECT_TRUE(sameBits(out.left.data(), in.left.data(), 64));
  // This covers the messages of the whole test, so one with another severity fails it even if it
  // came from a call that was in order.
  for (const auto& m : host().calls().messages()) {
    EXPECT_EQ(m.severity, abi::kLogHostMisbehaving) << m.text;
  }
}

}  // namespace
}  // namespace zqltest::clap
