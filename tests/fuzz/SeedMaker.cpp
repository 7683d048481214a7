// Writes the seed corpus of every fuzz target into DIR/<target>/: a few
// inputs each that reach the interesting paths, in each target's format.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clap/abi/ClapInterface.h"
#include "tests/fuzz/FuzzHost.h"
#include "tools/claphosting/EventLists.h"
#include "vst2/MpeRequest.h"

namespace zqlfuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds byte buffers in the layouts the fuzz targets read and stores each as a file. main makes
// the plug-in instances and passes one Seeds writer to a builder function per target; the builders
// append fields with put, putText and the format helpers, so the order of those calls is the file
// format. Several builders take their state bytes from a live plug-in through buildChunk.
// chunkSeeds and vst3Seeds also set parameters on the plug-in they are given, so a chunk taken
// from it afterwards holds those values.
class Seeds {
 public:
  explicit Seeds(std::filesystem::path root) : root_(std::move(root)) {}

  void write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path folder = root_ / target;
    std::filesystem::create_directories(folder);
    // Binary mode keeps a byte of 10 from being rewritten as a line ending on Windows, and trunc
    // lets a second run replace the earlier file.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path root_;
};

// Appends the object's bytes as they lie in memory: the machine's byte order, no alignment between
// fields, and a struct's own padding included. T must be trivially copyable.
template <typename T>
void put(Bytes& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The terminating zero is left out, so a reader has to take the length from elsewhere: a length
// byte, or the end of the input.
void putText(Bytes& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

Bytes chunkOf(vst::AEffect* effect) {
  zql::Plugin& plugin = pluginOf(effect);
  return plugin.buildChunk();
}

// A version-1 chunk: entries without their normalized value.
Bytes versionOneChunk(const zql::Plugin& plugin) {
  // The header is 12 bytes: four letters, the version and the entry count. An entry is a length
  // byte, the id and the plain value.
  Bytes out = {'Z', 'Q', 'L', 'P'};
  put<std::uint32_t>(out, 1);
  put<std::uint32_t>(out, static_cast<std::uint32_t>(plugin.numParameters()));
  for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
    const std::string& id = plugin.parameters[static_cast<std::size_t>(i)].id;
    // One byte holds the length, so an id must not exceed 255 characters.
    out.push_back(static_cast<std::uint8_t>(id.size()));
    putText(out, id.c_str());
    put<float>(out, plugin.parameters[static_cast<std::size_t>(i)].max);
  }
  put<std::uint32_t>(out, 0);
  return out;
}

void chunkSeeds(Seeds& seeds, vst::AEffect* carrier, vst::AEffect* mpe) {
  const Bytes carrierChunk = chunkOf(carrier);
  seeds.write("fuzz_chunk", "carrier-defaults", carrierChunk);
  zql::Plugin& m = pluginOf(mpe);
  for (std::int32_t i = 0; i < m.numParameters(); ++i) m.setParameterNormalized(i, 0.75f);
  seeds.write("fuzz_chunk", "mpe-protected", chunkOf(mpe));
  seeds.write("fuzz_chunk", "carrier-version-1", versionOneChunk(pluginOf(carrier)));
  // Version 2 with a count of zero, ending right after the 12-byte header: the length field that
  // closes the version-1 chunk is absent here.
  Bytes empty = {'Z', 'Q', 'L', 'P', 2, 0, 0, 0, 0, 0, 0, 0};
  seeds.write("fuzz_chunk", "no-entries", empty);
  // Keeps the 12-byte header and 28 bytes after it, so the count promises more than follows.
  seeds.write("fuzz_chunk", "cut-short", Bytes(carrierChunk.begin(), carrierChunk.begin() + 40));
  // The chunk's last four bytes are replaced by a length of 1000, with only three bytes behind it.
  Bytes extra(carrierChunk.begin(), carrierChunk.end() - 4);
  put<std::uint32_t>(extra, 1000);
  extra.insert(extra.end(), {1, 2, 3});
  seeds.write("fuzz_chunk", "extra-too-long", extra);
}

void textSeeds(Seeds& seeds) {
  // Besides ordinary entries there are numbers at the edge of parsing: 1e39 is above the largest
  // float, about 3.4e38, and 0x1p-3 is hexadecimal notation for 0.125.
  const char* texts[] = {"-3.5 dB", "On", "off", "Bus 2", "Mute", "1e39", "nan", "0x1p-3", "250%"};
  int n = 0;
  for (const char* text : texts) {
    Bytes bytes;
    putText(bytes, text);
    seeds.write("fuzz_parameter_text", "text-" + std::to_string(n++), bytes);
  }
}

void setValuesSeeds(Seeds& seeds) {
  Bytes carrier;
  put<std::int32_t>(carrier, 8);
  for (float v : {30.0f, 2.0f, 1.0f, 50.0f, -5.0f, NAN, 3.0f, 998.0f}) put<float>(carrier, v);
  seeds.write("fuzz_set_values", "carrier-block", carrier);
  Bytes mpe;
  put<std::int32_t>(mpe, 10);
  for (int i = 0; i < 10; ++i) put<float>(mpe, 0.7f * static_cast<float>(i));
  seeds.write("fuzz_set_values", "mpe-block", mpe);
  Bytes wrong;
  // Seven matches neither the 8 of the carrier block nor the 10 of the MPE block, though the
  // number of values agrees with the count.
  put<std::int32_t>(wrong, 7);
  for (int i = 0; i < 7; ++i) put<float>(wrong, 1.0f);
  seeds.write("fuzz_set_values", "wrong-count", wrong);
}

// One event is 13 bytes: the form, a 4-byte delta, four MIDI bytes and a 4-byte zero. The third
// MIDI byte is fixed at 100, the velocity when the status is a note.
void putSpec(Bytes& out, std::uint8_t form, std::int32_t delta, std::uint8_t status,
             std::uint8_t data1) {
  out.push_back(form);
  put<std::int32_t>(out, delta);
  out.insert(out.end(), {status, data1, 100, 0});
  put<std::int32_t>(out, 0);
}

void eventSeeds(Seeds& seeds) {
  Bytes unsorted = {0};
  put<std::uint16_t>(unsorted, 3);  // 4 frames
  unsorted.push_back(0);            // one call
  put<std::uint16_t>(unsorted, 5);  // four events
  unsorted.push_back(4);
  // The deltas are out of order, one occurs twice, and 5 and 7 lie past the last frame, 3, of the
  // 4-frame block.
  for (std::int32_t delta : {5, 2, 2, 7}) putSpec(unsorted, 3, delta, 0x90, 60);
  seeds.write("fuzz_events", "unsorted", unsorted);

  Bytes mixed = {2};
  put<std::uint16_t>(mixed, 255);
  vst::VstTimeInfo time{};
  time.samplePos = 44100.0;
  time.tempo = 128.0;
  time.flags = vst::kVstTransportPlaying | vst::kVstTempoValid;
  // The struct goes in as raw memory, so the seed fits only a target built with the same layout of
  // VstTimeInfo.
  put(mixed, time);
  mixed.push_back(1);  // two calls
  // The event count is stored plus one, so this means six events; the next byte says that four
  // specs follow. The two numbers need not agree.
  put<std::uint16_t>(mixed, 7);
  mixed.push_back(4);
  // Against a block of 256 frames the deltas 0 and 3 fall inside, -20 before it and 1000 after it.
  putSpec(mixed, 0, 0, 0, 0);
  putSpec(mixed, 1, 3, 0xF0, 0);
  putSpec(mixed, 4, -20, 0xC3, 5);
  putSpec(mixed, 5, 1000, 0xF2, 1);
  put<std::uint16_t>(mixed, 3);
  mixed.push_back(1);
  putSpec(mixed, 6, 10, 0xF8, 0);
  seeds.write("fuzz_events", "mixed-with-time", mixed);

  Bytes many = {1};
  put<std::uint16_t>(many, 511);
  many.push_back(0);
  put<std::uint16_t>(many, 1101);  // 1100 events
  many.push_back(2);
  putSpec(many, 3, 9, 0x80, 60);
  putSpec(many, 3, 1, 0xB0, 7);
  many.insert(many.end(), {10, 200, 30, 140});
  seeds.write("fuzz_events", "more-than-1024", many);

  Bytes wild = {5};
  put<std::uint16_t>(wild, 4095);
  wild.push_back(0);
  put<std::uint16_t>(wild, 0);  // a list with numEvents -1
  wild.push_back(0);
  // Beside NaN and infinity, 1e-40 is a denormal, below the smallest normal float of about
  // 1.2e-38.
  for (float v : {NAN, INFINITY, -1e30f, 1e-40f}) put<float>(wild, v);
  seeds.write("fuzz_events", "wild-samples", wild);
}

void mpeSeeds(Seeds& seeds) {
  // The layout is the type, the record, then six bytes that the target turns into starting
  // parameter values, 255 becoming 1.0.
  const auto seed = [&](const char* name, std::int32_t type, zql::vst2::MpeSettingsRecord r) {
    Bytes bytes;
    put<std::int32_t>(bytes, type);
    put(bytes, r);
    bytes.insert(bytes.end(), {255, 128, 200, 120, 0, 0});
    seeds.write("fuzz_mpe", name, bytes);
  };
  // One record is edited from seed to seed, so fields not set again carry over: write-lower still
  // has enabled 7 and firstMemberChannel 10.
  zql::vst2::MpeSettingsRecord record{};
  record.size = 64;
  seed("read", 1, record);
  // The target expects this to read back as enabled 1, channels 10 to 14 and a bend range of 96.
  record.enabled = 7;
  record.upperZone = 1;
  record.firstMemberChannel = 10;
  record.pitchBendRange = 200;
  seed("write-upper", 2, record);
  // A 2 selects the lower zone; the last channel 20 then clamps to 15 and the bend range -5 to 0.
  record.upperZone = 2;
  record.lastMemberChannel = 20;
  record.pitchBendRange = -5;
  seed("write-lower", 2, record);
  record.size = 63;
  seed("too-small", 2, record);
  record.size = 64;
  seed("other-type", 3, record);
}

// A call takes 18 bytes plus its payload: opcode 1, index 4, value 8, opt 4 and payload length 1.
// Opcode and length are single bytes, so a payload over 255 bytes would get a wrong length and
// shift the calls behind it.
void putCall(Bytes& out, int opcode, std::int32_t index, std::int64_t value, float opt,
             const Bytes& payload) {
  out.push_back(static_cast<std::uint8_t>(opcode));
  put<std::int32_t>(out, index);
  put<std::int64_t>(out, value);
  put<float>(out, opt);
  out.push_back(static_cast<std::uint8_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

Bytes textBytes(const char* text) {
  Bytes bytes;
  putText(bytes, text);
  return bytes;
}

void dispatcherSeeds(Seeds& seeds, vst::AEffect* carrier) {
  constexpr int kBlock = 101;
  Bytes queries = {0};
  for (int opcode : {5, 6, 7, 8, 29, 33, 34, 45, 47, 48, 56})
    putCall(queries, opcode, 0, 0, 0, {1});
  for (int opcode : {3, 26, 35, 49, 52, 58, 77, 78, 79}) putCall(queries, opcode, 1, 1, 0, {});
  seeds.write("fuzz_dispatcher", "carrier-queries", queries);
  // Only the leading byte changes. It picks the plug-in, so the same calls now go to the one with
  // long texts.
  queries[0] = 3;
  seeds.write("fuzz_dispatcher", "long-text-queries", queries);

  Bytes life = {0};
  // Sample rate and block size are set before opcode 12 switches processing on, the usual order of
  // a VST 2 host, and closing with opcode 1 comes last.
  putCall(life, 10, 0, 0, 48000.0f, {});
  putCall(life, 11, 0, 512, 0, {});
  putCall(life, 12, 0, 1, 0, {});
  // This payload is one event in the 13-byte layout of putSpec: form 3, delta 5, then a note-on
  // for key 60 with velocity 100.
  putCall(life, 25, 3, 0, 0, {3, 5, 0, 0, 0, 0x90, 60, 100, 0, 0, 0, 0, 0});
  putCall(life, kBlock, 511, 0, 0, {1, 2, 3, 250});
  putCall(life, 23, 0, 0, 0, {1});
  Bytes chunk = chunkOf(carrier);
  // 255 is the most that the length byte in putCall can express.
  chunk.resize(std::min<std::size_t>(chunk.size(), 255));
  putCall(life, 24, 0, 0, 0, chunk);
  putCall(life, 27, 0, 0, 0, textBytes("6 dB"));
  putCall(life, 51, 0, 0, 0, textBytes("receiveVstTimeInfo"));
  putCall(life, 50, 0, 1, 0, {1});      // describe
  putCall(life, 50, 0, 1, 0, {0, 64});  // MPE read
  putCall(life, 2, 0, 2, 0, {});
  putCall(life, 1, 0, 0, 0, {});
  seeds.write("fuzz_dispatcher", "carrier-life", life);

  Bytes mpe = {2};
  // The first payload byte tells the two kinds of request under opcode 50 apart: 0 for an MPE
  // record, 1 for the tools request. Value 2 is therefore an MPE write here and setValues below.
  // Only the first 20 bytes of the record are given.
  Bytes write = {0};
  put<std::int32_t>(write, 64);
  put<std::int32_t>(write, 0);
  put<std::int32_t>(write, 1);
  put<std::int32_t>(write, 1);
  put<std::int32_t>(write, 5);
  putCall(mpe, 50, 0, 2, 0, write);
  Bytes values = {1};
  put<std::int32_t>(values, 10);
  for (int i = 0; i < 10; ++i) put<float>(values, 0.5f * static_cast<float>(i));
  putCall(mpe, 50, 0, 2, 0, values);
  putCall(mpe, 50, 0, 3, 0, {1});
  putCall(mpe, 27, 4, 0, 0, textBytes("On"));
  putCall(mpe, 51, 0, 0, 0, textBytes("MPE"));
  seeds.write("fuzz_dispatcher", "mpe-requests", mpe);

  Bytes unhandled = {1};
  for (int opcode : {0, 4, 13, 14, 42, 44, 46, 62, 71, 72, 80, 100}) {
    putCall(unhandled, opcode, 0, 0, 0, textBytes("name"));
  }
  putCall(unhandled, 50, 0x12345678, 0, 0, {2, 1});
  seeds.write("fuzz_dispatcher", "unhandled", unhandled);
}

// A time:Position message at `offset`, with the URI numbers of the LV2
// transport target (Object 2, Position 4, speed 5, frame 6, Float 7, Double 8,
// Long 10); the speed a Float, or a Double where a Float cannot hold it.
void putPosition(Bytes& out, std::int64_t offset, double speed, std::int64_t frame) {
  // The bound lies just under the largest float, about 3.4e38, because converting a double outside
  // the float range is undefined. 1e307 therefore goes out as a Double.
  const bool asFloat = std::fabs(speed) <= 3.0e38;
  // A message is 72 bytes: the 8-byte offset, an 8-byte atom header and the 56-byte body. A
  // property is 24 bytes: key, context, size and type of 4 each, then 8 for the value.
  put<std::int64_t>(out, offset);
  put<std::uint32_t>(out, 8 + 2 * 24);  // object body: id, otype, two padded properties
  put<std::uint32_t>(out, 2);
  put<std::uint32_t>(out, 0);
  put<std::uint32_t>(out, 4);
  put<std::uint32_t>(out, 5);
  put<std::uint32_t>(out, 0);
  if (asFloat) {
    put<std::uint32_t>(out, 4);
    put<std::uint32_t>(out, 7);
    put<float>(out, static_cast<float>(speed));
    // The size field above counts 4 bytes, but LV2 rounds a property up to 8. Without this word
    // the frame property would start 4 bytes early and be misread.
    put<std::uint32_t>(out, 0);  // padding
  } else {
    put<std::uint32_t>(out, 8);
    put<std::uint32_t>(out, 8);
    put<double>(out, speed);
  }
  put<std::uint32_t>(out, 6);
  put<std::uint32_t>(out, 0);
  put<std::uint32_t>(out, 8);
  put<std::uint32_t>(out, 10);
  put<std::int64_t>(out, frame);
}

void lv2TransportSeeds(Seeds& seeds) {
  // The target adds one to the stored length, so 256 is written as 255. The top bit stays clear
  // for lengths up to 8192, which makes the target use the true body length as atom.size.
  const auto sequence = [](std::uint16_t frames) {
    Bytes out;
    put<std::uint16_t>(out, frames - 1);
    put<std::uint32_t>(out, 0);  // unit
    put<std::uint32_t>(out, 0);  // pad
    return out;
  };
  Bytes rolling = sequence(256);
  putPosition(rolling, 0, 1.0f, 96000);
  seeds.write("fuzz_lv2_transport", "rolling", rolling);
  Bytes relocations = sequence(512);
  putPosition(relocations, 0, 0.0f, 5000);
  putPosition(relocations, 100, 1.0f, 7000);
  // Offset 600 lies beyond the 512-frame block, and the speed is negative.
  putPosition(relocations, 600, -1.0f, 1);
  seeds.write("fuzz_lv2_transport", "relocations", relocations);
  Bytes cutShort = sequence(64);
  putPosition(cutShort, 0, 1.0f, 1);
  // The last 12 bytes are the type and the value of the frame property. The object still claims 56
  // bytes, of which 44 remain.
  cutShort.resize(cutShort.size() - 12);
  seeds.write("fuzz_lv2_transport", "cut-short", cutShort);
  Bytes absurdSpeed = sequence(256);
  putPosition(absurdSpeed, 0, 1e307, 0);
  seeds.write("fuzz_lv2_transport", "absurd-speed", absurdSpeed);

  // The host announces the buffer's size; the header claims far more.
  const auto announced = [](std::uint16_t frames, std::uint32_t claimed) {
    Bytes out;
    put<std::uint16_t>(out, static_cast<std::uint16_t>(0x8000 | (frames - 1)));
    put<std::uint32_t>(out, claimed);
    put<std::uint32_t>(out, 0);  // unit
    put<std::uint32_t>(out, 0);  // pad
    return out;
  };
  // The header claims 1073741824 bytes, while the body is 152: 8 for unit and pad and twice 72 for
  // the messages.
  Bytes claims2To30 = announced(256, 1u << 30);
  putPosition(claims2To30, 0, 1.0f, 96000);
  putPosition(claims2To30, 100, 0.0f, 5000);
  seeds.write("fuzz_lv2_transport", "announced-claims-2to30", claims2To30);
  // With this claim, adding the 8-byte atom header in 32 bits would wrap round to 7.
  Bytes claimsMost = announced(512, 0xFFFFFFFFu);
  putPosition(claimsMost, 0, 1.0f, 7000);
  claimsMost.resize(claimsMost.size() - 12);
  seeds.write("fuzz_lv2_transport", "announced-claims-2to32-1", claimsMost);
}

// The VST 3 target's inputs: flags, block length, points, then a state.
void vst3Seeds(Seeds& seeds, vst::AEffect* carrier) {
  const auto head = [](std::uint8_t flags, std::uint16_t frames, std::uint8_t points) {
    Bytes out = {flags};
    put<std::uint16_t>(out, static_cast<std::uint16_t>(frames - 1));
    out.push_back(points);
    return out;
  };
  const auto point = [](Bytes& out, std::uint8_t choice, std::int32_t offset, double value) {
    out.push_back(choice);
    put<std::int32_t>(out, offset);
    put<double>(out, value);
  };
  zql::Plugin& plugin = pluginOf(carrier);
  for (std::int32_t i = 0; i < 5; ++i) plugin.setParameterNormalized(i, 0.6f);
  const Bytes chunk = plugin.buildChunk();

  Bytes state = head(1, 256, 0);
  state.insert(state.end(), chunk.begin(), chunk.end());
  seeds.write("fuzz_vst3_state", "state", state);
  // The flags come to 13: bit 0 as in the plain state seed, and a 3 in the bits from bit 2 up.
  Bytes shortReads = head(1 | (3 << 2), 256, 0);
  shortReads.insert(shortReads.end(), chunk.begin(), chunk.end());
  seeds.write("fuzz_vst3_state", "state-8-bytes-a-read", shortReads);
  // The 12 must equal the number of points written: ten from the loop and two after it. Whatever
  // follows the points is state.
  Bytes queues = head(2, 512, 12);
  for (std::uint8_t id = 0; id < 10; ++id) point(queues, id, 7 * id, 0.1 * id);
  // Choice 3 gets a second point here, a NaN, and choice 8 one with a negative offset and a value
  // above the normalized range of 0 to 1.
  point(queues, 3, 100, NAN);
  point(queues, 8, -5, 2.0);
  seeds.write("fuzz_vst3_state", "queues", queues);
  Bytes both = head(3, 64, 2);
  point(both, 8, 0, 1.0);
  // 63 is the last frame of the 64-frame block.
  point(both, 1, 63, 1.0);
  both.insert(both.end(), chunk.begin(), chunk.begin() + 60);
  seeds.write("fuzz_vst3_state", "queues-and-a-cut-state", both);
}

// A CLAP event as fuzz_clap reads it: size, time, space, type, then the
// bytes after the header.
template <typename Event>
void putClapEvent(Bytes& out, const Event& event) {
  // Time is narrowed to 16 bits, and size, space and type to 8, so an event must stay under 256
  // bytes and its time under 65536. The header's flags are not written.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&event);
  out.push_back(static_cast<std::uint8_t>(sizeof(Event)));
  put<std::uint16_t>(out, static_cast<std::uint16_t>(event.header.time));
  out.push_back(static_cast<std::uint8_t>(event.header.space_id));
  out.push_back(static_cast<std::uint8_t>(event.header.type));
  out.insert(out.end(), bytes + sizeof(zql::clap::EventHeader), bytes + sizeof(Event));
}

// The event is built by the host code's own list, which fills in the header. It is copied out
// before the local list goes away.
void putClapValue(Bytes& out, zql::clap::Id id, double value, std::uint32_t time) {
  zqlclaphosting::InputEventList list;
  list.addParamValue(id, value, time);
  putClapEvent(out, *reinterpret_cast<const zql::clap::EventParamValue*>(list.at(0)));
}

// flags, block length, read step, then the state.
Bytes clapHead(std::uint8_t flags, std::uint16_t frames, std::uint8_t step, const Bytes& state) {
  // Block length and state size take 16 bits each, so a state must be shorter than 65536 bytes for
  // the events after it to be found.
  Bytes out{flags};
  put<std::uint16_t>(out, frames - 1);
  out.push_back(step);
  put<std::uint16_t>(out, static_cast<std::uint16_t>(state.size()));
  out.insert(out.end(), state.begin(), state.end());
  return out;
}

void clapSeeds(Seeds& seeds, vst::AEffect* carrier) {
  namespace clap = zql::clap;
  const Bytes chunk = chunkOf(carrier);
  Bytes settings = clapHead(0, 256, 0, chunk);
  putClapValue(settings, 0, 6.0, 0);
  putClapValue(settings, 1, 2.0, 0);
  putClapValue(settings, 2, 1.0, 17);
  seeds.write("fuzz_clap", "settings", settings);

  Bytes rolling = clapHead(4 | 2, 512, 7, chunk);
  clap::EventTransport transport{};
  transport.header = {sizeof(transport), 0, clap::kCoreEventSpaceId, clap::kEventTransport, 0};
  transport.flags = clap::kTransportHasSecondsTimeline | clap::kTransportIsPlaying;
  // CLAP gives song positions in fixed point; this is two seconds.
  transport.song_pos_seconds = 2 * clap::kSecTimeFactor;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&transport);
  // This transport goes in whole, its full header included. The one added at the end of the seed
  // is an ordinary event with the shortened header.
  rolling.insert(rolling.end(), bytes, bytes + sizeof(transport));
  // The event times run 300, 100, 0, backwards on purpose of the seed's name, and 1e300 is finite
  // as a double but too large for a float.
  putClapValue(rolling, 3, 80.0, 300);
  putClapValue(rolling, 4, 1e300, 100);
  putClapEvent(rolling, transport);
  seeds.write("fuzz_clap", "rolling-unsorted", rolling);

  Bytes activeLoad = clapHead(1, 64, 1, chunk);
  putClapValue(activeLoad, 5, 3.0, 0);
  putClapValue(activeLoad, 7, std::nan(""), 0);
  seeds.write("fuzz_clap", "active-load-outputs", activeLoad);

  // The size field holds the cut length of 40, so the events behind the state are still found;
  // only the chunk itself is incomplete.
  Bytes flush = clapHead(8, 1, 0, Bytes(chunk.begin(), chunk.begin() + 40));
  putClapValue(flush, 1, -5.0, 0);
  putClapValue(flush, 99, 1.0, 0);
  seeds.write("fuzz_clap", "flush-cut-state", flush);
}

}  // namespace
}  // namespace zqlfuzz

int main(int argc, char** argv) {
  using namespace zqlfuzz;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  Seeds seeds(argv[1]);
  Instances instances;
  vst::AEffect* carrier = instances.fresh(Kind::Carrier);
  chunkSeeds(seeds, carrier, instances.fresh(Kind::Mpe));
  textSeeds(seeds);
  setValuesSeeds(seeds);
  eventSeeds(seeds);
  mpeSeeds(seeds);
  dispatcherSeeds(seeds, carrier);
  lv2TransportSeeds(seeds);
  vst3Seeds(seeds, instances.fresh(Kind::Carrier));

  clapSeeds(seeds, carrier);
  return 0;
}
