/*
 * Loads a plug-in binary from a bundle directory and drives one instance of it through the LV2 C
 * interface. Port numbers are read from the Turtle text, so a symbol found there decides which
 * index is connected. An Instance borrows its Bundle, owns the control values and the transport
 * buffer the plug-in points into, and queues position events in that buffer until run() hands them
 * over and empties it. Check ok() on the Bundle before making an Instance, and on the Instance
 * before calling the plug-in through it.
 */
#include "tests/lv2/support/Lv2Host.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lv2/buf-size/buf-size.h"
#include "lv2/time/time.h"

namespace zqltest::lv2 {
namespace {

constexpr const char* kPluginDocument = "tambril-send.ttl";
constexpr const char* kBinary = "tambril-send.so";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Each port as the document writes it: "lv2:index N ;" then "lv2:symbol \"S\"".
std::map<std::string, std::uint32_t> declaredPorts(const std::string& pluginTtl) {
  // An unreadable file gives an empty text and so an empty map.
  const std::string text = readFile(pluginTtl);
  const std::string indexKey = "lv2:index ";
  const std::string symbolKey = "lv2:symbol \"";
  std::map<std::string, std::uint32_t> ports;
  for (std::size_t at = text.find(indexKey); at != std::string::npos;
       at = text.find(indexKey, at + 1)) {
    const std::size_t number = at + indexKey.size();
    const std::size_t symbol = text.find(symbolKey, number);
    const std::size_t next = text.find(indexKey, number);
    // A symbol beyond the next index belongs to a later port, so this index is skipped. For the
    // last port `next` is npos, which no found position exceeds.
    if (symbol == std::string::npos || symbol > next) continue;
    const std::size_t start = symbol + symbolKey.size();
    const std::size_t end = text.find('"', start);
    if (end == std::string::npos) break;
    // strtoul stops at the first non-digit, so "4 ;" gives 4. A repeated symbol keeps its last
    // index.
    ports[text.substr(start, end - start)] =
        static_cast<std::uint32_t>(std::strtoul(text.c_str() + number, nullptr, 10));
  }
  return ports;
}

Bundle::Bundle(const std::string& dir) : ports_(declaredPorts(dir + "/" + kPluginDocument)) {
  if (readFile(dir + "/manifest.ttl").find(std::string("lv2:binary <") + kBinary + ">") ==
      std::string::npos) {
    error_ = "the manifest names no " + std::string(kBinary);
    return;
  }
  // RTLD_NOW makes an unresolved symbol fail here, with a text from dlerror, rather than in the
  // middle of a test.
  void* library = dlopen((dir + "/" + kBinary).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error_ = dlerror();
    return;
  }
  using Entry = const LV2_Descriptor* (*)(std::uint32_t);
  const auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"));
  descriptor_ = entry != nullptr ? entry(0) : nullptr;
  if (descriptor_ == nullptr) error_ = "lv2_descriptor(0) gave nothing";
}

Instance::Instance(const Bundle& bundle, const InstanceSetup& setup)
    : bundle_(bundle), sequence_(kSequenceBytes / sizeof(std::uint64_t)) {
  const LV2_URID atomInt = map_.map(LV2_ATOM__Int);
  // The option entry holds a pointer, not the value, so each value is stored in a member of the
  // Instance, not in a local variable.
  const auto option = [&](const char* key, std::int32_t& storage, std::int32_t value) {
    storage = value;
    options_.push_back(
        {LV2_OPTIONS_INSTANCE, 0, map_.map(key), sizeof(std::int32_t), atomInt, &storage});
  };
  if (setup.maxBlockLength > 0) {
    option(LV2_BUF_SIZE__maxBlockLength, sizes_[0], setup.maxBlockLength);
  }
  if (setup.nominalBlockLength > 0) {
    option(LV2_BUF_SIZE__nominalBlockLength, sizes_[1], setup.nominalBlockLength);
  }
  if (setup.sequenceSize > 0) option(LV2_BUF_SIZE__sequenceSize, sizes_[2], setup.sequenceSize);
  // The all-zero entry ends the array. The data pointer is taken only after this last push_back,
  // which could still move the storage.
  options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
  const LV2_Feature mapFeature{LV2_URID__map, map_.feature()};
  const LV2_Feature optionsFeature{LV2_OPTIONS__options, options_.data()};
  const LV2_Feature* features[] = {&mapFeature, &optionsFeature, nullptr};
  lv2_atom_forge_init(&forge_, map_.feature());

  const LV2_Descriptor& d = bundle.descriptor();
  handle_ = d.instantiate(&d, setup.sampleRate, "", features);
  if (handle_ == nullptr) return;
  for (const auto& [symbol, index] : bundle.ports()) {
    // Audio ports have no buffer yet; connectAudio supplies the caller's.
    if (symbol.rfind("in_", 0) == 0 || symbol.rfind("out_", 0) == 0) continue;
    if (symbol == "transport") {
      d.connect_port(handle_, index, setup.connectTransport ? sequence_.data() : nullptr);
    } else {
      // operator[] creates the value as 0.0, not the port's declared default. Map nodes do not
      // move, so the address stays valid as further symbols are added.
      d.connect_port(handle_, index, &controls_[symbol]);
    }
  }
  startSequence();
}

// Cleanup goes through the borrowed bundle, which must therefore outlive the instance.
Instance::~Instance() {
  if (handle_ != nullptr) bundle_.descriptor().cleanup(handle_);
}

// Throws std::out_of_range for a symbol that was not connected as a control, such as an audio port
// or the transport.
float& Instance::control(const std::string& symbol) { return controls_.at(symbol); }

void Instance::connectAudio(float* inL, float* inR, float* outL, float* outR) {
  const LV2_Descriptor& d = bundle_.descriptor();
  d.connect_port(handle_, bundle_.ports().at("in_l"), inL);
  d.connect_port(handle_, bundle_.ports().at("in_r"), inR);
  d.connect_port(handle_, bundle_.ports().at("out_l"), outL);
  d.connect_port(handle_, bundle_.ports().at("out_r"), outR);
}

void Instance::startSequence() {
  // Setting the buffer rewinds the forge and drops its open frames. The new sequence head is left
  // open: the forge updates its size with each event written, so it can be read without a pop.
  lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<std::uint8_t*>(sequence_.data()),
                            kSequenceBytes);
  lv2_atom_forge_sequence_head(&forge_, &sequenceFrame_, 0);
}

namespace {

// A time:Position event with the speed and the frame as `speed` and `frame` write them.
template <typename Speed, typename Frame>
void forgeMessage(LV2_Atom_Forge& forge, UridMap& map, std::int64_t offset, Speed&& speed,
                  Frame&& frame) {
  LV2_Atom_Forge_Frame object;
  // Events are appended in call order, not sorted, so offsets within one block should not
  // decrease.
  lv2_atom_forge_frame_time(&forge, offset);
  lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_TIME__Position));
  lv2_atom_forge_key(&forge, map.map(LV2_TIME__speed));
  speed();
  lv2_atom_forge_key(&forge, map.map(LV2_TIME__frame));
  frame();
  // Closes the object only, so the next event lands in the enclosing sequence.
  lv2_atom_forge_pop(&forge, &object);
}

}  // namespace

