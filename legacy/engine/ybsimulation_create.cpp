// The legacy edition's step context: it also hands out the previous step's
// record and the bacteria's binning.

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
                     _statsPrevious,
                     _mtbStat};
}
