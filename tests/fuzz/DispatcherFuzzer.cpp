// A dispatcher sweep: opcodes 0 to 100 with arbitrary index, value and opt,
// mixed with audio blocks, on the carrier and two test plug-ins. Each call
// gets the pointer the interface gives for its opcode: null, or host memory
// of exactly the size the interface allows, so that any write past it is
// caught. Opcodes the plug-in does not handle must answer 0 and touch
// nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/fuzz/EventLists.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzTarget.h"
#include "vst2/MpeRequest.h"

namespace zqlfuzz {
namespace {

// Turns one input into a run of up to 64 calls on one plug-in instance and aborts at the first
// broken rule. fuzzOne picks the kind of plug-in and decodes the calls, Sweep::run treats a call
// as an audio block, a close or an opcode, and dispatch chooses the pointer that goes with the
// opcode. State carries over from call to call within an input, so the order of calls matters, and
// a close swaps in a new instance midway. After each call the value cells must still lie within
// 0..1.
constexpr int kLastOpcode = 100;
constexpr int kBlock = kLastOpcode + 1;  // not an opcode: one audio block
constexpr int kMaxCalls = 64;
constexpr std::int32_t kMaxFrames = 4096;
// Above the 1024 events the plug-in takes before a block, so that one list can overflow the queue.
constexpr std::int32_t kMaxListLength = 1600;
constexpr std::size_t kSentinelBytes = 256;
// prepare sizes both carrier buffers by the block size, 8 bytes a frame:
// larger sizes would only measure the machine's memory.
constexpr std::int32_t kLargestBlockSize = 1 << 20;
constexpr std::int32_t kToolsIndex = 0x5A516C73;  // 'ZQls'
constexpr std::int32_t kDescribe = 1;
constexpr std::int32_t kSetValues = 2;
constexpr std::int32_t kGetValues = 3;

// One decoded step. The payload becomes the memory behind the pointer argument, or the samples of
// an audio block; in many cases an empty payload stands for a null pointer.
struct Call {
  int opcode;
  std::int32_t index;
  vst::VstIntPtr value;
  float opt;
  std::vector<std::uint8_t> payload;
};

using Bytes = std::unique_ptr<std::uint8_t[]>;

// Exactly size bytes holding the payload, cut or padded with zeros.
Bytes hostBytes(const std::vector<std::uint8_t>& payload, std::size_t size) {
  // make_unique zeroes the array, which gives the padding. The copy is skipped for an empty
  // payload because its data() may be null, which memcpy does not allow even for zero bytes.
  auto bytes = std::make_unique<std::uint8_t[]>(size);
  if (!payload.empty()) std::memcpy(bytes.get(), payload.data(), std::min(size, payload.size()));
  return bytes;
}

// The payload as a terminated text in memory of exactly its size.
Bytes hostText(const std::vector<std::uint8_t>& payload) {
  Bytes text = hostBytes(payload, payload.size() + 1);
  text[payload.size()] = 0;
  return text;
}

class Sweep {
 public:
  // The instance is shared with earlier inputs, so fresh puts its fields back to the defaults
  // first.
  Sweep(Instances& instances, Kind kind) : instances_(instances), kind_(kind) {
    effect_ = instances_.fresh(kind);
  }

  void run(const Call& c) {
    if (c.opcode == kBlock) {
      block(c);
    } else if (c.opcode == vst::effClose) {
      effect_->dispatcher(effect_, vst::effClose, c.index, c.value, nullptr, c.opt);
      // The old pointer is dead after effClose. The slot must be emptied before effect() is asked,
      // or it would hand back the closed instance, and the destructor of Instances would close it
      // a second time.
      instances_.closed(kind_);
      effect_ = instances_.effect(kind_);
    } else {
      dispatch(c);
    }
    requireCellsValid(plugin());
  }

 private:
  // Looked up from effect_ on each use, since a close replaces the instance.
  zql::Plugin& plugin() { return pluginOf(effect_); }

  vst::VstIntPtr send(const Call& c, void* ptr) {
    return effect_->dispatcher(effect_, c.opcode, c.index, c.value, ptr, c.opt);
  }
  // For calls whose index or value must agree with the memory behind ptr; the opcode and opt still
  // come from the input.
  vst::VstIntPtr send(const Call& c, std::int32_t index, vst::VstIntPtr value, void* ptr) {
    return effect_->dispatcher(effect_, c.opcode, index, value, ptr, c.opt);
  }

  // Null for an empty payload, else host text memory of that many bytes.
  void text(const Call& c, std::size_t bytes) {
    if (c.payload.empty()) {
      send(c, nullptr);
      return;
    }
    const Bytes buffer = hostBytes(c.payload, bytes);
    send(c, buffer.get());
  }

  template <typename Record>
  void record(const Call& c) {
    // A heap object of exactly the record's size, so a write past its last field leaves the
    // allocation.
    const auto buffer = std::make_unique<Record>();
    send(c, buffer.get());
  }

