/*
 * Recounts a scattered model at several grid sizes and compares every compartment's count and
 * density with the grid's own answer.
 */
#include "model/stats/occupiedneighbourcounts.h"

#include "model/engine/simulationextentview.h"
#include "model/engine/ybsimulation.h"
#include "tests/model/engine/occupiedneighbourcountstestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST_F(OccupiedNeighbourCountsTest, EveryCountIsTheGridsOwn)
{
  // Going from 2 x 3 to 1 x 4 shrinks it from six compartments to four, so stale counts would
  // show.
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
    // Guards against agreement on zeros alone; (0, 0) gets a cell at every size.
    EXPECT_GT(occupied, 0) << dim;
    owned.clear();
  }
}
