// The bundle as LV2 hosts read and run it, through Debian's lilv: ports,
// ranges, defaults, units, scale points and presets; the track output, the
// carrier against the VST 2.4 build, the transport, and no allocation in run.
// Arguments: the VST 2.4 build. The bundle is found on LV2_PATH.
#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkReader.h"
#include "lv2/atom/forge.h"
#include "lv2/core/lv2.h"
#include "lv2/presets/presets.h"
#include "lv2/time/time.h"
#include "lv2/units/units.h"
#include "tests/lv2/support/UridMap.h"
#include "tests/lv2/support/VstReference.h"
#include "tests/support/TestArguments.h"

namespace {
// Limits the count to the thread that sets it, and to the time it is set. __thread permits only
// constant initialisation, so malloc can read the flag without running an initialiser.
__thread bool countingThisThread = false;
std::atomic<int> allocations{0};
}  // namespace

extern "C" {
// glibc's own allocator entry points. The replacements must forward to these, since calling malloc
// from within malloc would recurse without end. free stays as it is because the memory still comes
// from glibc.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
// A definition in the executable takes precedence over the one in libc for dynamically loaded
// objects too, so allocations in the plugin's binary arrive here. operator new normally reaches it
// as well, through malloc. Relaxed order is enough, as only the total matters.
void* malloc(std::size_t size) {
  if (countingThisThread) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  if (countingThisThread) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  if (countingThisThread) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}

namespace zqltest::lv2 {
namespace {

constexpr const char* kUri = "urn:quorlab:tambril-send";
constexpr double kRate = 48000.0;

// Takes ownership of the node and frees it after copying its string, so pass only nodes that lilv
// hands over to the caller, such as a plugin's name. The class and library URIs belong to lilv and
// must not go through here. Null gives an empty string.
std::string text(LilvNode* node) {
  std::string out = node != nullptr ? lilv_node_as_string(node) : "";
  lilv_node_free(node);
  return out;
}

class LilvHost : public testing::Test {
 protected:
  // Scanning LV2_PATH once serves the whole suite. The plugin pointer belongs to the world and
  // stays valid until TearDownTestSuite frees it; it is null if the bundle was not found.
  static void SetUpTestSuite() {
    world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* uri = lilv_new_uri(world, kUri);
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
  }
  static void TearDownTestSuite() { lilv_world_free(world); }

  void SetUp() override { ASSERT_NE(plugin, nullptr) << kUri << " is not on LV2_PATH"; }

  // The fixture owns the node, so the result can be passed straight to a lilv call and must not be
  // freed. It lasts until the end of the test, which is before the world it came from is freed.
  LilvNode* node(const char* uri) {
    nodes.emplace_back(lilv_new_uri(world, uri), &lilv_node_free);
    return nodes.back().get();
  }
  const LilvPort* port(const char* symbol) {
    LilvNode* s = lilv_new_string(world, symbol);
    const LilvPort* p = lilv_plugin_get_port_by_symbol(plugin, s);
    lilv_node_free(s);
    return p;
  }

  static std::string vstLibrary() {
    const auto& args = testArguments();
    return args.empty() ? std::string() : args.back();
  }

  static LilvWorld* world;
  static const LilvPlugin* plugin;
  std::vector<std::unique_ptr<LilvNode, void (*)(LilvNode*)>> nodes;
};
LilvWorld* LilvHost::world = nullptr;
const LilvPlugin* LilvHost::plugin = nullptr;

TEST_F(LilvHost, IdentityAndFeatures) {
  EXPECT_EQ(text(lilv_plugin_get_name(plugin)), "TAMBRIL Send");
  EXPECT_EQ(text(lilv_plugin_get_author_name(plugin)), "QUORLAB");
  EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin))),
               LV2_CORE__UtilityPlugin);
  EXPECT_TRUE(lilv_plugin_has_feature(plugin, node(LV2_CORE__hardRTCapable)));
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  EXPECT_EQ(lilv_nodes_size(required), 0u) << "a host without features must load it";
  lilv_nodes_free(required);
  const std::string binary = lilv_node_as_uri(lilv_plugin_get_library_uri(plugin));
  // Only the end is compared, because the directory in front depends on where LV2_PATH leads.
  EXPECT_TRUE(binary.ends_with("/tambril-send.lv2/tambril-send.so")) << binary;
  // Four audio, five control input, three control output and one atom port: the same 13 that the
  // table in the next test names, so an extra port cannot go unnoticed.
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), 13u);
}

