/*
 * Recounts a compartment by walking its slots and asking the agents found there for type, state
 * and size, then compares that tally with the grid's answers. The checks are non-fatal
 * expectations, so one call can report several disagreements. expectAgreeEverywhere repeats this
 * for the whole grid and adds the check of holdsDelivery, which has no position. The label ends up
 * in the failure messages, so a caller that checks after several changes can tell which one broke
 * the agreement.
 */
#ifndef YB_TESTS_MODEL_GRID_SLOTQUERIES_H
#define YB_TESTS_MODEL_GRID_SLOTQUERIES_H

// The grid answers its slot queries from what it keeps beside the slots;
// this asks the agents themselves and compares, for every compartment.

#include "model/agent/mac.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <string>

namespace slotqueries
{
inline bool isTcell(AgentType t)
{
  return t == AgentType::Tgam || t == AgentType::Tcyt || t == AgentType::Treg;
}

// The cells other than T cells: macrophages and, in the simulator, fibroblasts.
inline bool isBigCell(AgentType t)
{
#if YB_LEGACY
  return t == AgentType::Mac;
#else
  return t == AgentType::Mac || t == AgentType::Fibroblast;
#endif
}

inline bool isCell(AgentType t)
{
  return isTcell(t) || isBigCell(t);
}

// getCellCounts' answer as text, or its error.
inline std::string cellCounts(const YbGrid& grid, const Pos2D& p)
{
  int M = 0, T = 0, P = 0;
  // An agent type that getCellCounts cannot class makes it throw, and the error text then becomes
  // the answer. One macrophage and two T cells read "1 2 0".
  const std::string error = errorOf([&] { grid.getCellCounts(p, M, T, P); });
  return error != "<no error>" ? error : std::to_string(M) + " " + std::to_string(T) + " " + std::to_string(P);
}

inline void expectAgree(const YbGrid& grid, const Pos2D& p, const std::string& label)
{
  const int slots = static_cast<int>(grid.getMaxAgents());
  // The array sizes cover type values 0 to 7 and states 0 to 9; a new agent type beyond that needs
  // larger arrays and loops.
  int tcells = 0, cells = 0, byType[8] = {}, macsByState[10] = {}, M = 0, T = 0, P = 0;
  bool big = false, odd = false;
  const Agent* firstMac = nullptr;
  for (int k = 0; k < slots; ++k)
  {
    const Agent* a = grid.getAgent(p, k);
    // Asked before the null check, so an empty slot must deny all eight types.
    for (int t = 0; t < 8; ++t)
      EXPECT_EQ(grid.slotHolds(p, k, AgentType(t)), a && a->getAgentType() == AgentType(t)) << label << " slot " << k;
    if (!a)
      continue;
    const AgentType t = a->getAgentType();
    ++byType[int(t)];
    tcells += isTcell(t);
    cells += isCell(t);
    big = big || a->isBig();
    M += isBigCell(t);
    T += isTcell(t);
    P += t == AgentType::Delivery;
    // An agent that is neither cell nor particle, such as a bacterium, makes getCellCounts fail
    // for the whole compartment.
    odd = odd || !(isCell(t) || t == AgentType::Delivery);
    // The bounds keep the state a valid index into macsByState.
    if (t == AgentType::Mac && a->getState() >= 0 && a->getState() < 10)
    {
      ++macsByState[a->getState()];
      // With several macrophages, the one in the lowest slot is expected from getMac.
      firstMac = firstMac ? firstMac : a;
    }
  }
  // hasTcell is compared with a count, not a flag: two T cells must give 2.
  EXPECT_EQ(grid.hasTcell(p), tcells) << label;
  EXPECT_EQ(grid.getNumberofCells(p), cells) << label;
  EXPECT_EQ(grid.hasAgentBig(p), big) << label;
  const MtbGroup* ext = grid.getExtMtb(p);
  // Particles and inactive bacteria alone do not make a compartment occupied.
  EXPECT_EQ(grid.isOccupied(p),
            grid.isCaseated(p) || (ext && ext->getCount(MtbStateDef::MTB_ACTIVE) > 0.0) || cells > 0)
      << label;
  EXPECT_EQ(static_cast<const Agent*>(grid.getMac(p)), firstMac) << label;
  for (int t = 0; t < 8; ++t)
    EXPECT_EQ(grid.hasAgentType(AgentType(t), p), byType[t]) << label << " type " << t;
  for (int s = 0; s < 10; ++s)
    EXPECT_EQ(grid.hasAgentType(AgentType::Mac, s, p), macsByState[s]) << label << " state " << s;
  EXPECT_EQ(cellCounts(grid, p), odd ? std::string("Invalid Type of Agent - canMoveMac")
                                     : std::to_string(M) + " " + std::to_string(T) + " " + std::to_string(P))
      << label;
}

// Every compartment of the grid, and whether it holds any particle.
inline void expectAgreeEverywhere(const YbGrid& grid, const std::string& label)
{
  const Pos2D& dim = grid.getRange();
  bool particles = false;
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      expectAgree(grid, Pos2D(x, y), label + " at " + Pos2D(x, y).toStr());
      for (int k = 0; k < static_cast<int>(grid.getMaxAgents()); ++k)
      {
        const Agent* a = grid.getAgent(Pos2D(x, y), k);
        particles = particles || (a && a->getAgentType() == AgentType::Delivery);
      }
    }
  EXPECT_EQ(grid.holdsDelivery(), particles) << label;
}
}  // namespace slotqueries

#endif
