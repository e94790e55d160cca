#ifndef YB_MODEL_ENGINE_YBSIMULATION_H
#define YB_MODEL_ENGINE_YBSIMULATION_H

#include "model/core/pos2d.h"
#include "model/engine/stats.h"
#include "model/grid/ybsimulationgrid.h"

// The model, as far as the agents and the grid's caseation bookkeeping use
// it: the agent time step, the grid pair, the drug-delivery switch and the
// statistics record.
class YbSimulation
{
public:
  // Builds the grid pair and centres the agents' distance measure on the
  // grid (integer halves of its size).
  YbSimulation(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba);
  YbSimulation(const YbSimulation&) = delete;
  YbSimulation& operator=(const YbSimulation&) = delete;

  int getTime() const { return _time; }
  void setTime(int time) { _time = time; }
  bool getDDTSDynamics() const { return _ddtsDynamics; }
  void setDDTSDynamics(bool on) { _ddtsDynamics = on; }

  // The grid every agent operation is given.
  YbGrid& getCurrentGrid() { return _grid.getCurrentGrid(); }
  const YbGrid& getCurrentGrid() const { return _grid.getCurrentGrid(); }
  YbSimulationGrid& getGrid() { return _grid; }
  Stats& getStats() { return _stats; }
  const Stats& getStats() const { return _stats; }
  // Cell density at or above which a compartment counts as granuloma.
  double getAreaThresholdCellDensity() const { return _areaThresholdCellDensity; }
  void setAreaThresholdCellDensity(double threshold) { _areaThresholdCellDensity = threshold; }

private:
  int _time;
  YbSimulationGrid _grid;
  bool _ddtsDynamics;
  double _areaThresholdCellDensity;
  Stats _stats;
};

#endif