  void getChunk(const Call& c) {
    if (c.payload.empty()) {
      require(send(c, nullptr) == 0, "effGetChunk with a null pointer answered");
      return;
    }
    const auto slot = std::make_unique<const std::uint8_t*>(nullptr);
    const vst::VstIntPtr size = send(c, slot.get());
    // Checked before the memcmp and the loop below, which both read through the returned pointer.
    require(size > 0 && *slot != nullptr, "effGetChunk gave no chunk");
    require(std::memcmp(*slot, "ZQLP", 4) == 0, "chunk without its magic");
    unsigned sum = 0;  // every byte the host is told it may read
    for (vst::VstIntPtr i = 0; i < size; ++i) sum += (*slot)[i];
    (void)sum;
  }

  void setChunk(const Call& c) {
    const Bytes chunk = hostBytes(c.payload, c.payload.size());
    const Snapshot before = Snapshot::of(plugin(), true);
    // The true payload size replaces c.value, because a made-up size would let the plug-in read
    // past the memory it was given.
    const vst::VstIntPtr answer =
        send(c, c.index, static_cast<vst::VstIntPtr>(c.payload.size()), chunk.get());
    require(answer == 0 || answer == 1, "effSetChunk answered neither 0 nor 1");
    // Only a rejection must leave the state alone; an accepted chunk may change cells and program.
    // The displays the plug-in writes itself are left out of the comparison.
    if (answer == 0) require(Snapshot::of(plugin(), true) == before, "rejected chunk changed");
  }

  void processEvents(const Call& c) {
    if (c.payload.empty()) {
      send(c, nullptr);
      return;
    }
    // A shape takes 13 bytes, and missing bytes read as zeros: a payload of 20 bytes gives two
    // shapes, the second padded.
    FuzzInput in(c.payload.data(), c.payload.size());
    std::vector<EventShape> shapes;
    while (!in.empty()) shapes.push_back(EventShape::read(in));
    // Gives -1 to 1599: index 0 becomes -1, index 1 becomes 0 and index 1601 is -1 again. Going
    // through unsigned keeps the remainder of a negative index from being negative.
    const auto count =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(c.index) % (kMaxListLength + 1)) - 1;
    const HostEventList list(shapes, count);
    require(send(c, const_cast<vst::VstEvents*>(list.get())) == 1, "effProcessEvents answer");
  }

  void vendorSpecific(const Call& c) {
    const std::uint8_t route = c.payload.empty() ? 0 : c.payload[0];
    const std::vector<std::uint8_t> rest(c.payload.begin() + (c.payload.empty() ? 0 : 1),
                                         c.payload.end());
    // The first payload byte steers two thirds of its values to the two known indexes, which a
    // random 32-bit index would hardly hit. A first byte of 4 gives 4 % 3 = 1, the tools index; 5
    // gives 2 and keeps c.index, which may still equal either one.
    std::int32_t index = c.index;
    if (route % 3 == 0) index = zql::vst2::kMpeRequestIndex;
    if (route % 3 == 1) index = kToolsIndex;
    if (index == zql::vst2::kMpeRequestIndex) {
      const Bytes bytes = hostBytes(rest, sizeof(zql::vst2::MpeSettingsRecord));
      send(c, index, c.value, bytes.get());
    } else if (index == kToolsIndex) {
      tools(c, rest);
    } else {
      unhandled(c, index, rest);
    }
  }

  void tools(const Call& c, const std::vector<std::uint8_t>& rest) {
    const std::int32_t n = plugin().numParameters();
    switch (static_cast<std::int32_t>(c.value)) {
      case kDescribe: {
        const auto slot = std::make_unique<const char*>(nullptr);
        const vst::VstIntPtr length = send(c, kToolsIndex, c.value, slot.get());
        // The text is read only when a positive length was answered; otherwise the slot may still
        // be null.
        if (length > 0) {
          require(std::strlen(*slot) == static_cast<std::size_t>(length), "document length");
        }
        break;
      }
      case kSetValues: {
        std::int32_t count = 0;
        FuzzInput(rest.data(), rest.size()).fill(count);
        // The block has room for the announced floats, but for no more than n and no fewer than
        // none. With n = 3 and a count of 5 it is 4 + 4 * 3 = 16 bytes, while its first four bytes
        // still say 5, so reading a fourth float leaves the allocation.
        const auto held = static_cast<std::size_t>(std::clamp(count, 0, n));
        const Bytes block = hostBytes(rest, 4 + 4 * held);
        send(c, kToolsIndex, c.value, block.get());
        break;
      }
      case kGetValues: {
        const auto array = std::make_unique<float[]>(static_cast<std::size_t>(n));
        send(c, kToolsIndex, c.value, array.get());
        break;
      }
      default:
        unhandled(c, kToolsIndex, rest);
        break;
    }
  }

