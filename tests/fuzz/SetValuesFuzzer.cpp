// The tools request's setValues block on the carrier and on a plug-in with
// ten parameters: a block is applied only when its count matches, each value
// through the mapping of setParameterPlain; getValues then reads values in
// range and describe hands out a whole, terminated document.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTarget.h"

namespace zqlfuzz {
namespace {

// Reads a count and then floats to the end of the input, and offers them to two plug-ins in turn.
// On each, setValuesOn sends the block and checks its effect, and getValuesFrom and describe then
// run on whatever state that left, also after a refusal. The three steps share one entry point,
// handleToolsRequest, where a request number selects the action and the pointer's meaning.
constexpr std::int32_t kDescribe = 1;
constexpr std::int32_t kSetValues = 2;
constexpr std::int32_t kGetValues = 3;

// Comparing bits demands the very same float: 0.0 and -0.0 differ here though they compare equal
// as numbers.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

float mapped(const zql::ParameterInfo& info, float plain) {
  const float n = info.toNormalized(plain);
  return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

// The host's block: count, then the values it holds. Room for more values
// than the plug-in has is never needed, so a larger count gets none extra.
std::unique_ptr<std::uint8_t[]> valuesBlock(std::int32_t count, const std::vector<float>& values,
                                            std::int32_t parameters) {
  // Only the room is clamped, while the count goes in as given. With ten parameters, a count of -3
  // gives a block of 4 bytes and a count of a million one of 44.
  const auto held = static_cast<std::size_t>(std::clamp(count, 0, parameters));
  auto block = std::make_unique<std::uint8_t[]>(4 + 4 * held);
  std::memcpy(block.get(), &count, 4);
  // make_unique zeroes the block, so values the input does not supply are 0.0f, the same default
  // setValuesOn assumes when it checks.
  for (std::size_t i = 0; i < held && i < values.size(); ++i) {
    std::memcpy(block.get() + 4 + 4 * i, &values[i], 4);
  }
  return block;
}

void setValuesOn(zql::Plugin& plugin, std::int32_t count, const std::vector<float>& values) {
  const std::int32_t n = plugin.numParameters();
  const auto block = valuesBlock(count, values, n);
  const Snapshot before = Snapshot::of(plugin);
  const std::int32_t answer = plugin.handleToolsRequest(kSetValues, block.get());
  requireCellsValid(plugin);
  if (count != n) {
    require(answer == 0, "a block with the wrong count was applied");
    require(Snapshot::of(plugin) == before, "a refused block changed the state");
    return;
  }
  require(answer == n, "a block with the right count was refused");
  require(plugin.resetPending.load(), "an applied block did not raise resetPending");
  for (std::int32_t i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const zql::ParameterInfo& info = plugin.parameters[k];
    const float value = k < values.size() ? values[k] : 0.0f;
    const std::uint32_t cell = bitsOf(plugin.getParameterNormalized(i));
    // NaN has no mapped value to compare with. An automatable parameter must then keep its old
    // cell; for others only requireCellsValid applies.
    if (!std::isnan(value)) {
      require(cell == bitsOf(mapped(info, value)), "a value was not stored as mapped");
    } else if (info.automatable) {
      require(cell == before.cells[k], "a NaN value changed its parameter");
    }
  }
}

void getValuesFrom(zql::Plugin& plugin) {
  const std::int32_t n = plugin.numParameters();
  const auto array = std::make_unique<float[]>(static_cast<std::size_t>(n));
  require(plugin.handleToolsRequest(kGetValues, array.get()) == n, "getValues miscounted");
  for (std::int32_t i = 0; i < n; ++i) {
    const zql::ParameterInfo& info = plugin.parameters[static_cast<std::size_t>(i)];
    // A parameter's min may be above its max, so the bounds are sorted first.
    const float lo = std::min(info.min, info.max);
    const float hi = std::max(info.min, info.max);
    // The tolerance for rounding grows with the range: a range of 100 allows about 0.0001. A NaN
    // fails the check below, as both its comparisons are false.
    const float slack = (hi - lo) * 1e-6f;
    const float v = array[static_cast<std::size_t>(i)];
    require(v >= lo - slack && v <= hi + slack, "getValues read a value out of range");
  }
}

void describe(zql::Plugin& plugin) {
  // For this request the pointer leads to a slot that receives the document's address. The slot
  // starts null, so an answer that never filled it is noticed.
  const auto slot = std::make_unique<const char*>(nullptr);
  const std::int32_t length = plugin.handleToolsRequest(kDescribe, slot.get());
  require(length > 0 && *slot != nullptr, "describe failed");
  // The answer counts the characters without the terminator, so a zero inside the document would
  // make the two lengths differ.
  require(std::strlen(*slot) == static_cast<std::size_t>(length), "document length wrong");
}

void fuzzOne(Instances& instances, FuzzInput& in) {
  const auto count = in.number<std::int32_t>();
  std::vector<float> values;
  while (!in.empty()) values.push_back(in.number<float>());

  for (Kind kind : {Kind::Carrier, Kind::Mpe}) {
    zql::Plugin& plugin = pluginOf(instances.fresh(kind));
    setValuesOn(plugin, count, values);
    getValuesFrom(plugin);
    describe(plugin);
  }
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zqlfuzz::runInput<zqlfuzz::fuzzOne>(data, size);
}
