#include "model/stats/granulomaextent.h"

#include "model/engine/simulationextentview.h"
#include "model/engine/ybsimulation.h"
#include "tests/model/engine/simulationtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testagents::CountGroup;
using testagents::TestAgent;
using testagents::TestMac;

namespace
{
// The three measures of a 9 x 9 model, each compartment of interest set up
// far from the others, so that none reaches the cell-density threshold
// unless a case builds a dense block on purpose.
class ExtentTest : public SimulationTest
{
protected:
  ExtentTest() : sim(model(Pos2D(9, 9))) {}

  YbGrid& grid() { return sim->getCurrentGrid(); }
  const std::vector<GranulomaExtent*>& extents() const { return sim->getStats().getGranulomaExtent(); }

  // Which of AreaCellDensity, Mtb, Tcell hold at p.
  std::string membership(const Pos2D& p) const
  {
    std::string in;
    for (const GranulomaExtent* extent : extents())
      in += extent->isInGranuloma(p, SimulationExtentView(*sim)) ? "1" : "0";
    return in;
  }

  void setGroup(const Pos2D& p, double active)
  {
    delete grid().getExtMtb(p);
    MtbGroup* group = new CountGroup(active, 0.0);
    grid().setExtMtb(p, group);
    sim->getNextGrid().setExtMtb(p, group);
  }

  Agent* place(Agent* agent, const Pos2D& p, int k)
  {
    owned.emplace_back(agent);
    grid().setAgent(p, k, agent);
    return agent;
  }

  TestMac* mac(const Pos2D& p, int state)
  {
    TestMac* m = new TestMac(p);
    m->state = m->nextState = state;
    place(m, p, 0);
    return m;
  }

  std::unique_ptr<YbSimulation> sim;
  std::vector<std::unique_ptr<Agent>> owned;
};
}  // namespace

TEST_F(ExtentTest, NamesAndOrder)
{
  ASSERT_EQ(extents().size(), 3u);
  EXPECT_EQ(extents()[0]->getName(), "AreaCellDensity");
  EXPECT_EQ(extents()[1]->getName(), "Mtb");
  EXPECT_EQ(extents()[2]->getName(), "Tcell");
}

TEST_F(ExtentTest, MembershipRules)
{
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y)
      setGroup(Pos2D(x, y), 0.0);

  const Pos2D caseated(1, 1), caseatedWithMtb(1, 4), trapped(1, 7), treg(4, 1), active(4, 4), infected(4, 7),
      chronic(7, 1), tgam(7, 4), tcyt(7, 7);
  grid().setIndexedValue(YbGrid::N_KILLINGS, caseated, 10.0);
  grid().setIndexedValue(YbGrid::N_KILLINGS, caseatedWithMtb, 12.0);
  setGroup(caseatedWithMtb, 3.0);
  grid().setIndexedValue(YbGrid::TRAPPED_CASEATION, trapped, 1.0);
  place(new TestAgent(AgentType::Treg, treg), treg, 0);
  mac(active, Mac::MAC_ACTIVE);
  mac(infected, Mac::MAC_INFECTED);
  mac(chronic, Mac::MAC_CINFECTED);
  place(new TestAgent(AgentType::Tgam, tgam), tgam, 0);
  place(new TestAgent(AgentType::Tcyt, tcyt), tcyt, 0);

  EXPECT_EQ(membership(caseated), "100");
  EXPECT_EQ(membership(caseatedWithMtb), "110");
  EXPECT_EQ(membership(trapped), "100");
  EXPECT_EQ(membership(treg), "000");
  EXPECT_EQ(membership(active), "000");
  EXPECT_EQ(membership(infected), "010");
  EXPECT_EQ(membership(chronic), "010");
  EXPECT_EQ(membership(tgam), "001");
  EXPECT_EQ(membership(tcyt), "001");

  // Extracellular bacteria alone put a compartment in the bacteria measure.
  setGroup(Pos2D(0, 4), 0.5);
  EXPECT_EQ(membership(Pos2D(0, 4)), "010");
}

TEST_F(ExtentTest, DensityThresholdAndRecount)
{
  // Five occupied compartments of the block around (4, 4): 5/9 >= 0.5;
  // around each of the other four, four of nine are occupied.
  const Pos2D cells[] = {{3, 4}, {4, 3}, {4, 4}, {4, 5}, {5, 4}};
  for (const Pos2D& p : cells)
    place(new TestAgent(AgentType::Treg, p), p, 0);
  EXPECT_EQ(membership(Pos2D(4, 4)), "100");
  EXPECT_EQ(membership(Pos2D(3, 4)), "000");
  sim->setAreaThresholdCellDensity(4.0 / 9.0);
  EXPECT_EQ(membership(Pos2D(3, 4)), "100");
  sim->setAreaThresholdCellDensity(0.5);

  for (GranulomaExtent* extent : extents())
    extent->defineCompartmentCount(SimulationExtentView(*sim));
  // (4, 4) alone; (3, 4), (4, 3), (4, 5), (5, 4) each see 4 of 9.
  EXPECT_EQ(extents()[0]->getCompartmentCount(), 1);
  EXPECT_EQ(extents()[1]->getCompartmentCount(), 0);
  EXPECT_EQ(extents()[2]->getCompartmentCount(), 0);

  // A copy keeps the count until it is recounted.
  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  EXPECT_EQ(copy->getStats().getGranulomaExtent()[0]->getCompartmentCount(), 1);
  EXPECT_NE(copy->getStats().getGranulomaExtent()[0], extents()[0]);
}
