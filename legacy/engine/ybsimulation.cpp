// The legacy edition's construction: its statistics records are binned by
// an MtbStat the model keeps; it owns nothing the simulator's model lacks.

#include "model/engine/ybsimulation.h"

#include "legacy/stats/mtbstat.h"

YbSimulationValues::YbSimulationValues(const ModelSwitches& switches, const MtbStat& mtbStat)
  : _switches(switches),
    _mtbStat(mtbStat)
{
}

YbSimulation::YbSimulation(const Pos2D& dim, int maxAgents, const ModelSwitches& switches, MtbStat mtbStat)
  : YbSimulationValues(switches, mtbStat),
    _grid(dim, maxAgents, switches.randomizeGrowthRate, switches.mtbAsAgents, switches.useFba),
    _stats(mtbStat)
{
  setUp();
}

void YbSimulation::deleteEditionOwned() {}
