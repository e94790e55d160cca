#include "model/stats/occupiedneighbourcounts.h"

#include "model/engine/simulationextentview.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/areacelldensityextent.h"
#include "tests/model/engine/simulationtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testagents::CountGroup;
using testagents::TestAgent;

namespace
{
class OccupiedNeighbourCountsTest : public SimulationTest
{
protected:
  // Cells, caseum, active and inactive extracellular bacteria and a particle
  // (no cell) scattered over sim, corners and edges included.
  void populate(YbSimulation& sim)
  {
    YbGrid& grid = sim.getCurrentGrid();
    const Pos2D& dim = grid.getRange();
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
      {
        const Pos2D p(x, y);
        switch ((3 * x + 7 * y) % 6)
        {
          case 0:
            owned.emplace_back(new TestAgent(AgentType::Tgam, p));
            grid.setAgent(p, 1, owned.back().get());
            break;
          case 1: grid.setIndexedValue(YbGrid::N_KILLINGS, p, 10.0); break;
          case 2:
          case 3:
          {
            delete grid.getExtMtb(p);
            MtbGroup* group = new CountGroup((3 * x + 7 * y) % 6 == 2 ? 0.5 : 0.0, 2.0);
            grid.setExtMtb(p, group);
            sim.getNextGrid().setExtMtb(p, group);
            break;
          }
          case 4:
            owned.emplace_back(new TestAgent(AgentType::Delivery, p));
            grid.setAgent(p, 0, owned.back().get());
            break;
          default: break;
        }
      }
  }

  std::vector<std::unique_ptr<Agent>> owned;
};
}  // namespace

TEST_F(OccupiedNeighbourCountsTest, EveryCountIsTheGridsOwn)
{
  OccupiedNeighbourCounts counts;  // reused across the sizes
  for (const Pos2D& dim : {Pos2D(1, 1), Pos2D(2, 3), Pos2D(1, 4), Pos2D(6, 5), Pos2D(9, 9)})
  {
    std::unique_ptr<YbSimulation> sim = model(dim);
    populate(*sim);
    const YbGrid& grid = sim->getCurrentGrid();
    counts.recount(SimulationExtentView(*sim));
    ASSERT_EQ(counts.getRange(), dim);
    int occupied = 0;
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
      {
        const Pos2D p(x, y);
        occupied += grid.getOccupiedNeighborCount(p);
        EXPECT_EQ(counts.at(p), grid.getOccupiedNeighborCount(p)) << p << " of " << dim;
        EXPECT_EQ(counts.density(p), grid.getCellDensity(p)) << p << " of " << dim;
      }
    EXPECT_GT(occupied, 0) << dim;
    owned.clear();
  }
}

TEST_F(OccupiedNeighbourCountsTest, TheAreaExtentKeepsItsCountsForTheStepOnly)
{
  std::unique_ptr<YbSimulation> sim = model(Pos2D(9, 9));
  populate(*sim);
  sim->setAreaThresholdCellDensity(5.0 / 9.0);
  AreaCellDensityExtent& area = *sim->getStats().getAreaCellDensityExtent();
  EXPECT_EQ(area.getCounts(SimulationExtentView(*sim)), nullptr);

  area.defineCompartmentCount(SimulationExtentView(*sim));
  int expected = 0;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y)
      expected += area.isInGranuloma(Pos2D(x, y), SimulationExtentView(*sim));
  EXPECT_EQ(area.getCompartmentCount(), expected);
  EXPECT_GT(expected, 0);
  EXPECT_LT(expected, 81);
  ASSERT_NE(area.getCounts(SimulationExtentView(*sim)), nullptr);

  // Not for another step, another grid or a copy.
  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  EXPECT_EQ(copy->getStats().getAreaCellDensityExtent()->getCounts(SimulationExtentView(*copy)), nullptr);
  EXPECT_EQ(area.getCounts(SimulationExtentView(*copy)), nullptr);
  sim->setTime(sim->getTime() + 1);
  EXPECT_EQ(area.getCounts(SimulationExtentView(*sim)), nullptr);
}