// The object and key URIDs come from map_, but the Float and Long types come from `forge`, which
// must therefore have been initialised with uridMap().
void Instance::forgePosition(LV2_Atom_Forge& forge, std::int64_t offset, float speed,
                             std::int64_t frame) {
  forgeMessage(
      forge, map_, offset, [&] { lv2_atom_forge_float(&forge, speed); },
      [&] { lv2_atom_forge_long(&forge, frame); });
}

void Instance::sendPosition(std::int64_t offset, float speed, std::int64_t frame) {
  forgePosition(forge_, offset, speed, frame);
}

void Instance::sendDoublePosition(std::int64_t offset, double speed, double frame) {
  forgeMessage(
      forge_, map_, offset, [&] { lv2_atom_forge_double(&forge_, speed); },
      [&] { lv2_atom_forge_double(&forge_, frame); });
}

// Later sendPosition calls still fill the host's own buffer, which the plug-in no longer reads
// once this points it elsewhere.
void Instance::connectTransport(void* sequence) {
  bundle_.descriptor().connect_port(handle_, bundle_.ports().at("transport"), sequence);
}

void Instance::activate() { bundle_.descriptor().activate(handle_); }

void Instance::run(std::uint32_t frames) {
  bundle_.descriptor().run(handle_, frames);
  // Only after the plug-in has read the block may the buffer be rewound; otherwise the queued
  // events would be lost.
  startSequence();
}

}  // namespace zqltest::lv2
