/*
 * Checks handleToolsRequest, the numbered request entry point of a plug-in: one selector hands out
 * a JSON description, one writes the parameter values and one reads them. Each test builds its
 * plug-ins, sends requests and compares the returned text or values, along with what the plug-in
 * recorded meanwhile. The text tests go through describe(), which turns a broken result into a
 * marker string, so a plain string comparison also reports refusals. The last test writes
 * documents to a file, and only if an argument names one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Plugin.h"
#include "tests/framework/DeclaredPlugins.h"
#include "tests/support/CarrierDocument.h"
#include "tests/support/TestArguments.h"
#include "tests/support/TestPlugins.h"

namespace {

using zqltest::Changed;
using zqltest::floatParam;
using zqltest::ListPlugin;
using zqltest::SimplePlugin;

constexpr std::int32_t kDescribe = 1;
constexpr std::int32_t kSetValues = 2;
constexpr std::int32_t kGetValues = 3;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The document as the request hands it out; checks the length and the terminator.
std::string describe(zql::Plugin& plugin) {
  const char* text = nullptr;
  const std::int32_t length = plugin.handleToolsRequest(kDescribe, &text);
  if (length <= 0 || text == nullptr) return "<refused>";
  // The text lives in the plug-in's own descriptorBuffer, which the next describe request
  // rebuilds. Callers of this helper get a copy and may keep it across requests.
  if (text != plugin.descriptorBuffer.c_str()) return "<not the buffer>";
  // The terminator is tested first, so the scan by string_view ends at text[length] at the latest.
  // A zero byte inside the document makes the scanned size smaller than the length and is caught
  // here too.
  if (text[length] != '\0' || std::string_view(text).size() != std::size_t(length)) {
    return "<bad length>";
  }
  return std::string(text, static_cast<std::size_t>(length));
}

// nameJson comes with its quotes. The vendor must be empty for this to match.
std::string head(const std::string& nameJson) {
  return R"({"sdkTools":1,"name":)" + nameJson + R"(,"vendor":"",)";
}

// Quote, backslash, tab, line feed, another control byte, DEL and a bullet.
constexpr const char* kEscapedName =
    "q\"b\\s\tt\nc\x1f"
    "d\x7f \xe2\x80\xa2";

TEST(Descriptor, CarrierLikeDocument) {
  auto plugin = std::make_unique<zqltest::CarrierLikePlugin>();
  EXPECT_EQ(describe(*plugin), zqltest::kCarrierDocument);
  EXPECT_EQ(describe(*plugin), zqltest::kCarrierDocument);  // rebuilt, not appended
}

TEST(Descriptor, EmptyListsAndNumbers) {
  auto plugin = std::make_unique<ListPlugin>(std::vector<zql::ParameterInfo>{});
  // Stops inside the programs array, so appending "]}" gives the document of a plug-in without
  // programs.
  const std::string prefix =
      R"({"sdkTools":1,"name":"","vendor":"","uniqueId":0,"version":0,"isInstrument":false,)"
      R"("mpe":false,"numInputs":2,"numOutputs":2,"params":[],"programs":[)";
  EXPECT_EQ(describe(*plugin), prefix + "]}");

  // The identifier is written as unsigned: -2 becomes 4294967296 - 2 = 4294967294. The version
  // keeps its sign.
  plugin->uniqueId = -2;
  plugin->version = -5;
  plugin->isInstrument = true;
  plugin->addProgram("Empty", {});
  // Values appear with up to nine significant digits, enough to restore a float exactly: 0.1f
  // becomes 0.100000001, while -12 gets no fraction. The plug-in has no parameters, yet all five
  // values are listed.
  plugin->addProgram("Numbers", {0.1f, -12.0f, 25.0f, 0.5f, 1e-7f});
  EXPECT_EQ(describe(*plugin),
            R"({"sdkTools":1,"name":"","vendor":"","uniqueId":4294967294,"version":-5,)"
            R"("isInstrument":true,"mpe":false,"numInputs":2,"numOutputs":2,"params":[],)"
            R"("programs":[{"name":"Empty","values":[]},)"
            R"({"name":"Numbers","values":[0.100000001,-12,25,0.5,1.00000001e-07]}]})");

  auto mpe = std::make_unique<zqltest::MpePlugin>();
  EXPECT_NE(describe(*mpe).find(R"("mpe":true,)"), std::string::npos);
}

TEST(Descriptor, StringsAreEscaped) {
  const struct {
    const char* name;
    const char* text;
    // Expected JSON with its quotes. The last row is no raw string, since that would keep \x7f as
    // four characters.
    const char* json;
  } cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"tab and line feed", "a\tb\nc", R"("a\u0009b\u000ac")"},
      {"other control bytes in lower-case hex", "\x01\x1f", R"("\u0001\u001f")"},
      {"slash, DEL and UTF-8 unchanged", "a/b\x7f \xe2\x80\xa2", "\"a/b\x7f \xe2\x80\xa2\""},
  };
  for (const auto& c : cases) {
    auto plugin = std::make_unique<ListPlugin>(std::vector<zql::ParameterInfo>{});
    plugin->name = c.text;
    EXPECT_EQ(describe(*plugin).substr(0, head(c.json).size()), head(c.json)) << c.name;
  }
}

// A kind outside the enumeration, here 7, is written as "float", so the document still names a
// kind.
TEST(Descriptor, KindNames) {
  const struct {
    zql::ParameterKind kind;
    const char* json;
  } cases[] = {
      {zql::ParameterKind::Float, R"("kind":"float")"},
      {zql::ParameterKind::Int, R"("kind":"int")"},
      {zql::ParameterKind::Bool, R"("kind":"bool")"},
      {zql::ParameterKind::Choice, R"("kind":"choice")"},
      {static_cast<zql::ParameterKind>(7), R"("kind":"float")"},
  };
  for (const auto& c : cases) {
    zql::ParameterInfo info = floatParam("p", 0, 1, 0);
    info.kind = c.kind;
    auto plugin = std::make_unique<ListPlugin>(std::vector{info});
    EXPECT_NE(describe(*plugin).find(c.json), std::string::npos) << c.json;
  }
}

TEST(Descriptor, RefusedRequestsTouchNothing) {
  auto plugin = std::make_unique<SimplePlugin>();
  // Fills the buffer first, so that a refused request that clears or rewrites it would show below.
  const std::string document = describe(*plugin);
  for (const std::int32_t selector : {kDescribe, kSetValues, kGetValues}) {
    EXPECT_EQ(plugin->handleToolsRequest(selector, nullptr), 0) << "selector " << selector;
  }
  EXPECT_EQ(plugin->descriptorBuffer, document);

  // 0 and 4 lie just outside the valid selectors 1 to 3.
  for (const std::int32_t selector : {0, 4, -1}) {
    struct {
      // Matches the five parameters of SimplePlugin, so a selector wrongly taken for a set would
      // not be refused for its count. One taken for a get would overwrite this field, as a get
      // writes floats from the start of the block.
      std::int32_t count = 5;
      float values[5] = {1, 1, 1, 1, 1};
    } block;
    EXPECT_EQ(plugin->handleToolsRequest(selector, &block), 0) << "selector " << selector;
    EXPECT_EQ(block.count, 5) << "selector " << selector;
    EXPECT_EQ(block.values[0], 1.0f) << "selector " << selector;
  }
  EXPECT_TRUE(plugin->changed.empty());
  EXPECT_FALSE(plugin->resetPending.load());
}

// Layout of the set request: the count, then the floats. Six slots keep a count of 6 inside the
// block.
struct ValuesBlock {
  std::int32_t count;
  float values[6];
};

// A get carries no count, so the caller must provide one float per parameter. The extra slot shows
// a write past the end and keeps the pointer non-null when there are no parameters.
std::vector<float> getValues(zql::Plugin& plugin, std::int32_t* result) {
  std::vector<float> out(static_cast<std::size_t>(plugin.numParameters()) + 1, -99.0f);
  *result = plugin.handleToolsRequest(kGetValues, out.data());
  return out;
}

// SimplePlugin: gain -12..18, bus (four choices), mon (bool), meter 0..7, amount 0..100.
TEST(Descriptor, SetAndGetValues) {
  auto plugin = std::make_unique<SimplePlugin>();
  plugin->attach();
  // Starts mon at 0, so that 0.7 snapping to 1 is a real change further down.
  plugin->setParameterPlain(SimplePlugin::kMon, 0.0f);
  plugin->clearRecords();
  std::int32_t result = 0;
  const std::vector<float> before = getValues(*plugin, &result);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(before, (std::vector<float>{0, 1, 0, 0, 25, -99}));  // one float each, no more

  // One too few and one too many: the whole block is refused, with no partial write.
  for (const std::int32_t count : {4, 6}) {
    ValuesBlock block{count, {1, 1, 1, 1, 1, 1}};
    EXPECT_EQ(plugin->handleToolsRequest(kSetValues, &block), 0) << "count " << count;
    EXPECT_EQ(getValues(*plugin, &result), before) << "count " << count;
    EXPECT_TRUE(plugin->changed.empty()) << "count " << count;
    EXPECT_FALSE(plugin->resetPending.load()) << "count " << count;
  }

  // Out of range is clamped, a toggle snaps, a NaN leaves its parameter alone.
  ValuesBlock block{5, {30.0f, 2.0f, 0.7f, 3.4f, kNaN, 0.0f}};
  // The result counts the values handed in, so the skipped NaN is included.
  EXPECT_EQ(plugin->handleToolsRequest(kSetValues, &block), 5);
  EXPECT_EQ(getValues(*plugin, &result), (std::vector<float>{18, 2, 1, 3, 25, -99}));
  // The records hold the applied values, such as 18 for 30 and 3 for 3.4. The host recorder stays
  // empty: a set informs the plug-in, not the host.
  EXPECT_EQ(plugin->changed, (std::vector<Changed>{{0, 18.0f}, {1, 2.0f}, {2, 1.0f}, {3, 3.0f}}));
  EXPECT_TRUE(plugin->recorder.calls.empty());
  EXPECT_TRUE(plugin->resetPending.load());

  auto empty = std::make_unique<ListPlugin>(std::vector<zql::ParameterInfo>{});
  EXPECT_EQ(getValues(*empty, &result), std::vector<float>{-99});
  // Without parameters a successful get also returns 0, the same result as a refusal.
  EXPECT_EQ(result, 0);
}

// Writes documents for the strict JSON check that CTest runs after this
// suite: each document on one line, then the hex bytes of its "name".
TEST(Descriptor, DocumentsForTheJsonCheck) {
  const std::string option = "--descriptor-out=";
  std::string path;
  for (const std::string& argument : zqltest::testArguments()) {
    // rfind with position 0 tests for a prefix. If the option is repeated, the last one wins.
    if (argument.rfind(option, 0) == 0) path = argument.substr(option.size());
  }
  if (path.empty()) GTEST_SKIP() << "no " << option << " given";

  auto carrier = std::make_unique<zqltest::CarrierLikePlugin>();
  auto escaped =
      std::make_unique<ListPlugin>(std::vector{floatParam(kEscapedName, 0.1f, 25, 0.5f)});
  // The literal behind this name is split after \x1f because the following d would count as
  // another hex digit.
  escaped->name = kEscapedName;
  escaped->parameters[0].choices = {kEscapedName, ""};
  escaped->addProgram(kEscapedName, {0.1f, -12.0f, 1e-7f});

  // Binary mode keeps line feeds untranslated on Windows.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  for (zql::Plugin* plugin : std::vector<zql::Plugin*>{carrier.get(), escaped.get()}) {
    std::string hex;
    // Needs unsigned char: as a signed char, 0xe2 would be widened to ffffffe2 and cut to "ff" by
    // the three-byte buffer.
    for (const unsigned char byte : std::string_view(plugin->name)) {
      char digits[3];
      std::snprintf(digits, sizeof(digits), "%02x", byte);
      hex += digits;
    }
    std::fprintf(file, "%s\n%s\n", describe(*plugin).c_str(), hex.c_str());
  }
  // Closing flushes buffered output, so a late write error shows up here.
  ASSERT_EQ(std::fclose(file), 0);
}

}  // namespace