TEST_F(LilvHost, PortsAsAHostReadsThem) {
  // The values index the rows of classes below, so both must keep the same order.
  enum Kind { AudioIn, AudioOut, ControlIn, ControlOut, AtomIn };
  const struct {
    const char* symbol;
    Kind kind;
    const char* name;
    // Read for control ports only; NAN fills the rows where they do not apply.
    float def, min, max;
    const char* unit;
    // The index is the control's value: for stat, 8 + 2 * 2 + 1 = 13 is the label for sending on
    // bus 3 with Mute.
    std::vector<std::string> scalePoints;
  } cases[] = {
      {"in_l", AudioIn, "Left In", NAN, NAN, NAN, nullptr, {}},
      {"in_r", AudioIn, "Right In", NAN, NAN, NAN, nullptr, {}},
      {"out_l", AudioOut, "Left Out", NAN, NAN, NAN, nullptr, {}},
      {"out_r", AudioOut, "Right Out", NAN, NAN, NAN, nullptr, {}},
      {"gain", ControlIn, "Send Gain", 0, -12, 18, LV2_UNITS__db, {}},
      {"bus", ControlIn, "Send Bus", 0, 0, 3, nullptr, {"Bus 1", "Bus 2", "Bus 3", "Bus 4"}},
      {"mon", ControlIn, "Track Out", 0, 0, 1, nullptr, {"Thru", "Mute"}},
      {"tilt", ControlIn, "Brighten", 25, 0, 100, LV2_UNITS__pc, {}},
      {"drive", ControlIn, "Harmonics", 0, 0, 100, LV2_UNITS__pc, {}},
      {"meter", ControlOut, "Signal", 0, 0, 7, nullptr, {}},
      {"led", ControlOut, "Active", 0, 0, 2, nullptr, {}},
      {"stat",
       ControlOut,
       "Status",
       0,
       0,
       15,
       nullptr,
       {"BUS 1 READY (THRU)", "BUS 1 READY (MUTE)", "BUS 2 READY (THRU)", "BUS 2 READY (MUTE)",
        "BUS 3 READY (THRU)", "BUS 3 READY (MUTE)", "BUS 4 READY (THRU)", "BUS 4 READY (MUTE)",
        "SENDING BUS 1 \xE2\x80\xA2 THRU", "SENDING BUS 1 \xE2\x80\xA2 MUTE",
        "SENDING BUS 2 \xE2\x80\xA2 THRU", "SENDING BUS 2 \xE2\x80\xA2 MUTE",
        "SENDING BUS 3 \xE2\x80\xA2 THRU", "SENDING BUS 3 \xE2\x80\xA2 MUTE",
        "SENDING BUS 4 \xE2\x80\xA2 THRU", "SENDING BUS 4 \xE2\x80\xA2 MUTE"}},
      {"transport", AtomIn, "Transport", NAN, NAN, NAN, nullptr, {}},
  };
  const char* classes[][2] = {{LV2_CORE__AudioPort, LV2_CORE__InputPort},
                              {LV2_CORE__AudioPort, LV2_CORE__OutputPort},
                              {LV2_CORE__ControlPort, LV2_CORE__InputPort},
                              {LV2_CORE__ControlPort, LV2_CORE__OutputPort},
                              {LV2_ATOM__AtomPort, LV2_CORE__InputPort}};
  for (const auto& c : cases) {
    const LilvPort* p = port(c.symbol);
    ASSERT_NE(p, nullptr) << c.symbol;
    for (const char* cls : classes[c.kind]) {
      EXPECT_TRUE(lilv_port_is_a(plugin, p, node(cls))) << c.symbol << " is a " << cls;
    }
    EXPECT_EQ(text(lilv_port_get_name(plugin, p)), c.name) << c.symbol;
    if (c.kind == ControlIn || c.kind == ControlOut) {
      LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
      lilv_port_get_range(plugin, p, &def, &min, &max);
      EXPECT_EQ(lilv_node_as_float(def), c.def) << c.symbol << " default";
      EXPECT_EQ(lilv_node_as_float(min), c.min) << c.symbol << " minimum";
      EXPECT_EQ(lilv_node_as_float(max), c.max) << c.symbol << " maximum";
      for (LilvNode* n : {def, min, max}) lilv_node_free(n);
      LilvNodes* units = lilv_port_get_value(plugin, p, node(LV2_UNITS__unit));
      const LilvNode* unit = units != nullptr ? lilv_nodes_get_first(units) : nullptr;
      // The std::string on the right makes this compare characters, not pointers. No unit reads as
      // an empty string on both sides.
      EXPECT_EQ(unit != nullptr ? lilv_node_as_uri(unit) : "", std::string(c.unit ? c.unit : ""))
          << c.symbol << " unit";
      lilv_nodes_free(units);
    }
    // Labels are placed by value, so the order in which lilv lists them does not matter. A value
    // out of range, including a negative one that the cast makes huge, is not stored but still
    // counted; a duplicate either raises the count or leaves another label empty. In each case a
    // check below fails.
    std::vector<std::string> labels(c.scalePoints.size());
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, p);
    std::size_t count = 0;
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* sp = lilv_scale_points_get(points, i);
      const auto value = static_cast<std::size_t>(lilv_node_as_int(lilv_scale_point_get_value(sp)));
      if (value < labels.size())
        labels[value] = lilv_node_as_string(lilv_scale_point_get_label(sp));
      ++count;
    }
    lilv_scale_points_free(points);
    EXPECT_EQ(count, c.scalePoints.size()) << c.symbol << " scale points";
    EXPECT_EQ(labels, c.scalePoints) << c.symbol;
    EXPECT_EQ(lilv_port_has_property(plugin, p, node(LV2_CORE__enumeration)),
              !c.scalePoints.empty())
        << c.symbol;
  }
  EXPECT_TRUE(lilv_port_supports_event(plugin, port("transport"), node(LV2_TIME__Position)));
}

