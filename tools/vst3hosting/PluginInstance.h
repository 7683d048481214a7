// One instance of a module's class, driven as a host drives it: the
// component, its audio processor, its edit controller (the same object, or
// the controller class the component names) and its program unit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/vst3hosting/ComponentHandler.h"
#include "tools/vst3hosting/HostApplication.h"
#include "tools/vst3hosting/ParameterChanges.h"

namespace zqlvst3hosting {

struct ProcessSettings {
  double sampleRate = 48000.0;
  vst3::int32 maxSamplesPerBlock = 512;
  vst3::int32 processMode = vst3::kRealtime;
};

// One process call. Null channels: the bus is not there.
struct AudioBlock {
  float** inputs = nullptr;
  vst3::int32 inputChannels = 2;
  float** outputs = nullptr;
  vst3::int32 outputChannels = 2;
  vst3::int32 frames = 0;
  vst3::IParameterChanges* inputChanges = nullptr;
  vst3::IParameterChanges* outputChanges = nullptr;
  vst3::ProcessContext* context = nullptr;
};

class PluginInstance {
 public:
  // The references the instance holds, each released on its own.
  enum Reference { kComponent, kProcessor, kController, kUnits, kReferences };

  // createInstance, initialize, the other interfaces, the component handler.
  PluginInstance(vst3::IPluginFactory& factory, const vst3::TUID& classId);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  vst3::IComponent* component() const { return component_; }
  vst3::IAudioProcessor* processor() const { return processor_; }
  vst3::IEditController* controller() const { return controller_; }
  vst3::IUnitInfo* units() const { return units_; }
  // True when the controller is the component itself.
  bool singleComponent() const { return single_; }
  ComponentHandler& handler() { return handler_; }
  HostApplication& hostContext() { return hostContext_; }

  // setupProcessing, the audio buses on in stereo, setActive and
  // setProcessing; the first answer that is not kResultOk.
  vst3::tresult start(const ProcessSettings& settings = {});
  // setProcessing(false), setActive(false).
  void stop();
  vst3::tresult process(const AudioBlock& block);

  std::vector<vst3::ParameterInfo> parameters() const;
  // getParamStringByValue; nullopt when it is refused.
  std::optional<std::string> text(vst3::ParamID id, vst3::ParamValue normalized) const;
  // getParamValueByString; nullopt when it is refused.
  std::optional<vst3::ParamValue> valueOfText(vst3::ParamID id, const std::string& text) const;
  vst3::ParamValue normalized(vst3::ParamID id) const {
    return controller_->getParamNormalized(id);
  }

  // The component's state (getState into a fresh stream); nullopt when refused.
  std::optional<std::vector<std::uint8_t>> state() const;
  // setState on the component, then setComponentState on the controller, as
  // a host restores a session; the component's answer.
  vst3::tresult restore(const std::vector<std::uint8_t>& bytes);

  using ReleaseOrder = std::array<Reference, kReferences>;
  static constexpr ReleaseOrder kUsualOrder = {kUnits, kController, kProcessor, kComponent};
  // setComponentHandler(null) unless `keepHandler`, terminate on controller
  // and component, then one release per reference in `order`. Each
  // release's answer, in that order.
  std::vector<vst3::uint32> release(const ReleaseOrder& order = kUsualOrder,
                                    bool keepHandler = false);

 private:
  template <typename I>
  I* query(vst3::FUnknown* object) const;

  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  vst3::IEditController* controller_ = nullptr;
  vst3::IUnitInfo* units_ = nullptr;
  bool single_ = false;
  bool released_ = false;
  ComponentHandler handler_;
  HostApplication hostContext_;
  std::string error_;
};

}  // namespace zqlvst3hosting
