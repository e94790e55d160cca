#ifndef YB_MODEL_ENGINE_YBSIMULATION_H
#define YB_MODEL_ENGINE_YBSIMULATION_H

#include "model/agent/tgfbrdynamicsmethod.h"
#include "model/core/pos2d.h"
#include "model/engine/stats.h"
#include "model/grid/ybsimulationgrid.h"

#include <map>
#include <vector>

class Fibroblast;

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
  YbSimulationGrid& getGrid() { return _grid; }
  Stats& getStats() { return _stats; }

  TgfbrDynamicsMethod getTgfbrDynamics() const { return _tgfbrDynamics; }
  void setTgfbrDynamics(TgfbrDynamicsMethod m) { _tgfbrDynamics = m; }
  // Daughters of this step, waiting to be placed (not owned here).
  std::vector<Fibroblast*>& getFibroblastListNew() { return _fibroblastListNew; }
  // Slots claimed by this step's daughters.
  std::map<Pos2D, int>& getProliferationMap() { return _proliferationMap; }
  bool getFibroblastProliferationBegun() const { return _fibroblastProliferationBegun; }
  void setFibroblastProliferationBegun(bool b) { _fibroblastProliferationBegun = b; }

private:
  int _time;
  YbSimulationGrid _grid;
  std::vector<Fibroblast*> _fibroblastListNew;
  std::map<Pos2D, int> _proliferationMap;
  TgfbrDynamicsMethod _tgfbrDynamics = TGFB_NONE;
  bool _ddtsDynamics;
  bool _fibroblastProliferationBegun = false;
  Stats _stats;
};

#endif
