/*
 * Hosts one LV2 plug-in from a textual port list. The constructor loads the binary, finds the
 * descriptor by URI, instantiates it, connects a buffer to each port and activates it; an early
 * return leaves handle_ null, which ok() reports. The plug-in keeps pointers into this object's
 * buffers, so setControl and prepareRun change a run by writing to that memory in place. Call
 * prepareRun before each run, since a run may overwrite the atom headers.
 */
#include "bench/count/Lv2Plugin.h"

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>

#include "bench/PluginRig.h"
#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/parameters/parameters.h"
#include "lv2/urid/urid.h"

namespace zqlbench {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr std::size_t kAtomBytes = 8192;

}  // namespace

// An entry's position in the list becomes its LV2 port index, so ports of kind x must be listed
// too. "ci:gain:0" gives a ControlIn named gain with value 0. One malformed entry discards the
// whole list, and a default that is not a number reads as 0.
std::vector<Lv2Port> portsFromList(const std::string& list) {
  static const struct {
    const char* name;
    Lv2Port::Kind kind;
  } kinds[] = {{"ai", Lv2Port::AudioIn},    {"ao", Lv2Port::AudioOut}, {"ci", Lv2Port::ControlIn},
               {"co", Lv2Port::ControlOut}, {"ti", Lv2Port::AtomIn},   {"to", Lv2Port::AtomOut},
               {"x", Lv2Port::Other}};
  std::vector<Lv2Port> ports;
  std::istringstream entries(list);
  for (std::string entry; std::getline(entries, entry, ',');) {
    const std::size_t first = entry.find(':');
    // Without a first colon, first + 1 wraps to 0 and this search fails as well, so one test below
    // covers both cases.
    const std::size_t second = entry.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) return {};
    const std::string kind = entry.substr(0, first);
    Lv2Port port{Lv2Port::Other, entry.substr(first + 1, second - first - 1),
                 std::strtof(entry.c_str() + second + 1, nullptr)};
    bool known = false;
    for (const auto& k : kinds) {
      if (kind == k.name) port.kind = k.kind, known = true;
    }
    if (!known) return {};
    ports.push_back(port);
  }
  return ports;
}