struct Preset {
  std::string label;
  std::map<std::string, float> values;
};

// Reads each preset the way a host does: find the resources related to the plugin, load each one,
// then take its label and port values. A preset without a label or state is still returned, so it
// counts in the caller's size check.
std::vector<Preset> presetsOf(LilvWorld* world, const LilvPlugin* plugin, UridMap& map) {
  std::vector<Preset> presets;
  LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
  LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
  LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
  LILV_FOREACH(nodes, i, related) {
    const LilvNode* uri = lilv_nodes_get(related, i);
    // Until the preset's own data is loaded, the world may know no more than that it exists, and
    // the label and state lookups could find nothing.
    lilv_world_load_resource(world, uri);
    Preset preset;
    LilvNodes* labels = lilv_world_find_nodes(world, uri, label, nullptr);
    if (labels != nullptr) preset.label = lilv_node_as_string(lilv_nodes_get_first(labels));
    lilv_nodes_free(labels);
    if (LilvState* state = lilv_state_new_from_world(world, map.feature(), uri)) {
      // Control ports take floats: a value of another type reads as NaN.
      struct Reading {
        Preset* preset;
        // Mapped with the same map that the state is built with, so the type passed to the
        // callback can be compared with it.
        LV2_URID atomFloat;
      } reading{&preset, map.map(LV2_ATOM__Float)};
      lilv_state_emit_port_values(
          state,
          [](const char* symbol, void* user, const void* value, std::uint32_t size,
             std::uint32_t type) {
            const auto& r = *static_cast<const Reading*>(user);
            r.preset->values[symbol] = type == r.atomFloat && size == sizeof(float)
                                           ? *static_cast<const float*>(value)
                                           : NAN;
          },
          &reading);
      lilv_state_free(state);
    }
    presets.push_back(preset);
  }
  lilv_nodes_free(related);
  lilv_node_free(label);
  lilv_node_free(presetClass);
  return presets;
}

