// The state chunk, the tools request and the MPE request through the built
// library, and the notifier as a host sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/blackbox/PluginUnderTest.h"
#include "tests/support/CarrierDocument.h"
#include "tests/support/ProcessFootprint.h"
#include "tools/vst2hosting/AudioBuffers.h"

namespace zqltest::blackbox {
namespace {

using zqltest::threadCount;
using zqltest::threadCountFallsTo;

using namespace std::chrono_literals;

// Saves and reloads state, moves values in plain units and watches the reporting thread, all
// through the dispatcher of a loaded instance. chunkOf() and valuesOf() return copies, so a test
// can take a snapshot, change or refuse something, and compare afterwards. The last test uses no
// fixture, because it needs to control when each of its two instances is created and destroyed.
constexpr vst::VstInt32 kToolsRequest = 0x5A516C73;
constexpr vst::VstInt32 kMpeRequest = 0x4D504573;
constexpr int kParameters = 8;

// effGetChunk stores an address through the pointer and returns the byte count. The bytes are
// copied out, so the result does not depend on how long the plug-in's buffer stays valid. A size
// of zero or less, or a null address, gives an empty vector.
std::vector<std::uint8_t> chunkOf(Host& host) {
  void* data = nullptr;
  const vst::VstIntPtr size = host.dispatch(vst::effGetChunk, 0, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

std::vector<float> valuesOf(Host& host) {
  std::vector<float> values;
  for (int i = 0; i < kParameters; ++i) values.push_back(host.getParameter(i));
  return values;
}

using StateAndTools = LoadedPlugin;

TEST_F(StateAndTools, ChunkBytesAtDefaults) {
  const auto chunk = chunkOf(host);
  // Has to stop the test on a mismatch, since the slices below reach 25 bytes from the front and 4
  // from the back.
  ASSERT_EQ(chunk.size(), 119u);
  const std::vector<std::uint8_t> head = {'Z', 'Q', 'L', 'P', 2, 0, 0, 0, 8,    0,    0,    0,   4,
                                          'g', 'a', 'i', 'n', 0, 0, 0, 0, 0xCD, 0xCC, 0xCC, 0x3E};
  EXPECT_EQ(std::vector<std::uint8_t>(chunk.begin(), chunk.begin() + head.size()), head);
  EXPECT_EQ(std::vector<std::uint8_t>(chunk.end() - 4, chunk.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(host.dispatch(vst::effGetChunk, 0, 0, nullptr), 0);
}

TEST_F(StateAndTools, ChunkRestoresEveryValueBitForBit) {
  const float set[] = {0.123f, 1.0f, 1.0f, 0.777f, 0.31f};
  for (int i = 0; i < 5; ++i) host.setParameter(i, set[i]);
  const auto chunk = chunkOf(host);
  const auto before = valuesOf(host);

  Host other;
  ASSERT_TRUE(other.load(pluginPath())) << other.error();
  auto copy = chunk;
  EXPECT_EQ(
      other.dispatch(vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(copy.size()), copy.data()),
      1);
  const auto after = valuesOf(other);
  for (int i = 0; i < kParameters; ++i) {
    // Comparing bytes is stricter than ==, which would let 0.0 pass for -0.0.
    EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(float)), 0) << "parameter " << i;
  }
  EXPECT_EQ(other.dispatch(vst::effGetProgram), 0);  // loading leaves the program alone
}

TEST_F(StateAndTools, RejectedChunksChangeNothing) {
  host.setParameter(0, 0.9f);
  auto valid = chunkOf(host);
  // The saved chunk holds gain 0.9 and the live value is now 0.2, so a loader that applied entries
  // while still reading would be caught with 0.9 stored when it met the cut.
  host.setParameter(0, 0.2f);
  host.setParameter(3, 0.6f);
  const auto before = valuesOf(host);

  auto badMagic = valid;
  badMagic[0] = 'X';
  auto moreThanThere = valid;
  moreThanThere[8] = 9;  // count 9, eight entries
  // The cut cases hand over the full buffer and shorten just the size argument, so the refusal has
  // to come from the size.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    vst::VstIntPtr size;
  } cases[] = {
      {"bad magic", badMagic, static_cast<vst::VstIntPtr>(badMagic.size())},
      {"header only, cut", valid, 11},
      {"cut inside an entry", valid, 50},
      {"count beyond the entries", moreThanThere, static_cast<vst::VstIntPtr>(valid.size())},
      {"negative size", valid, -1},
  };
  for (const auto& c : cases) {
    auto bytes = c.bytes;
    EXPECT_EQ(host.dispatch(vst::effSetChunk, 0, c.size, bytes.data()), 0) << c.name;
    EXPECT_EQ(valuesOf(host), before) << c.name;
  }
  EXPECT_EQ(host.dispatch(vst::effSetChunk, 0, 119, nullptr), 0);
}

TEST_F(StateAndTools, DescribeGivesTheDocument) {
  const char* text = nullptr;
  // The value argument picks the action: 1 gives the document, 2 sets all values, 3 reads them.
  // The text's address comes back through the pointer and its length as the result.
  const vst::VstIntPtr length = host.dispatch(vst::effVendorSpecific, kToolsRequest, 1, &text);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(length, static_cast<vst::VstIntPtr>(zqltest::kCarrierDocument.size()));
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), zqltest::kCarrierDocument);
  // The length leaves out the terminator, but the terminator has to be there.
  EXPECT_EQ(text[length], '\0');
  EXPECT_EQ(host.dispatch(vst::effVendorSpecific, kToolsRequest, 1, nullptr), 0);
  EXPECT_EQ(host.dispatch(vst::effVendorSpecific, kToolsRequest, 4, &text), 0);
  EXPECT_EQ(host.dispatch(vst::effVendorSpecific, 0x12345678, 1, &text), 0);
}

TEST_F(StateAndTools, SetAndGetValuesInPlainUnits) {
  // Setting takes a count followed by the values, whereas reading fills a bare array without a
  // count.
  struct Block {
    std::int32_t count;
    float values[kParameters];
  };
  Block block = {kParameters, {30.0f, 2.0f, 0.7f, 50.0f, 10.0f, 3.0f, 1.0f, 5.0f}};
  EXPECT_EQ(host.dispatch(vst::effVendorSpecific, kToolsRequest, 2, &block), kParameters);
  float read[kParameters] = {};
  EXPECT_EQ(host.dispatch(vst::effVendorSpecific, kToolsRequest, 3, read), kParameters);
  // 30 dB is clamped to 18 and 0.7 for the choice at index 2 becomes 1; the others return exactly
  // as given.
  const float expected[kParameters] = {18.0f, 2.0f, 1.0f, 50.0f, 10.0f, 3.0f, 1.0f, 5.0f};
  for (int i = 0; i < kParameters; ++i) EXPECT_EQ(read[i], expected[i]) << "parameter " << i;

  const auto before = valuesOf(host);
  // A count of seven is refused as a whole. Had the zeros been applied, the gain would have
  // dropped from 18 dB to 0.
  Block shortBlock = {kParameters - 1, {}};
  EXPECT_EQ(host.dispatch(vst::effVendorSpecific, kToolsRequest, 2, &shortBlock), 0);
  EXPECT_EQ(valuesOf(host), before);
}

TEST_F(StateAndTools, MpeRequestsAreRefused) {
  std::int32_t record[16];
  for (std::int32_t type : {1, 2, 3}) {
    // The pattern shows a write into the record even when the call returns 0. Word 0 is set
    // separately and left out of the check.
    for (auto& word : record) word = 0x5a5a5a5a;
    record[0] = 64;
    EXPECT_EQ(host.dispatch(vst::effVendorSpecific, kMpeRequest, type, record), 0) << type;
    for (int i = 1; i < 16; ++i) ASSERT_EQ(record[i], 0x5a5a5a5a) << type;
  }
  EXPECT_EQ(host.canDo("MPE"), 0);
  EXPECT_EQ(host.canDo("zqlMPESettings"), 0);
}

// The notifier's automate calls come from its own thread once blocks run,
// and effClose ends that thread.
TEST(Notifier, ReportsFromItsOwnThreadAndEndsWithTheInstance) {
  // This instance stays loaded to the end, so the baseline already includes whatever its loading
  // started, and the one extra thread below belongs to the second instance.
  Host keeper;
  ASSERT_TRUE(keeper.load(pluginPath())) << keeper.error();
  const std::size_t threads = threadCount();
  {
    Host host;
    ASSERT_TRUE(host.load(pluginPath())) << host.error();
    // The thread exists as soon as loading is done, before open() and resume().
    EXPECT_EQ(threadCount(), threads + 1);
    EXPECT_EQ(host.text(vst::effGetParamDisplay, 7), "BUS 1 READY (THRU)");
    host.open();
    host.resume();
    AudioBuffers in(2, 256, 0.4f);
    AudioBuffers out(2, 256, 0.0f);
    host.process(in.data(), out.data(), 256);
    const auto automated = [](std::int32_t index) {
      // The index is captured by value because the returned predicate outlives the call that made
      // it.
      return [index](const std::vector<HostCall>& calls) {
        for (const auto& c : calls) {
          if (c.opcode == vst::audioMasterAutomate && c.index == index) return true;
        }
        return false;
      };
    };
    // The reports arrive from another thread, possibly after process() has returned, hence a wait
    // of up to three seconds for each.
    EXPECT_TRUE(host.calls().waitFor(automated(5), 3s));
    EXPECT_TRUE(host.calls().waitFor(automated(6), 3s));
    EXPECT_TRUE(host.calls().waitFor(automated(7), 3s));
    // Taken after the waits, so if they succeeded the loop has at least three automate calls to
    // check.
    for (const auto& c : host.calls().snapshot()) {
      if (c.opcode == vst::audioMasterAutomate) {
        EXPECT_NE(c.thread, std::this_thread::get_id());
      }
    }
    EXPECT_EQ(host.getParameter(6), 0.5f);
    EXPECT_GT(host.getParameter(5), 0.0f);
    EXPECT_EQ(host.text(vst::effGetParamDisplay, 7), "SENDING BUS 1 \xE2\x80\xA2 THRU");
  }
  // The second instance was destroyed at the end of the scope above, so the count has to return to
  // the baseline.
  EXPECT_TRUE(threadCountFallsTo(threads)) << threadCount() << " threads, expected " << threads;
}

}  // namespace
}  // namespace zqltest::blackbox
