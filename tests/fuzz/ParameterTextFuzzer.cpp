// Text entry on every parameter of the carrier, of a plug-in with a switch
// and of one with long texts: fromText and effString2Parameter agree, a
// refused text changes nothing, an accepted one stores its mapped value, and
// the display text that follows fits the host's 32-byte buffer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHost.h"

namespace zqlfuzz {
namespace {

constexpr std::size_t kDisplayBytes = 32;

float mapped(const zql::ParameterInfo& info, float plain) {
  const float n = info.toNormalized(plain);
  return n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
}

void enterOnEveryParameter(vst::AEffect* effect, char* text) {
  zql::Plugin& plugin = pluginOf(effect);
  for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
    const zql::ParameterInfo& info = plugin.parameters[static_cast<std::size_t>(i)];
    float plain = 0.0f;
    const bool parsed = info.fromText(text, plain);
    require(!parsed || !std::isnan(plain), "fromText accepted a NaN");

    const Snapshot before = Snapshot::of(plugin);
    const vst::VstIntPtr set =
        effect->dispatcher(effect, vst::effString2Parameter, i, 0, text, 0.0f);
    requireCellsValid(plugin);
    require(set == (parsed ? 1 : 0), "effString2Parameter and fromText disagree");
    if (set == 0) {
      require(Snapshot::of(plugin) == before, "a refused text changed the state");
    } else {
      require(std::bit_cast<std::uint32_t>(plugin.getParameterNormalized(i)) ==
                  std::bit_cast<std::uint32_t>(mapped(info, plain)),
              "an accepted text stored another value");
    }

    const auto display = std::make_unique<char[]>(kDisplayBytes);
    effect->dispatcher(effect, vst::effGetParamDisplay, i, 0, display.get(), 0.0f);
    require(std::memchr(display.get(), '\0', kDisplayBytes) != nullptr, "display not terminated");
  }
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zqlfuzz;
  static Instances instances;
  // Exactly the text and its terminator, so that reading past it is caught.
  const auto text = std::make_unique<char[]>(size + 1);
  if (size > 0) std::memcpy(text.get(), data, size);
  text[size] = '\0';
  enterOnEveryParameter(instances.fresh(Kind::Carrier), text.get());
  enterOnEveryParameter(instances.fresh(Kind::Simple), text.get());
  enterOnEveryParameter(instances.fresh(Kind::LongTexts), text.get());
  return 0;
}
