// The factory programs as the program list of the one root unit.
#include "vst3/ParameterTable.h"
#include "vst3/SingleComponent.h"
#include "vst3/Utf16.h"

namespace zql::vst3 {

// The host always sees a unit, even when the plug-in has no programs.
int32 SingleComponent::getUnitCount() { return 1; }

tresult SingleComponent::getUnitInfo(int32 unitIndex, UnitInfo* info) {
  if (info == nullptr || unitIndex != 0) return kInvalidArgument;
  info->id = kRootUnitId;
  info->parentUnitId = kNoParentUnitId;
  copyText(info->name, "Root");
  // The root unit names the program list only if getProgramListInfo will describe it.
  info->programListId = hasProgramChange(*plugin_) ? kFactoryProgramListId : kNoProgramListId;
  return kResultOk;
}

int32 SingleComponent::getProgramListCount() { return hasProgramChange(*plugin_) ? 1 : 0; }

tresult SingleComponent::getProgramListInfo(int32 listIndex, ProgramListInfo* info) {
  // Without programs there is no list, so index 0 is refused as well.
  if (info == nullptr || listIndex != 0 || !hasProgramChange(*plugin_)) return kInvalidArgument;
  info->id = kFactoryProgramListId;
  copyText(info->name, "Factory Programs");
  info->programCount = plugin_->numPrograms();
  return kResultOk;
}

tresult SingleComponent::getProgramName(ProgramListID listId, int32 programIndex, char16* name) {
  // With no programs every index fails the upper bound, so the list needs no check of its own.
  if (name == nullptr || listId != kFactoryProgramListId || programIndex < 0 ||
      programIndex >= plugin_->numPrograms()) {
    return kInvalidArgument;
  }
  // The host's buffer must hold kString128Units units.
  copyUtf16(name, kString128Units,
            plugin_->programs[static_cast<std::size_t>(programIndex)].name.c_str());
  return kResultOk;
}

tresult SingleComponent::getProgramInfo(ProgramListID, int32, const char*, char16*) {
  // Programs carry no attributes beyond their names, so there is nothing to give and the output
  // text is left unwritten.
  return kResultFalse;
}

tresult SingleComponent::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }

tresult SingleComponent::getProgramPitchName(ProgramListID, int32, int16, char16*) {
  return kResultFalse;
}

UnitID SingleComponent::getSelectedUnit() { return kRootUnitId; }

tresult SingleComponent::selectUnit(UnitID unitId) {
  // Selecting the only unit changes nothing, so no selection is stored.
  return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult SingleComponent::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32,
                                      UnitID* unitId) {
  // The channel argument is ignored: each existing audio bus belongs to the root unit as a whole.
  if (unitId == nullptr || !isAudioBus(type, dir, busIndex)) return kInvalidArgument;
  *unitId = kRootUnitId;
  return kResultOk;
}

// Program data cannot be loaded through units; state goes through setState.
tresult SingleComponent::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

}  // namespace zql::vst3
