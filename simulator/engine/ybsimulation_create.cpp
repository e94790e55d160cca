// The simulator's step context, which also hands out the dendritic cells,
// the fibroblasts, their birth queue and the lymphatics, and the creators of
// those two kinds.

#include "model/engine/ybsimulation.h"

StepContext YbSimulation::stepContext()
{
  return StepContext{getCurrentGrid(),
                     _stats,
                     _time,
                     _switches,
                     stepSwitches(),
                     _agents.macs,
                     _agents.tgams,
                     _agents.tcyts,
                     _agents.tregs,
                     _tgamListNew,
                     _tcytListNew,
                     _tregListNew,
                     _proliferationMap,
                     _deliveryListQueue,
                     _switches.fibroblastProliferationBegun,
                     _agents.dcells,
                     _agents.fibroblasts,
                     _fibroblastListNew,
                     _pLymphatics};
}

DCellZere* YbSimulation::createDCellZere(const Pos2D& pos, int birthTime, int state)
{
  return stepContext().createDCellZere(pos, birthTime, state);
}

Fibroblast* YbSimulation::createFibroblast(const Pos2D& pos, int birthTime, int state)
{
  return stepContext().createFibroblast(pos, birthTime, state);
}
