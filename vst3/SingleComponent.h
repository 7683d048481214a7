// One instance of the plug-in as a VST 3 host sees it: component, audio
// processor and edit controller in one object (hosts find the controller by
// asking the component for it), with the program list as a unit.
#pragma once

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

#include "framework/Plugin.h"
#include "vst3/RefCount.h"
#include "vst3/abi/Vst3Interface.h"

namespace zql::vst3 {

using PluginFactory = Plugin* (*)();

class SingleComponent final : public IComponent,
                              public IAudioProcessor,
                              public IEditController,
                              public IUnitInfo,
                              public IProcessContextRequirements {
 public:
  // Throws on failure. The count starts at 1, for the caller.
  explicit SingleComponent(PluginFactory factory);
  SingleComponent(const SingleComponent&) = delete;
  SingleComponent& operator=(const SingleComponent&) = delete;

  // Any thread.
  tresult queryInterface(const uint8* iid, void** obj) override;
  uint32 addRef() override;
  uint32 release() override;

  // Control thread: IPluginBase (the host may call both twice).
  tresult initialize(FUnknown* context) override;
  tresult terminate() override;

  // Control thread: IComponent.
  tresult getControllerClassId(uint8* classId) override;
  tresult setIoMode(IoMode mode) override;
  int32 getBusCount(MediaType type, BusDirection dir) override;
  tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) override;
  tresult getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) override;
  tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
  tresult setActive(TBool state) override;
  // The component's and the controller's state: the plug-in's state chunk.
  tresult setState(IBStream* state) override;
  tresult getState(IBStream* state) override;

  // IAudioProcessor: control thread, process on the audio thread.
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) override;
  tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) override;
  tresult canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 getLatencySamples() override;
  tresult setupProcessing(ProcessSetup* setup) override;
  tresult setProcessing(TBool state) override;
  tresult process(ProcessData* data) override;
  uint32 getTailSamples() override;

  // Control thread: IProcessContextRequirements.
  uint32 getProcessContextRequirements() override;

  // Control thread: IEditController.
  tresult setComponentState(IBStream* state) override;
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, ParameterInfo* info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string) override;
  tresult getParamValueByString(ParamID id, char16* string, ParamValue* valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString name) override;

  // Control thread: IUnitInfo, one root unit with the factory programs.
  int32 getUnitCount() override;
  tresult getUnitInfo(int32 unitIndex, UnitInfo* info) override;
  int32 getProgramListCount() override;
  tresult getProgramListInfo(int32 listIndex, ProgramListInfo* info) override;
  tresult getProgramName(ProgramListID listId, int32 programIndex, char16* name) override;
  tresult getProgramInfo(ProgramListID listId, int32 programIndex, const char* attributeId,
                         char16* value) override;
  tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                              char16* name) override;
  UnitID getSelectedUnit() override;
  tresult selectUnit(UnitID unitId) override;
  tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                       UnitID* unitId) override;
  tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

  Plugin& plugin() { return *plugin_; }

 private:
  ~SingleComponent();

  bool isAudioBus(MediaType type, BusDirection dir, int32 index) const;
  int32 channelsOf(BusDirection dir) const;
  // Audio thread: one process call.
  void processBlock(ProcessData& data);
  // Audio thread: the last point of each of the host's queues.
  void applyInputChanges(IParameterChanges* changes);
  // Audio thread: the outputs that changed, and the inputs a program set.
  void reportOutputs(IParameterChanges* changes);
  void reportValue(IParameterChanges& changes, ParamID id, ParamValue value);
  // Audio thread: the host's channels of bus 0, null where it has none.
  void collectChannels(int32 numBuses, AudioBusBuffers* buses, std::vector<float*>& channels,
                       int32 wanted);

  RefCount refs_;
  std::unique_ptr<Plugin> plugin_;
  IComponentHandler* handler_ = nullptr;
  // What the host was last told of each parameter's value (outputs only),
  // NaN when nothing was reported since setActive.
  std::vector<std::atomic<ParamValue>> reported_;
  std::vector<float*> inputs_;
  std::vector<float*> outputs_;
  // A program the audio thread loaded, whose values go to the host next.
  bool programLoaded_ = false;
  // The program-change value each side last loaded, NaN for none: a host
  // may send a change both ways, and each side loads it once. Loading on
  // one side, or a state, clears the other side's.
  static constexpr ParamValue kNoProgram = std::numeric_limits<ParamValue>::quiet_NaN();
  std::atomic<ParamValue> processorProgram_;
  std::atomic<ParamValue> controllerProgram_;
};

}  // namespace zql::vst3
