// Reference counts: each interface the host queries holds one reference,
// the host may release them in any order, the last release ends the
// instance, and the plug-in gives back every host object it held.
#include <algorithm>

#include "tests/vst3/EditionFixture.h"

namespace zqltest::vst3edition {
namespace {

using Reference = PluginInstance::Reference;

TEST_F(Edition, ReleasesInAnyOrderCountDownToZero) {
  std::array<Reference, PluginInstance::kReferences> order = {
      PluginInstance::kComponent, PluginInstance::kProcessor, PluginInstance::kController,
      PluginInstance::kUnits};
  int orders = 0;
  do {
    for (const bool processed : {false, true}) {
      auto instance = makeInstance({kSampleRate, 64});
      const std::string name = "order " + std::to_string(orders) + (processed ? ", processed" : "");
      if (processed) {
        Stereo in(64);
        in.fill(0);
        ParameterChanges outputs;
        instance->process({in.data(), 2, in.data(), 2, 64, nullptr, &outputs});
        EXPECT_EQ(outputs.queueReferencesHeld(), 0u) << name;
      }
      instance->stop();
      const auto answers = instance->release(order);
      EXPECT_EQ(answers, (std::vector<vst3::uint32>{3, 2, 1, 0})) << name;
      EXPECT_EQ(instance->handler().references(), 1u) << name << ": the handler is still held";
      EXPECT_FALSE(instance->handler().overReleased()) << name;
      EXPECT_EQ(instance->hostContext().references(), 1u) << name << ": the context is held";
      EXPECT_FALSE(instance->hostContext().overReleased()) << name;
    }
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 24);
}

// Every query hands out one more reference, on the object it is asked for;
// an unknown interface hands out nothing.
TEST_F(Edition, QueriesCountOneReferenceEach) {
  auto instance = makeInstance();
  vst3::IComponent& component = *instance->component();
  const struct {
    const char* name;
    const vst3::TUID& iid;
  } interfaces[] = {
      {"FUnknown", vst3::FUnknown::iid},
      {"IPluginBase", vst3::IPluginBase::iid},
      {"IComponent", vst3::IComponent::iid},
      {"IAudioProcessor", vst3::IAudioProcessor::iid},
      {"IEditController", vst3::IEditController::iid},
      {"IUnitInfo", vst3::IUnitInfo::iid},
      {"IProcessContextRequirements", vst3::IProcessContextRequirements::iid},
  };
  const vst3::uint32 held = component.addRef() - 1;
  component.release();
  for (const auto& i : interfaces) {
    void* object = nullptr;
    ASSERT_EQ(component.queryInterface(i.iid.data(), &object), vst3::kResultOk) << i.name;
    ASSERT_NE(object, nullptr) << i.name;
    auto* unknown = static_cast<vst3::FUnknown*>(object);
    // The object answers as the interface it was asked for.
    void* again = nullptr;
    ASSERT_EQ(unknown->queryInterface(i.iid.data(), &again), vst3::kResultOk) << i.name;
    EXPECT_EQ(again, object) << i.name;
    EXPECT_EQ(static_cast<vst3::FUnknown*>(again)->release(), held + 1) << i.name;
    EXPECT_EQ(unknown->release(), held) << i.name;
  }
  const vst3::TUID notOurs[] = {vst3::IConnectionPoint::iid, vst3::IEditController2::iid,
                                vst3::IPlugView::iid, vst3::IBStream::iid,
                                vst3::IPluginFactory::iid};
  for (const vst3::TUID& iid : notOurs) {
    void* object = &component;
    EXPECT_EQ(component.queryInterface(iid.data(), &object), vst3::kNoInterface);
    EXPECT_EQ(object, nullptr);
  }
  void* object = &component;
  EXPECT_NE(component.queryInterface(nullptr, &object), vst3::kResultOk);
  EXPECT_NE(component.queryInterface(vst3::IComponent::iid.data(), nullptr), vst3::kResultOk);
  EXPECT_EQ(component.addRef(), held + 1);
  EXPECT_EQ(component.release(), held);
}

// A host that initializes and terminates twice (as Ardour does with a
// single component), and swaps component handlers, leaves no reference behind.
TEST_F(Edition, RepeatedSetupAndHandlersBalance) {
  auto instance = makeInstance();
  EXPECT_EQ(instance->component()->initialize(&instance->hostContext()), vst3::kResultOk);
  zqlvst3hosting::ComponentHandler other;
  EXPECT_EQ(instance->controller()->setComponentHandler(&other), vst3::kResultOk);
  EXPECT_EQ(instance->handler().references(), 1u) << "the first handler is still held";
  EXPECT_GT(other.references(), 1u) << "the new handler is not held";
  EXPECT_EQ(instance->controller()->setComponentHandler(&other), vst3::kResultOk);
  EXPECT_EQ(instance->controller()->setComponentHandler(&instance->handler()), vst3::kResultOk);
  EXPECT_EQ(other.references(), 1u);
  EXPECT_EQ(instance->component()->terminate(), vst3::kResultOk);
  instance->stop();
  EXPECT_EQ(instance->release().back(), 0u);
  EXPECT_EQ(instance->handler().references(), 1u);
  EXPECT_EQ(instance->hostContext().references(), 1u);
  EXPECT_FALSE(other.overReleased() || instance->handler().overReleased());
}

// Without setComponentHandler(null) first, the instance gives the handler back as it ends.
TEST_F(Edition, TheLastReleaseGivesTheHandlerBack) {
  zqlvst3hosting::ComponentHandler handler;
  {
    auto instance = makeInstance();
    EXPECT_EQ(instance->controller()->setComponentHandler(&handler), vst3::kResultOk);
    vst3::FUnknown* extra = instance->component();
    extra->addRef();
    instance->stop();
    instance->release(PluginInstance::kUsualOrder, true);
    EXPECT_GT(handler.references(), 1u) << "released with a reference still out";
    EXPECT_EQ(extra->release(), 0u);
  }
  EXPECT_EQ(handler.references(), 1u);
  EXPECT_FALSE(handler.overReleased());
}

}  // namespace
}  // namespace zqltest::vst3edition
