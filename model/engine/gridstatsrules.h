#ifndef YB_MODEL_ENGINE_GRIDSTATSRULES_H
#define YB_MODEL_ENGINE_GRIDSTATSRULES_H

#include "model/agentbase/agent.h"
#include "model/core/edition.h"
#include "model/params/zereparam.h"

#include <cstddef>

class AntibioticGrid;
class Stats;
class YbGrid;
class YbSimulation;

// What both editions' grid walks of the statistics ask of an agent and of
// the time step (model/engine/ybsimulation_stats.cpp and the editions' own
// walks beside it), and what each edition counts in its own way.
namespace gridstatsrules
{
// Defined by each edition (ybsimulation_stats.cpp of simulator/engine/ and
// legacy/engine/). The monocytes of a state in the record, now and over the
// run: the macrophages, and the simulator's dendritic cells too.
int monocyteCount(const Stats& stats, int state);
int monocyteTotal(const Stats& stats, int state);
// Adds the molecules the record totals only in the simulator (TGF-beta, collagen) at p.
void addOwnMolecules(Stats& stats, const YbGrid& grid, const Pos2D& p);
// The total drug at p (plain index i): free and caseum-bound, and in the
// simulator the epithelium-bound form added to that.
double totalDrugAt(const AntibioticGrid& grid, const Pos2D& p, std::size_t i);
// The drug grids of the cells other than the macrophages (the simulator's dendritic cells).
void updateOwnCellDrugGrids(YbSimulation& sim);

// What a Tgam or a Tcyt adds to the PET-hot score of its compartment: the
// legacy edition weighs a T cell twice. A constant, for the grid walk asks
// it of every agent.
constexpr int TCELL_PET_HOT_SCORE = YB_EDITION_TOKEN(3, 6);

inline bool isMonocyte(const Agent& agent)
{
  return agent.getAgentType() == AgentType::Mac;
}

inline bool isTcell(const Agent& agent)
{
  const AgentType t = agent.getAgentType();
  return t == AgentType::Tgam || t == AgentType::Tcyt || t == AgentType::Treg;
}

// The exposure windows restart every interval, counted from the start of
// dosing: whether this step starts one, and whether it ends one.
inline void exposureWindow(int time, bool drugExposure, bool& starts, bool& ends)
{
  const int interval = _PARAM(Drugs_drugConcentrationStatInterval);
  const int dosageStart = _PARAM(Drugs_dosageStartTime);
  starts = drugExposure && interval > 0 && (time - dosageStart) % interval == 0;
  ends = drugExposure && interval > 0 && (time + 1 - dosageStart) % interval == 0;
}
}  // namespace gridstatsrules

#endif
