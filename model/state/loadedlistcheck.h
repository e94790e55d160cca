#ifndef YB_MODEL_STATE_LOADEDLISTCHECK_H
#define YB_MODEL_STATE_LOADEDLISTCHECK_H

#include "model/agent/mac.h"
#include "model/core/pos2d.h"
#include "model/state/statecheck.h"

#include <cstddef>
#include <string>
#include <unordered_set>

class YbSimulation;

// The checks of a loaded model's agent lists: the model's own check
// (ybsimulation_savedstate.cpp) and each edition's lists beside it.
namespace loadedlistcheck
{
// The agents listed so far.
typedef std::unordered_set<const Agent*> AgentSet;

inline void requireOnGrid(const std::string& what, const Pos2D& p, const Pos2D& dim)
{
  statecheck::requireRange(what + " x", p.x, 0, dim.x - 1);
  statecheck::requireRange(what + " y", p.y, 0, dim.y - 1);
}

inline void requireStates(const std::string& what, int state, int nextState, int count)
{
  statecheck::requireRange(what + " state", state, 0, count - 1);
  statecheck::requireRange(what + " nextState", nextState, 0, count - 1);
}

// Every entry of a list: present, listed once, on the grid, its states in range.
template <class List, class CheckStates>
void checkList(const char* name, const List& list, const Pos2D& dim, AgentSet& listed, CheckStates checkStates)
{
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    const std::string what = std::string(name) + " entry " + std::to_string(i);
    if (!list[i])
      throw InvalidSavedState(what + " is empty");
    if (!listed.insert(list[i]).second)
      throw InvalidSavedState(what + " is listed twice");
    requireOnGrid(what + " position", list[i]->getPosition(), dim);
    checkStates(*list[i], what);
  }
}

inline void checkMacStates(const Mac& mac, const std::string& what)
{
  requireStates(what, mac.getState(), mac.getNextState(), Mac::NSTATES);
}

// Each edition's own lists, defined in ybsimulation_savedstate.cpp of
// simulator/state/ and legacy/state/: those checked after the macrophages
// (the simulator's dendritic cells) and after the T cells (its fibroblasts).
void checkOwnListsAfterMacs(const YbSimulation& sim, const Pos2D& dim, AgentSet& listed);
void checkOwnListsAfterTcells(const YbSimulation& sim, const Pos2D& dim, AgentSet& listed);
}  // namespace loadedlistcheck

#endif
