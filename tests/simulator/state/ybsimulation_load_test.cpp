/*
 * Checks that loading rebuilds the fibroblast list by scanning the grid, so its order follows
 * position and not creation.
 */
#include "model/agent/fibroblast.h"
#include "tests/model/state/ybsimulationloadtestsupport.h"

#include <vector>

using namespace savedstatetest;

TEST_F(LoadTest, TheFibroblastListIsRebuiltFromTheCurrentGridsSlots)
{
  auto sim = emptyModel(6);
  Fibroblast* late = sim->createFibroblast(Pos2D(3, 1), 0, Fibroblast::FIB_ACTIVE);
  sim->createFibroblast(Pos2D(0, 4), 0, Fibroblast::FIB_MYO);
  Fibroblast* twice = sim->createFibroblast(Pos2D(0, 2), 0, Fibroblast::FIB_ACTIVE);
  ASSERT_TRUE(late && twice);
  // One cell now fills two slots of its compartment, yet it must be listed once.
  sim->getCurrentGrid().setAgent(Pos2D(0, 2), 1, twice);
  auto loaded = emptyModel(6);
  loadText(*loaded, saveText(*sim));
  std::vector<Pos2D> order;
  for (const Fibroblast* f : loaded->getFibroblastList())
    order.push_back(f->getPosition());
  // Creation order was (3, 1), (0, 4), (0, 2); the scan goes by row, then column.
  EXPECT_EQ(order, (std::vector<Pos2D>{Pos2D(0, 2), Pos2D(0, 4), Pos2D(3, 1)}));
  EXPECT_EQ(loaded->getFibroblastList()[0], loaded->getCurrentGrid().getAgent(Pos2D(0, 2), 1));
}
