// loadChunk on the carrier and on a plug-in with protected parameters, with
// its protection off and on: every cell stays within 0..1, a rejected chunk
// changes nothing, an accepted one leaves protected cells alone, and the
// chunk then built restores that state bit for bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHost.h"

namespace zqlfuzz {
namespace {

void loadInto(zql::Plugin& plugin, const std::uint8_t* data, std::size_t size) {
  const Snapshot before = Snapshot::of(plugin);
  const std::uint8_t mask = plugin.protectionMask();
  const std::int32_t answer = plugin.loadChunk(data, size);
  requireCellsValid(plugin);
  require(answer == 0 || answer == 1, "loadChunk answered neither 0 nor 1");
  const Snapshot loaded = Snapshot::of(plugin);
  if (answer == 0) {
    require(loaded == before, "a rejected chunk changed the state");
    return;
  }
  require(loaded.resetPending, "an accepted chunk did not raise resetPending");
  require(loaded.currentProgram == before.currentProgram, "a chunk changed the program");
  for (std::int32_t i = 0; i < plugin.numParameters(); ++i) {
    if (!plugin.isProtected(i, mask)) continue;
    require(loaded.cells[static_cast<std::size_t>(i)] == before.cells[static_cast<std::size_t>(i)],
            "a chunk changed a protected parameter");
  }

  const std::vector<std::uint8_t> saved = plugin.buildChunk();
  restoreDefaults(plugin);
  require(plugin.loadChunk(saved.data(), saved.size()) == 1, "a built chunk was rejected");
  require(Snapshot::of(plugin).cells == loaded.cells, "a built chunk did not restore the state");
}

}  // namespace
}  // namespace zqlfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zqlfuzz;
  static Instances instances;
  loadInto(pluginOf(instances.fresh(Kind::Carrier)), data, size);

  zql::Plugin& mpe = pluginOf(instances.fresh(Kind::Mpe));
  loadInto(mpe, data, size);
  restoreDefaults(mpe);
  mpe.setParameterPlain(zqltest::MpePlugin::kActive, 1.0f);
  mpe.setParameterPlain(zqltest::MpePlugin::kProtect, 1.0f);
  mpe.resetPending.store(false);
  loadInto(mpe, data, size);
  return 0;
}
