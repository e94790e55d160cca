// Saved states of models whose dendritic cells travel in the lymphatics.

#include "model/agent/dcellzere.h"
#include "model/agent/lymphaticszere.h"
#include "model/agent/mac.h"
#include "tests/model/state/transitarchivetestsupport.h"

using namespace savedstatetest;

TEST_F(TransitArchiveTest, CellsInTheLymphaticsReadBackInOrderWithTheirExitTimes)
{
  auto sim = emptyModel(SIDE);
  YbGrid& grid = sim->getCurrentGrid();
  // The two cells differ in state, so a queue read back in the wrong order would not pass.
  DCellZere* first =
      new DCellZere(-5, Pos2D(1, 2), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid);
  DCellZere* second =
      new DCellZere(-9, Pos2D(4, 0), Mac::MAC_INFECTED, 2.0, false, false, ModelSwitches{}, 0, 0, 0, grid);
  // A cell entering at time 3 is due at 3 + travel, and the second, entering at 7, is due four
  // later.
  sim->getLymphatics()->addAgent(first, 3);
  sim->getLymphatics()->addAgent(second, 7);
  const int travel = sim->getLymphatics()->getTravelTime();

  const std::string text = saveText(*sim);
  auto loaded = emptyModel(SIDE);
  loadText(*loaded, text);
  const auto& queue = loaded->getLymphatics()->getAgents();
  ASSERT_EQ(queue.size(), 2u);
  const int expectedExit[] = {3 + travel, 7 + travel};
  // The originals are read again after the load, so sim has to stay alive until the comparisons
  // are done.
  const DCellZere* expectedCell[] = {first, second};
  for (std::size_t i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    const DCellZere* cell = dynamic_cast<const DCellZere*>(queue[i].first);
    // Everything below dereferences the cell, so a wrong class has to stop the test here.
    ASSERT_NE(cell, nullptr);
    // Equal content at a different address shows that the loaded model has its own cells and does
    // not point into the saved one.
    EXPECT_NE(cell, expectedCell[i]);
    EXPECT_EQ(cell->getID(), expectedCell[i]->getID());
    EXPECT_EQ(cell->getState(), expectedCell[i]->getState());
    EXPECT_EQ(cell->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE),
              expectedCell[i]->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE));
    EXPECT_EQ(queue[i].second, expectedExit[i]);
  }
  EXPECT_EQ(loaded->getLymphatics()->getTravelTime(), travel);
  // The second save has to come before the exits below, which empty the queue.
  EXPECT_EQ(saveText(*loaded), text);
  // The loaded queue releases its cells when they are due.
  EXPECT_EQ(loaded->getLymphatics()->exitAgents(3 + travel, loaded->getStats()), 1);
  // The call before this one returned 1, not 2, so it left the second cell waiting for its own
  // time.
  EXPECT_EQ(loaded->getLymphatics()->exitAgents(7 + travel, loaded->getStats()), 1);
  EXPECT_TRUE(loaded->getLymphatics()->empty());
}