// The index is the VST program number that PresetsRunThruOrMuteAndPublishTheVstCarrier loads, so
// the order matters. LV2 presets are matched by label instead.
const std::vector<Preset> kPrograms = {
    {"Bus 1 Thru (Default)", {{"gain", 0}, {"bus", 0}, {"mon", 0}, {"tilt", 25}, {"drive", 0}}},
    {"Bus 1 Send Only (Mute)", {{"gain", 3}, {"bus", 0}, {"mon", 1}, {"tilt", 40}, {"drive", 20}}},
    {"Warm Pad Brightener", {{"gain", 4}, {"bus", 0}, {"mon", 1}, {"tilt", 75}, {"drive", 45}}},
    {"Bus 2 Send Only (Mute)", {{"gain", 3}, {"bus", 1}, {"mon", 1}, {"tilt", 40}, {"drive", 20}}},
};

TEST_F(LilvHost, PresetsAreTheFactoryPrograms) {
  UridMap map;
  const std::vector<Preset> presets = presetsOf(world, plugin, map);
  ASSERT_EQ(presets.size(), kPrograms.size());
  for (const Preset& program : kPrograms) {
    bool found = false;
    for (const Preset& preset : presets) {
      if (preset.label != program.label) continue;
      found = true;
      EXPECT_EQ(preset.values, program.values) << program.label;
    }
    EXPECT_TRUE(found) << program.label;
  }
}

// One instance as a host makes it, with every port connected by lilv's index.
class Running {
 public:
  // The ports keep raw pointers into these vectors, so the sizes are fixed here and must not
  // change while the instance lives. The 512 words of the sequence make 4096 bytes.
  Running(LilvWorld* world, const LilvPlugin* plugin, int frames)
      : left(frames), right(frames), outL(frames), outR(frames), sequence(512) {
    const auto connect = [&](const char* symbol, void* data) {
      LilvNode* s = lilv_new_string(world, symbol);
      const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, s);
      lilv_node_free(s);
      lilv_instance_connect_port(instance, lilv_port_get_index(plugin, port), data);
    };
    const LV2_Feature mapFeature{LV2_URID__map, map.feature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    instance = lilv_plugin_instantiate(plugin, kRate, features);
    if (instance == nullptr) return;
    for (const char* s : {"gain", "bus", "mon", "tilt", "drive", "meter", "led", "stat"}) {
      // A std::map never moves its entries, so the address stays valid when others are added. Each
      // control starts at 0, not at the port's default; a test that needs tilt at 25 must set it.
      connect(s, &controls[s]);
    }
    connect("in_l", left.data());
    connect("in_r", right.data());
    connect("out_l", outL.data());
    connect("out_r", outR.data());
    connect("transport", sequence.data());
    lv2_atom_forge_init(&forge, map.feature());
    clearMessages();
    lilv_instance_activate(instance);
  }
  // Frees the instance while the buffers, controls and URID map it was given still exist, as
  // members are destroyed after this body.
  ~Running() {
    if (instance == nullptr) return;
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
  }

