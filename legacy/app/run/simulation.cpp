#include "app/run/simulation.h"

#include "legacy/app/startup/mtbstatof.h"
#include "model/engine/ybsimulation.h"

#include <memory>

void Simulation::buildCopies(const Pos2D& dim, int maxAgents, const ModelSwitches& built,
                             const StatsSampleCounts& samples)
{
  // The counts are checked here, once; each copy keeps its own copy of the record.
  const MtbStat mtbStat = mtbStatOf(samples, built.useFba, built.mtbAsAgents);
  std::unique_ptr<YbSimulation> model(new YbSimulation(dim, maxAgents, built, mtbStat));
  _pDisplaySimulation = new YbSimulation(dim, maxAgents, built, mtbStat);
  _pModelSimulation = model.release();
}
