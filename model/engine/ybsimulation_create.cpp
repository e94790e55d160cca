// The step context this model hands to its cells, its recruitment strategy,
// its vascular object and its grid's caseation, and the creators, which are
// the context's.

#include "model/engine/ybsimulation.h"

StepContext YbSimulation::stepContext()
{
#if YB_LEGACY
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
                     _statsPrevious,
                     _mtbStat};
#else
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
#endif
}

Mac* YbSimulation::createMac(const Pos2D& pos, int birthTime, int state, int intMtb)
{
  return stepContext().createMac(pos, birthTime, state, intMtb);
}

#if !YB_LEGACY
DCellZere* YbSimulation::createDCellZere(const Pos2D& pos, int birthTime, int state)
{
  return stepContext().createDCellZere(pos, birthTime, state);
}

Fibroblast* YbSimulation::createFibroblast(const Pos2D& pos, int birthTime, int state)
{
  return stepContext().createFibroblast(pos, birthTime, state);
}
#endif

Tgam* YbSimulation::createTgam(const Pos2D& pos, int birthTime, bool cognate)
{
  return stepContext().createTgam(pos, birthTime, cognate);
}

Treg* YbSimulation::createTreg(const Pos2D& pos, int birthTime)
{
  return stepContext().createTreg(pos, birthTime);
}

Tcyt* YbSimulation::createTcyt(const Pos2D& pos, int birthTime, bool cognate)
{
  return stepContext().createTcyt(pos, birthTime, cognate);
}