  // The time runs on across blocks: with 256 frames, block 2 starts at t = 512. The channels
  // differ in level and frequency, so swapped channels would show.
  void fill(int block) {
    for (std::size_t i = 0; i < left.size(); ++i) {
      const double t = static_cast<double>(block * left.size() + i);
      left[i] = static_cast<float>(0.5 * std::sin(0.031 * t + 0.1));
      right[i] = static_cast<float>(-0.35 * std::cos(0.047 * t + 0.2));
    }
  }
  // Starts the sequence again from an empty header. The frame stays open, so each event sent later
  // adds its size to the sequence.
  void clearMessages() {
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(sequence.data()),
                              sequence.size() * sizeof(std::uint64_t));
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
  }
  void sendPosition(float speed, std::int64_t position) {
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, map.map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, map.map(LV2_TIME__speed));
    lv2_atom_forge_float(&forge, speed);
    lv2_atom_forge_key(&forge, map.map(LV2_TIME__frame));
    lv2_atom_forge_long(&forge, position);
    lv2_atom_forge_pop(&forge, &object);
  }
  // Clearing after the run means each message is delivered to one block only. It writes into the
  // existing buffer, so it adds nothing to an allocation count around this call.
  void run() {
    lilv_instance_run(instance, static_cast<std::uint32_t>(left.size()));
    clearMessages();
  }

  LilvInstance* instance = nullptr;
  UridMap map;
  std::map<std::string, float> controls;
  std::vector<float> left, right, outL, outR;

 private:
  std::vector<std::uint64_t> sequence;
  LV2_Atom_Forge forge;
  LV2_Atom_Forge_Frame frame;
};

class LilvRun : public LilvHost {
 protected:
  void SetUp() override {
    LilvHost::SetUp();
    { const Running first(world, plugin, 1); }  // makes the region on a fresh machine
    ASSERT_EQ(reader.openDefault(), zqlcar::LinkOpenResult::Opened);
  }
  // Runs `publish` and copies the one block it published on the bus.
  template <typename Publish>
  bool published(int bus, zqlcar::LinkSlot& slot, Publish&& publish) {
    // The count must rise by exactly one on this bus: a block that is missing, doubled or sent to
    // another bus gives false, and then the slot is not read.
    const std::uint32_t before = reader.writeCount(bus);
    publish();
    return reader.writeCount(bus) == before + 1 &&
           reader.readNewest(bus, slot) == zqlcar::LinkReadResult::Copied;
  }
  zqlcar::LinkReader reader;
};

// Compares bits, so -0.0 differs from 0.0 and a NaN matches a NaN with the same bits. Mute must
// therefore give positive zeros.
bool sameBits(const float* a, const float* b, std::size_t n) {
  return std::memcmp(a, b, n * sizeof(float)) == 0;
}