  // Answers 0 and changes nothing, neither the plug-in nor the host memory.
  void unhandled(const Call& c, std::int32_t index, const std::vector<std::uint8_t>& payload) {
    Bytes sentinel;
    if (!payload.empty()) {
      sentinel = hostBytes(payload, kSentinelBytes);
      sentinel[kSentinelBytes - 1] = 0;
    }
    // Built from the same payload as the sentinel, so any byte that differs after the call was
    // written by the plug-in.
    const Bytes copy = hostBytes(payload, kSentinelBytes);
    if (sentinel) copy[kSentinelBytes - 1] = 0;
    const Snapshot before = Snapshot::of(plugin(), true);
    require(send(c, index, c.value, sentinel.get()) == 0, "an unhandled request answered");
    require(Snapshot::of(plugin(), true) == before, "an unhandled request changed the state");
    if (sentinel) {
      require(std::memcmp(sentinel.get(), copy.get(), kSentinelBytes) == 0,
              "an unhandled request wrote host memory");
    }
  }

  void dispatch(const Call& c) {
    switch (c.opcode) {
      case vst::effSetBlockSize: {
        const auto size = static_cast<std::int32_t>(c.value);
        // Larger sizes wrap instead of being dropped: 1048577 becomes 1. Zero and negative sizes
        // pass through unchanged.
        send(c, c.index, size > kLargestBlockSize ? size % kLargestBlockSize : size, nullptr);
        break;
      }
      case vst::effGetProgramName:
      case vst::effGetProgramNameIndexed:
        // The sizes here and below are the longest text plus its terminating zero, so 25 bytes for
        // a program name.
        text(c, 24 + 1);
        break;
      case vst::effGetParamLabel:
      case vst::effGetParamDisplay:
      case vst::effGetParamName:
        text(c, 31 + 1);
        break;
      case vst::effGetEffectName:
        text(c, 32 + 1);
        break;
      case vst::effGetVendorString:
      case vst::effGetProductString:
        text(c, 64 + 1);
        break;
      case vst::effGetInputProperties:
      case vst::effGetOutputProperties:
        record<vst::VstPinProperties>(c);
        break;
      case vst::effGetParameterProperties:
        record<vst::VstParameterProperties>(c);
        break;
      case vst::effGetChunk:
        getChunk(c);
        break;
      case vst::effSetChunk:
        setChunk(c);
        break;
      case vst::effProcessEvents:
        processEvents(c);
        break;
      case vst::effString2Parameter:
      case vst::effCanDo: {
        // Must outlive the send, hence the local; the terminator is the last byte of the
        // allocation.
        const Bytes textIn = c.payload.empty() ? nullptr : hostText(c.payload);
        send(c, textIn.get());
        break;
      }
      case vst::effVendorSpecific:
        vendorSpecific(c);
        break;
      // These take no memory, so the pointer is null, while index, value and opt stay arbitrary.
      case vst::effSetProgram:
      case vst::effGetProgram:
      case vst::effSetSampleRate:
      case vst::effMainsChanged:
      case vst::effCanBeAutomated:
      case vst::effGetPlugCategory:
      case vst::effGetVendorVersion:
      case vst::effGetTailSize:
      case vst::effGetVstVersion:
      case vst::effSetProcessPrecision:
      case vst::effGetNumMidiInputChannels:
      case vst::effGetNumMidiOutputChannels:
        send(c, nullptr);
        break;
      default:
        unhandled(c, c.index, c.payload);
        break;
    }
  }

  void block(const Call& c) {
    // Gives 1 to 4096 frames: index 0 becomes 1 and index -1 becomes 4096.
    const auto frames =
        1 + static_cast<std::int32_t>(static_cast<std::uint32_t>(c.index) % kMaxFrames);
    const auto n = static_cast<std::size_t>(frames);
    std::unique_ptr<float[]> channels[4];
    for (auto& channel : channels) channel = std::make_unique<float[]>(n);
    for (std::size_t i = 0; i < n && !c.payload.empty(); ++i) {
      // Bytes map to -2.0 up to about 1.98, with 128 as silence, so samples also exceed full
      // scale. An empty payload leaves the zeros from make_unique.
      channels[0][i] = (c.payload[i % c.payload.size()] - 128) / 64.0f;
      channels[1][i] = -channels[0][i];
    }
    float* inputs[2] = {channels[0].get(), channels[1].get()};
    float* outputs[2] = {channels[2].get(), channels[3].get()};
    effect_->processReplacing(effect_, inputs, outputs, frames);
    require(plugin().inEventCount == 0, "events left queued after the block");
  }

  Instances& instances_;
  const Kind kind_;
  // Not owned: Instances closes it, unless an effClose call already did.
  vst::AEffect* effect_ = nullptr;
};

void fuzzOne(Instances& instances, FuzzInput& in) {
  Sweep sweep(instances, static_cast<Kind>(in.byte() % kKinds));
  for (int k = 0; k < kMaxCalls && !in.empty(); ++k) {
    Call c;
    // The byte is taken modulo 102, so 101 means a block: byte 203 gives 203 % 102 = 101. An input
    // that ends within a call fills the rest with zeros.
    c.opcode = in.byte() % (kBlock + 1);
    c.index = in.number<std::int32_t>();
    c.value = static_cast<vst::VstIntPtr>(in.number<std::int64_t>());
    c.opt = in.number<float>();
    c.payload = in.shortRun();
    sweep.run(c);
  }
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zqlfuzz::runInput<zqlfuzz::fuzzOne>(data, size);
}
