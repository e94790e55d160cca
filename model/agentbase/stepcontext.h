#ifndef YB_MODEL_AGENTBASE_STEPCONTEXT_H
#define YB_MODEL_AGENTBASE_STEPCONTEXT_H

#include "model/agentbase/modelswitches.h"
#include "model/agentbase/stepswitches.h"
#include "model/core/edition.h"
#include "model/core/pos2d.h"

#include <map>
#include <vector>

class DCellZere;
class Delivery;
class Fibroblast;
class LymphaticsZere;
class Mac;
class MtbStat;
class Stats;
class Tcyt;
class Tgam;
class Treg;
class YbGrid;

// What a phase of one agent step hands to the cells, the recruitment
// strategy, the vascular object and the caseation in place of the whole
// model: the current grid, the statistics, the time step, the run's and the
// step's switches, the agent lists, the birth queues and the creators. The
// legacy edition has no dendritic cells, fibroblasts or lymphatics.
//
// The model hands one out for a phase (YbSimulation::stepContext): it refers
// to the model's own members and holds the time and the step's switches as
// they were then, so it is not kept past the phase. A const context still
// changes the model through its references: it fixes what a callee may
// reach, not what it may change.
struct StepContext
{
  // The grid every agent operation is given, and the step's statistics.
  YbGrid& grid;
  Stats& stats;
  int time;
  const ModelSwitches& switches;
  StepSwitches stepSwitches;

  // The listed agents; the model owns every one.
  std::vector<Mac*>& macs;
  std::vector<Tgam*>& tgams;
  std::vector<Tcyt*>& tcyts;
  std::vector<Treg*>& tregs;

  // Birth queues, emptied within the step: the daughters that the model
  // lists and places after the next states, with the compartments' slots
  // they have claimed, and the particles that dying macrophages release,
  // listed and placed at the state update.
  std::vector<Tgam*>& newTgams;
  std::vector<Tcyt*>& newTcyts;
  std::vector<Treg*>& newTregs;
  std::map<Pos2D, int>& proliferationSlots;  // same type as Agent::ProliferationMap
  std::vector<Delivery*>& deliveryQueue;

  // Create, list and place one cell at pos, at the context's time, and
  // count it in the statistics; they throw "Attempt to add ... which has no
  // room." when the compartment refuses it, the cell then staying listed.
  // state is the class's State value.
  Mac* createMac(const Pos2D& pos, int birthTime, int state, int intMtb) const;
  // T cells entering at a source: state Active, Tgam and Tcyt with their
  // producer flags from cognate.
  Tgam* createTgam(const Pos2D& pos, int birthTime, bool cognate) const;
  Treg* createTreg(const Pos2D& pos, int birthTime) const;
  Tcyt* createTcyt(const Pos2D& pos, int birthTime, bool cognate) const;
  // Counts the bacteria of a macrophage createMac made in the statistics.
  void countNewMacBacteria(const Mac& mac) const;

#if YB_LEGACY
  // The record as the previous step left it (the lymph-node recruitment
  // reads its exposed macrophages), and how the step's bacteria are binned.
  const Stats& previousStats;
  const MtbStat& mtbStat;
#else
  // The latch a dividing fibroblast sets (the same value as in switches).
  bool& fibroblastProliferationBegun;
  std::vector<DCellZere*>& dcells;
  std::vector<Fibroblast*>& fibroblasts;
  std::vector<Fibroblast*>& newFibroblasts;
  // Where stimulated dendritic cells go (null: nowhere, a model without one).
  LymphaticsZere* lymphatics;

  DCellZere* createDCellZere(const Pos2D& pos, int birthTime, int state) const;
  Fibroblast* createFibroblast(const Pos2D& pos, int birthTime, int state) const;
#endif
};

#endif