// Each preset, applied as lilv applies it, against the VST build's program.
TEST_F(LilvRun, PresetsRunThruOrMuteAndPublishTheVstCarrier) {
  constexpr int kFrames = 256;
  UridMap presetMap;
  const std::vector<Preset> presets = presetsOf(world, plugin, presetMap);
  for (std::size_t p = 0; p < kPrograms.size(); ++p) {
    const Preset& program = kPrograms[p];
    zqltest::lv2::VstReference vst(vstLibrary(), kRate, kFrames);
    ASSERT_TRUE(vst.ok()) << vstLibrary() << ": " << vst.error();
    // The program before the resume, as a session reload loads it: both
    // editions start from its values.
    vst.setProgram(static_cast<int>(p));
    vst.restart(kRate);
    Running lv2(world, plugin, kFrames);
    ASSERT_NE(lv2.instance, nullptr);
    for (const Preset& preset : presets) {
      if (preset.label != program.label) continue;
      for (const auto& [symbol, value] : preset.values) lv2.controls[symbol] = value;
    }
    const int bus = static_cast<int>(program.values.at("bus"));
    const bool muted = program.values.at("mon") == 1.0f;
    std::vector<float> vstL(kFrames), vstR(kFrames);
    for (int block = 0; block < 4; ++block) {
      lv2.fill(block);
      float* in[2] = {lv2.left.data(), lv2.right.data()};
      float* out[2] = {vstL.data(), vstR.data()};
      zqlcar::LinkSlot fromVst, fromLv2;
      // Both editions publish on the same bus of one region, so each block is copied to its own
      // slot before the other edition runs.
      ASSERT_TRUE(published(bus, fromVst, [&] { vst.process(in, out, kFrames); }));
      ASSERT_TRUE(published(bus, fromLv2, [&] { lv2.run(); })) << program.label;
      EXPECT_EQ(fromLv2.frameCount, fromVst.frameCount) << program.label;
      EXPECT_TRUE(sameBits(fromLv2.left, fromVst.left, kFrames)) << program.label;
      EXPECT_TRUE(sameBits(fromLv2.right, fromVst.right, kFrames)) << program.label;
      EXPECT_EQ(fromLv2.peak, fromVst.peak) << program.label;
      const std::vector<float> zeros(kFrames, 0.0f);
      // The output buffers are separate from the input, so the input is still intact for the Thru
      // comparison.
      EXPECT_TRUE(sameBits(lv2.outL.data(), muted ? zeros.data() : lv2.left.data(), kFrames))
          << program.label << (muted ? ": Mute gives zeros" : ": Thru is the input");
      EXPECT_TRUE(sameBits(lv2.outR.data(), muted ? zeros.data() : lv2.right.data(), kFrames))
          << program.label;
    }
    EXPECT_EQ(lv2.controls["led"], muted ? 2.0f : 1.0f) << program.label;
    EXPECT_GT(lv2.controls["meter"], 0.0f) << program.label;
  }
}

TEST_F(LilvRun, TimePositionReachesTheSlot) {
  constexpr int kFrames = 128;
  Running lv2(world, plugin, kFrames);
  ASSERT_NE(lv2.instance, nullptr);
  lv2.fill(0);
  zqlcar::LinkSlot slot;
  ASSERT_TRUE(published(0, slot, [&] { lv2.run(); }));
  EXPECT_EQ(slot.hasTimeInfo, 0u) << "no position yet";
  lv2.sendPosition(1.0f, 44100);
  ASSERT_TRUE(published(0, slot, [&] { lv2.run(); }));
  EXPECT_EQ(slot.hasTimeInfo, 1u);
  EXPECT_EQ(slot.playing, 1u);
  EXPECT_EQ(slot.samplePosition, 44100.0);
  // No message was sent for this block, as run cleared the last one: the position advances by
  // itself to 44100 + 128 = 44228.
  ASSERT_TRUE(published(0, slot, [&] { lv2.run(); }));
  EXPECT_EQ(slot.samplePosition, 44100.0 + kFrames) << "the next block follows on";
}

TEST_F(LilvRun, RunAllocatesNothing) {
  constexpr int kFrames = 512;
  Running lv2(world, plugin, kFrames);
  ASSERT_NE(lv2.instance, nullptr);
  allocations = 0;
  countingThisThread = true;
  void* probe = std::malloc(8);
  countingThisThread = false;
  std::free(probe);
  ASSERT_EQ(allocations.load(), 1) << "malloc is not ours; the count would prove nothing";
  allocations = 0;
  for (int block = 0; block < 100; ++block) {
    lv2.controls["bus"] = static_cast<float>(block % 4);
    lv2.controls["mon"] = static_cast<float>(block % 2);
    lv2.controls["drive"] = static_cast<float>(block % 101);
    // Sent outside the counted stretch, like fill, so only run is measured. The transport changes
    // every tenth block: stopped at blocks 0 and 20, rolling at 10 and 30.
    if (block % 10 == 0) lv2.sendPosition(block % 20 ? 1.0f : 0.0f, block * kFrames);
    lv2.fill(block);
    countingThisThread = true;
    lv2.run();
    countingThisThread = false;
  }
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace zqltest::lv2
