// Our host against plug-ins built by somebody else: Debian's packaged VST 2.4
// effects, which export only the older `main` entry function.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tools/vst2hosting/AudioBuffers.h"
#include "tools/vst2hosting/VstHost.h"

namespace zqlvst2hosting {
namespace {

constexpr const char* kPackagedPlugins[] = {"/usr/lib/vst/3BandEQ-vst.so",
                                            "/usr/lib/vst/MVerb-vst.so"};
constexpr int kBlockFrames = 512;

bool sensibleName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and be
    // taken for a control character.
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// Takes each plug-in through a full life: load, open, resume, one block, suspend, unload.
TEST(HostProof, DrivesPackagedPlugins) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the packaged plug-ins exist for x86_64 only";
#endif
  for (const char* path : kPackagedPlugins) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) {
      // Skipping returns from the whole test, so a missing first file also leaves the second
      // plug-in untried.
      GTEST_SKIP() << path << " missing: install the dpf-plugins-vst package";
    }
    Host host;
    ASSERT_TRUE(host.load(path)) << host.error();
    // Counted before open, so it covers only what the entry function itself asked.
    EXPECT_EQ(host.calls().count(vst::audioMasterVersion), 1u);
    host.open();
    const vst::AEffect& effect = *host.effect();
    EXPECT_EQ(effect.magic, vst::kEffectMagic);
    EXPECT_TRUE(sensibleName(host.effectName())) << host.effectName();
    ASSERT_GT(effect.numParams, 0);
    ASSERT_GT(effect.numOutputs, 0);
    // These must stop the test, as the processing below would otherwise call through a null
    // pointer or check no output.
    ASSERT_NE(effect.processReplacing, nullptr);

    for (int i = 0; i < effect.numParams; ++i) {
      EXPECT_TRUE(sensibleName(host.parameterName(i))) << "parameter " << i;
      const float value = host.getParameter(i);
      // Written as two comparisons that must hold, so NaN fails too.
      EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << "parameter " << i << " reads " << value;
    }
    for (int i = 0; i < effect.numPrograms; ++i) {
      EXPECT_LE(host.programName(i).size(), 64u) << "program " << i;
    }

    host.resume();
    AudioBuffers inputs(effect.numInputs, kBlockFrames);
    // Outputs start as NaN, so a sample the plug-in leaves unwritten fails the isfinite check
    // below.
    AudioBuffers outputs(effect.numOutputs, kBlockFrames, std::nanf(""));
    host.process(inputs.data(), outputs.data(), kBlockFrames);
    for (int c = 0; c < outputs.channels(); ++c) {
      for (const float sample : outputs.channel(c)) {
        ASSERT_TRUE(std::isfinite(sample)) << "output " << c;
      }
    }
    host.suspend();
    host.unload();
    EXPECT_EQ(host.effect(), nullptr);
  }
}

// The first path fails to load at all; the second is a real library, found by the loader's search,
// that loads but has no entry function.
TEST(HostProof, ReportsLibrariesItCannotUse) {
  const struct {
    const char* path;
    const char* expectedError;
  } cases[] = {
      {"/nonexistent/plugin.so", "nonexistent"},
      {"libm.so.6", "no VSTPluginMain or main"},
  };
  for (const auto& c : cases) {
    // A fresh host for each case, so an error text cannot be left over from the one before.
    Host host;
    EXPECT_FALSE(host.load(c.path)) << c.path;
    EXPECT_NE(host.error().find(c.expectedError), std::string::npos)
        << c.path << ": " << host.error();
    EXPECT_EQ(host.effect(), nullptr);
  }
}

}  // namespace
}  // namespace zqlvst2hosting
