/*
 * Checks which compartments three granuloma measures count, on a 6 x 6 model with a caseation
 * limit of 10 killings and a density threshold of 0.5. The membership tests change the killings,
 * bacteria or agent at one compartment and read the result back as letters. The recount test lets
 * an extent walk the whole model and store its count, which then stays until the next recount. The
 * last test needs no model and looks at fresh extents and their clones.
 */
#include "model/engine/areacelldensityextent.h"
#include "model/engine/mtbextent.h"
#include "model/engine/tcellextent.h"
#include "model/engine/ybsimulation.h"
#include "model/params/zereparam.h"
#include "statstestsupport.h"
#include "tests/model/agent/testagents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using testagents::TestAgent;
using testagents::TestMac;

namespace
{
class GranulomaExtentTest : public statstest::StatsParamsTest
{
protected:
  void SetUp() override
  {
    statstest::StatsParamsTest::SetUp();
    ZereParam::getInstance()->Core_nrKillingsCaseation = 10;
    sim.reset(new YbSimulation(Pos2D(6, 6), 4, false, false, false, false, false, 10, 10, 10));
    sim->setAreaThresholdCellDensity(0.5);
  }

  YbGrid& grid() { return sim->getCurrentGrid(); }
  void setExtBacteria(const Pos2D& q, double active, double dead)
  {
    delete grid().getExtMtb(q);
    grid().setExtMtb(q, new testagents::CountGroup(active, dead));
  }
  // Membership of q by the three measures, as "A", "M", "T" letters.
  std::string memberships(const Pos2D& q) const
  {
    // Letters are appended in the fixed order A, M, T, so membership by several measures has one
    // spelling, such as "AM".
    std::string in;
    if (AreaCellDensityExtent("a").isInGranuloma(q, *sim))
      in += "A";
    if (MtbExtent("m").isInGranuloma(q, *sim))
      in += "M";
    if (TcellExtent("t").isInGranuloma(q, *sim))
      in += "T";
    return in;
  }

  std::unique_ptr<YbSimulation> sim;
  // Away from every edge: its neighbourhood, x 1 to 3 and y 2 to 4, lies wholly inside the grid,
  // which the count of 9 below relies on.
  const Pos2D p{2, 3};
};

TEST_F(GranulomaExtentTest, MembershipByMeasure)
{
  EXPECT_EQ(memberships(p), "") << "empty tissue";

  // Ten killings reach the limit from SetUp. They stay for the rest of the test, so the bacteria
  // cases below keep their "A".
  grid().setIndexedValue(YbGrid::N_KILLINGS, p, 10.0);
  EXPECT_EQ(memberships(p), "A") << "caseum without cells or bacteria";
  setExtBacteria(p, 0.0, 4.0);
  EXPECT_EQ(memberships(p), "A") << "dead bacteria only";
  setExtBacteria(p, 2.0, 0.0);
  EXPECT_EQ(memberships(p), "AM") << "caseum with active bacteria";
}

TEST_F(GranulomaExtentTest, CellsByKindAndState)
{
  struct Case
  {
    AgentType type;
    int state;
    std::string expected;
  };
  // No row expects "A", because a single cell gives a density of 1/9, below the threshold of 0.5.
  const std::vector<Case> cases = {
    {AgentType::Treg, 0, ""},  {AgentType::Tgam, 0, "T"}, {AgentType::Tcyt, 0, "T"},
    {AgentType::Mac, 0, ""},   {AgentType::Mac, 1, "M"},  {AgentType::Mac, 2, "M"},
    {AgentType::Mac, 3, ""},   {AgentType::Fibroblast, 0, ""},
  };
  for (const Case& c : cases)
  {
    std::unique_ptr<testagents::Probe<Agent>> cell;
    std::unique_ptr<TestMac> mac;
    Agent* agent = nullptr;
    if (c.type == AgentType::Mac)
    {
      mac.reset(new TestMac(p));
      mac->state = c.state;
      agent = mac.get();
    }
    else
    {
      cell.reset(new TestAgent(c.type, p));
      agent = cell.get();
    }
    grid().setAgent(p, 0, agent);
    EXPECT_EQ(memberships(p), c.expected) << static_cast<int>(c.type) << " in state " << c.state;
    // The cell dies at the end of this pass, so its slot is emptied first; the grid would
    // otherwise keep a dangling pointer into the next case.
    grid().setAgent(p, 0, nullptr);
  }
}

TEST_F(GranulomaExtentTest, RecountUsesTheDensityThreshold)
{
  TestAgent treg(AgentType::Treg, p);
  grid().setAgent(p, 0, &treg);
  AreaCellDensityExtent area("AreaCellDensity");
  area.defineCompartmentCount(*sim);
  EXPECT_EQ(area.getCompartmentCount(), 0) << "1/9 is below 0.5";
  // Exactly the density that one cell gives, so a compartment whose density equals the threshold
  // must count.
  sim->setAreaThresholdCellDensity(1 / 9.0);
  area.defineCompartmentCount(*sim);
  EXPECT_EQ(area.getCompartmentCount(), 9) << "the Moore neighbourhood of the cell";

  std::unique_ptr<GranulomaExtent> copy(area.clone());
  EXPECT_NE(dynamic_cast<AreaCellDensityExtent*>(copy.get()), nullptr);
  EXPECT_EQ(copy->getName(), "AreaCellDensity");
  EXPECT_EQ(copy->getCompartmentCount(), 9);
  grid().setAgent(p, 0, nullptr);
  EXPECT_EQ(copy->getCompartmentCount(), 9) << "a clone keeps its count until recounted";
  copy->defineCompartmentCount(*sim);
  EXPECT_EQ(copy->getCompartmentCount(), 0);
}

TEST_F(GranulomaExtentTest, DefaultConstructionAndClones)
{
  const std::vector<std::unique_ptr<GranulomaExtent>> extents = [] {
    std::vector<std::unique_ptr<GranulomaExtent>> v;
    v.emplace_back(new AreaCellDensityExtent());
    v.emplace_back(new MtbExtent());
    v.emplace_back(new TcellExtent());
    return v;
  }();
  for (const auto& e : extents)
  {
    EXPECT_EQ(e->getName(), "");
    EXPECT_EQ(e->getCompartmentCount(), 0);
    // A count other than the default 0 shows that the clone copies it rather than starting afresh.
    e->setCompartmentCount(4);
    std::unique_ptr<GranulomaExtent> copy(e->clone());
    EXPECT_EQ(typeid(*copy), typeid(*e));
    EXPECT_EQ(copy->getCompartmentCount(), 4);
  }
}
}  // namespace
