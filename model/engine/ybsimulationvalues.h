#ifndef YB_MODEL_ENGINE_YBSIMULATIONVALUES_H
#define YB_MODEL_ENGINE_YBSIMULATIONVALUES_H

#include "model/agentbase/modelswitches.h"
#include "model/core/edition.h"
#include "model/core/pos2d.h"
#include "model/engine/heldvalue.h"

#include <map>
#include <vector>

class Delivery;
class Fibroblast;
class MtbStat;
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
  int _time = 0;
  // Cells born in a step, placed at its end.
  std::vector<Delivery*> _deliveryListQueue;
  std::vector<Tgam*> _tgamListNew;
  std::vector<Tcyt*> _tcytListNew;
  std::vector<Treg*> _tregListNew;
  std::map<Pos2D, int> _proliferationMap;
  double _areaThresholdTNF = 0.5;
  double _areaThresholdCellDensity = 0.5;
  ModelSwitches _switches;

#if YB_LEGACY
  // Defined in the legacy wing, where MtbStat is whole.
  YbSimulationValues(const ModelSwitches& switches, const MtbStat& mtbStat);

  // How this model's statistics bin the bacteria (a load builds the model it
  // reads into with it).
  HeldValue<MtbStat> _mtbStat;
#else
  YbSimulationValues(const ModelSwitches& switches, int growthRateSamples, int biomassSamples, int reserveSamples)
    : _switches(switches),
      _growthRateSamples(growthRateSamples),
      _biomassSamples(biomassSamples),
      _reserveSamples(reserveSamples)
  {
  }

  std::vector<Fibroblast*> _fibroblastListNew;
  // The sample counts this model was built with (a load builds the model it
  // reads into with them).
  int _growthRateSamples;
  int _biomassSamples;
  int _reserveSamples;
#endif
};

#endif
