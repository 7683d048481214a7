// Faults of the link region, each planted and then met by an instance: the
// instance is made, runs without a link or with a sound one, keeps passing
// the track through, and leaves whatever it found as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "carrier/CarrierSendPlugin.h"
#include "link/LinkWriter.h"
#include "tests/faults/ChildProcess.h"
#include "tests/faults/HostFixture.h"
#include "tests/faults/LinkFaults.h"
#include "tests/support/CarrierInternals.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/TempDir.h"
#include "vst2/Effect.h"

namespace zqltest::faults {
namespace {

using namespace std::chrono_literals;

constexpr int kBlocks = 8;
constexpr int kFrames = 512;
constexpr vst::VstInt32 kMeterParam = 5;
constexpr vst::VstInt32 kLedParam = 6;
constexpr float kLedThru = 0.5f;  // LED 1 of 0..2
constexpr auto kChildTimeout = 60s;

// Blocks through an instance; the track must pass unchanged.
std::string processBlocks(vst::AEffect* effect, int blocks) {
  for (int block = 0; block < blocks; ++block) {
    Stereo in = Stereo::input(kFrames);
    Stereo out(kFrames, 7.0f);
    effect->processReplacing(effect, in.pointers(), out.pointers(), kFrames);
    if (out.left != in.left || out.right != in.right) return "the track did not pass";
  }
  return {};
}

// Once the notifier has reported the LED, the meter tells whether the
// carrier reached a region (without one every peak is 0).
std::string checkMeter(vst::AEffect* effect, bool linked) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (effect->getParameter(effect, kLedParam) != kLedThru) {
    if (std::chrono::steady_clock::now() > deadline) return "the notifier never reported";
    if (std::string problem = processBlocks(effect, 1); !problem.empty()) return problem;
    std::this_thread::sleep_for(5ms);
  }
  const bool metered = effect->getParameter(effect, kMeterParam) > 0.0f;
  if (metered != linked) return linked ? "no carrier reached the region" : "a meter without link";
  return {};
}

// In a child: its own /dev/shm and /tmp, the fault planted at the real
// paths, then an instance of the built library.
Outcome onRealPaths(const LinkFault& fault, const std::string& libraryPath) {
  PluginLibrary library(libraryPath);  // before the build tree may vanish under /tmp
  if (!library.ok()) return failed(library.error());
  if (std::string reason = enterPrivateMounts({"/dev/shm", "/tmp"}); !reason.empty()) {
    return skipped(reason);
  }
  const Places places = realPlaces();
  try {
    fault.plant(places);
  } catch (const CannotPlant& e) {
    return skipped(e.what());
  }
  const Snapshot before = snapshotOf(places);

  Instance instance(library);
  if (instance.effect() == nullptr) return failed("no instance was made");
  if (std::string p = processBlocks(instance.effect(), kBlocks); !p.empty()) return failed(p);
  if (std::string p = checkMeter(instance.effect(), fault.region != RegionAt::Nowhere);
      !p.empty()) {
    return failed(p);
  }
  instance.close();

  if (std::string p = changesSince(before, regionPath(places, fault.region)); !p.empty()) {
    return failed(p);
  }
  if (std::string p = checkRegions(places, fault.region, kBlocks); !p.empty()) return failed(p);
  return passed();
}

TEST(LinkFaults, OnTheRealPathsInAPrivateNamespace) {
  const std::string library = pluginLibraryPath();
  ASSERT_FALSE(library.empty()) << "pass the plug-in library path as the last argument";
  int tried = 0;
  int skippedCount = 0;
  std::string lastSkip;
  for (const LinkFault& fault : linkFaults()) {
    const Outcome outcome = runInChild([&] { return onRealPaths(fault, library); }, kChildTimeout);
    ++tried;
    if (outcome.verdict == Verdict::Skipped) {
      ++skippedCount;
      lastSkip = outcome.detail;
      std::printf("skipped: %s: %s\n", fault.name, outcome.detail.c_str());
    }
    if (outcome.verdict == Verdict::Failed) ADD_FAILURE() << fault.name << ": " << outcome.detail;
  }
  reportFaultsTried("link region faults on the real paths", tried, skippedCount);
  if (skippedCount == tried) GTEST_SKIP() << lastSkip;
}

zql::Plugin* makeCarrier() { return new zqlcar::CarrierSendPlugin(); }

// The same faults through the opening code's seam, with stand-ins for the two
// folders; needs no privileges. An instance is made only where the region
// opened, since a failed open sends every later instance to the real paths.
TEST(LinkFaults, ThroughTheOpeningSeam) {
  int tried = 0;
  int skippedCount = 0;
  for (const LinkFault& fault : linkFaults()) {
    SCOPED_TRACE(fault.name);
    zqltest::TempDir root;
    ASSERT_TRUE(root.ok());
    const Places places{root.file("shm"), root.file("tmp"), false};
    ASSERT_TRUE(std::filesystem::create_directory(places.primaryDir));
    ASSERT_TRUE(std::filesystem::create_directory(places.fallbackDir));
    try {
      fault.plant(places);
    } catch (const CannotPlant& e) {
      ++skippedCount;
      std::printf("skipped: %s: %s\n", fault.name, e.what());
      continue;
    }
    ++tried;
    const Snapshot before = snapshotOf(places);

    zqlcar::detail::forgetLinkRegionForTesting();
    const std::string primary = places.primary();
    const std::string fallback = places.fallback();
    const char* paths[] = {primary.c_str(), fallback.c_str()};
    zqlcar::LinkRegion* region = zqlcar::detail::openLinkRegionFrom(paths, 2);
    EXPECT_EQ(region != nullptr, fault.region != RegionAt::Nowhere);
    if (region != nullptr) {
      vst::AEffect* effect = zql::vst2::createEffect(nullptr, &makeCarrier);
      ASSERT_NE(effect, nullptr);
      EXPECT_EQ(
          zqlcar::CarrierInternals(*static_cast<zqlcar::CarrierSendPlugin*>(effect->object)).link,
          region);
      EXPECT_EQ(processBlocks(effect, kBlocks), "");
      effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    }
    zqlcar::detail::forgetLinkRegionForTesting();

    EXPECT_EQ(changesSince(before, regionPath(places, fault.region)), "");
    EXPECT_EQ(checkRegions(places, fault.region, region != nullptr ? kBlocks : 0), "");
  }
  reportFaultsTried("link region faults through the opening seam", tried + skippedCount,
                    skippedCount);
}

}  // namespace
}  // namespace zqltest::faults
