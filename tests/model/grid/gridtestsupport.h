#ifndef YB_TESTS_MODEL_GRID_GRIDTESTSUPPORT_H
#define YB_TESTS_MODEL_GRID_GRIDTESTSUPPORT_H

#include "model/agent/agent.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <gtest/gtest.h>

#include <set>

// Sets every parameter that building and initialising a grid reads, so that
// no test depends on what another suite left in the shared singleton.
class GridParamsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Params* p = ZereParam::getInstance(Pos2D(100, 100));
    p->Core_nrKillingsCaseation = 3;
    p->Fba_O2_bloodConcentration = 1.5e-4;
    p->Fba_Extra_initialGlucose = 2.0;
    p->Fba_Extra_initialTag = 3.0;
    p->Fba_Intra_initialGlucose = 0.25;
    p->Fba_Intra_initialTag = 0.5;
    p->Mtb_Numbers_growthRateExtMtbMin = 0.1;
    p->Mtb_Numbers_growthRateExtMtbMax = 0.3;
    p->Mtb_Numbers_growthRateExtMtb = 0.2;
    p->Mtb_Agents_initialReserve = 0.0;
    p->DDTS_maxAgentsPerCell = 4;
    p->Core_nrSources = 0;
    p->Core_sourceBorderSize = 0;
  }

  Params& params() { return *ZereParam::getInstance(); }
};

// An agent of a given type that does nothing; it only stands in a slot.
class SlotAgent : public Agent
{
public:
  explicit SlotAgent(AgentType type) : _type(type) {}

  void move(YbGrid&, int) override {}
  void secrete(YbGrid&, bool, bool, bool, bool, bool, TgfbrDynamicsMethod, bool, bool, double) override {}
  void computeNextState(YbSimulation&) override {}
  void updateState() override {}
  void updateStatistics(Stats&) const override {}
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  void kill() override {}
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return false; }
  bool isDeadNext() override { return false; }
  void print() const override {}
  AgentType getAgentType() const override { return _type; }
  int getState() const override { return 0; }
  Agent* clone() const override { return new SlotAgent(*this); }

private:
  AgentType _type;
};

// The grid never frees its bacteria groups (its owner does); tests that use a
// bare grid free them through this, once per set of shared groups.
inline void freeGroups(YbGrid& grid)
{
  std::set<MtbGroup*> seen;
  const Pos2D dim = grid.getRange();
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      MtbGroup* g = grid.getExtMtb(Pos2D(x, y));
      if (g && seen.insert(g).second)
        delete g;
      grid.setExtMtb(Pos2D(x, y), nullptr);
    }
}

// Frees a bare grid's groups when it goes out of scope (declare it after the grid).
class GroupsOwner
{
public:
  explicit GroupsOwner(YbGrid& grid) : _grid(grid) {}
  ~GroupsOwner() { freeGroups(_grid); }
  GroupsOwner(const GroupsOwner&) = delete;
  GroupsOwner& operator=(const GroupsOwner&) = delete;

private:
  YbGrid& _grid;
};

#endif
