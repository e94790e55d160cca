#ifndef YB_MODEL_ENGINE_YBSIMULATIONVALUES_H
#define YB_MODEL_ENGINE_YBSIMULATIONVALUES_H

#include "model/agentbase/modelswitches.h"
#include "model/core/edition.h"
#include "model/core/pos2d.h"
#if YB_LEGACY
#include "legacy/stats/mtbstat.h"
#endif

#include <map>
#include <vector>

class Delivery;
class Fibroblast;
class Tcyt;
class Tgam;
class Treg;

// The model's values that a copy takes as they stand, by one assignment:
// time, the birth queues (empty between steps), the area thresholds, the
// switches and the sample counts the model was built with. A value added
// here is copied with no other edit; what the model owns or points into
// (agents, grids, strategies, statistics) is not here.
struct YbSimulationValues
{
#if YB_LEGACY
  YbSimulationValues(const ModelSwitches& switches, MtbStat mtbStat) : _switches(switches), _mtbStat(mtbStat) {}
#else
  YbSimulationValues(const ModelSwitches& switches, int growthRateSamples, int biomassSamples, int reserveSamples)
    : _switches(switches),
      _growthRateSamples(growthRateSamples),
      _biomassSamples(biomassSamples),
      _reserveSamples(reserveSamples)
  {
  }
#endif

  int _time = 0;
  // Cells born in a step, placed at its end.
  std::vector<Delivery*> _deliveryListQueue;
  std::vector<Tgam*> _tgamListNew;
  std::vector<Tcyt*> _tcytListNew;
  std::vector<Treg*> _tregListNew;
#if !YB_LEGACY
  std::vector<Fibroblast*> _fibroblastListNew;
#endif
  std::map<Pos2D, int> _proliferationMap;
  double _areaThresholdTNF = 0.5;
  double _areaThresholdCellDensity = 0.5;
  ModelSwitches _switches;
#if YB_LEGACY
  // How this model's statistics bin the bacteria (a load builds the model it
  // reads into with it).
  MtbStat _mtbStat;
#else
  // The sample counts this model was built with (a load builds the model it
  // reads into with them).
  int _growthRateSamples;
  int _biomassSamples;
  int _reserveSamples;
#endif
};

#endif