Lv2Plugin::Lv2Plugin(const std::string& binary, const std::string& bundle, const std::string& uri,
                     const std::vector<Lv2Port>& ports, int frames)
    : frames_(frames), ports_(ports) {
  void* library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error_ = dlerror();
    return;
  }
  using Entry = const LV2_Descriptor* (*)(std::uint32_t);
  const auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"));
  // LV2 libraries list their plug-ins by index until a null descriptor. A missing entry symbol
  // skips the loop and ends in the same error as an unknown URI.
  for (std::uint32_t i = 0; entry != nullptr; ++i) {
    const LV2_Descriptor* d = entry(i);
    if (d == nullptr) break;
    if (uri == d->URI) descriptor_ = d;
  }
  if (descriptor_ == nullptr) {
    error_ = "no " + uri + " in " + binary;
    return;
  }
  // The options carry the addresses of these two members, so both are set before instantiate can
  // read them.
  blockLength_ = frames;
  sampleRate_ = static_cast<float>(kSampleRate);
  const LV2_URID atomInt = map_.map(LV2_ATOM__Int);
  for (const char* key : {LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength}) {
    options_.push_back(
        {LV2_OPTIONS_INSTANCE, 0, map_.map(key), sizeof blockLength_, atomInt, &blockLength_});
  }
  options_.push_back({LV2_OPTIONS_INSTANCE, 0, map_.map(LV2_PARAMETERS__sampleRate),
                      sizeof sampleRate_, map_.map(LV2_ATOM__Float), &sampleRate_});
  // A zeroed entry ends the options array. options_.data() is taken only after this last
  // push_back, which could still move the storage.
  options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
  const LV2_Feature mapFeature{LV2_URID__map, map_.feature()};
  const LV2_Feature optionsFeature{LV2_OPTIONS__options, options_.data()};
  const LV2_Feature bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr};
  const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &bounded, nullptr};
  // LV2 expects the bundle path to end in a separator, which is added here.
  handle_ = descriptor_->instantiate(descriptor_, kSampleRate, (bundle + "/").c_str(), features);
  if (handle_ == nullptr) {
    error_ = "instantiate gave no instance";
    return;
  }

  // Sized once, before any port is connected: a later resize could move the storage and leave the
  // plug-in with dangling pointers.
  audio_.resize(ports_.size());
  controls_.resize(ports_.size());
  atoms_.resize(ports_.size());
  atomIsInput_.resize(ports_.size());
  int audioIn = 0;
  std::vector<float*> inputs;
  for (std::size_t p = 0; p < ports_.size(); ++p) {
    const Lv2Port& port = ports_[p];
    void* data = nullptr;
    switch (port.kind) {
      case Lv2Port::AudioIn:
      case Lv2Port::AudioOut:
      // A port of unknown kind gets a block-sized zeroed buffer, so that its index is connected as
      // well.
      case Lv2Port::Other:
        audio_[p].assign(static_cast<std::size_t>(frames), 0.0f);
        data = audio_[p].data();
        if (port.kind == Lv2Port::AudioIn) inputs.push_back(audio_[p].data()), ++audioIn;
        break;
      case Lv2Port::ControlIn:
      case Lv2Port::ControlOut:
        controls_[p] = port.value;
        data = &controls_[p];
        break;
      case Lv2Port::AtomIn:
      case Lv2Port::AtomOut:
        // Counted in 64-bit words, 8192 / 8 = 1024, which gives the alignment that atoms need.
        atoms_[p].assign(kAtomBytes / sizeof(std::uint64_t), 0);
        atomIsInput_[p] = port.kind == Lv2Port::AtomIn;
        data = atoms_[p].data();
        break;
    }
    descriptor_->connect_port(handle_, static_cast<std::uint32_t>(p), data);
  }
  // Only the first two audio inputs get the signal and further ones stay silent; a mono plug-in
  // passes its single buffer for both channels.
  if (inputs.size() >= 2) fillTestSignal(inputs[0], inputs[1], frames);
  if (inputs.size() == 1) fillTestSignal(inputs[0], inputs[0], frames);
  // The atom headers must be valid before the plug-in is activated and first run.
  prepareRun();
  if (descriptor_->activate != nullptr) descriptor_->activate(handle_);
}

// A non-null handle also means that the constructor reached activation, so deactivate comes before
// cleanup here.
Lv2Plugin::~Lv2Plugin() {
  if (handle_ == nullptr) return;
  if (descriptor_->deactivate != nullptr) descriptor_->deactivate(handle_);
  descriptor_->cleanup(handle_);
}

bool Lv2Plugin::setControl(const std::string& symbol, float value) {
  for (std::size_t p = 0; p < ports_.size(); ++p) {
    if (ports_[p].kind == Lv2Port::ControlIn && ports_[p].symbol == symbol) {
      controls_[p] = value;
      return true;
    }
  }
  return false;
}

void Lv2Plugin::prepareRun() {
  for (std::size_t p = 0; p < atoms_.size(); ++p) {
    if (atoms_[p].empty()) continue;
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(atoms_[p].data());
    if (atomIsInput_[p]) {
      // An atom's size leaves out its own header, so a sequence with no events is just its 8-byte
      // body.
      sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
      sequence->atom.type = map_.map(LV2_ATOM__Sequence);
      sequence->body.unit = 0;
      sequence->body.pad = 0;
    } else {
      // For an output the size states the room behind the header, 8192 - 8 = 8184 bytes. The
      // plug-in replaces it with what it wrote, so it is restored for each run.
      sequence->atom.size = kAtomBytes - sizeof(LV2_Atom);
      sequence->atom.type = map_.map(LV2_ATOM__Chunk);
    }
  }
}

}  // namespace zqlbench
