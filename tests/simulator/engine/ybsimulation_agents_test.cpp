// The bookkeeping of the step for cells that leave the lung: a dendritic
// cell that went into the lymphatics leaves its list but not its owner.

#include "model/engine/ybsimulation.h"

#include "model/agent/dcellzere.h"
#include "model/agent/lymphaticszere.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class DepartureTest : public mactest::MacTest
{
protected:
  mactest::DCellProbe* addDCell(const Pos2D& p)
  {
    auto* dc = new mactest::DCellProbe(0, p, Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid());
    sim->getDcellList().push_back(dc);
    grid().addAgent(dc, p);
    return dc;
  }
};
}  // namespace

TEST_F(DepartureTest, AnExitedCellStaysAliveAndIsNoDeath)
{
  for (bool dead : {false, true})
  {
    sim.reset(new YbSimulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 0, 0));
    const Pos2D here(2, 2);
    mactest::DCellProbe* gone = addDCell(here);
    mactest::DCellProbe* stays = addDCell(Pos2D(3, 1));
    sim->setTime(40);
    gone->exit(sim->stepContext());
    sim->getLymphatics()->addAgent(gone, sim->getTime());
    if (dead)
      gone->kill();  // also dead: still the lymphatics' to destroy

    sim->updateStates();
    EXPECT_EQ(sim->getDcellList(), std::vector<DCellZere*>{stays}) << "dead " << dead;
    ASSERT_EQ(sim->getLymphatics()->size(), 1u) << "dead " << dead;
    EXPECT_EQ(sim->getLymphatics()->getAgents().front().first, gone) << "dead " << dead;
    EXPECT_TRUE(gone->getExitedZere()) << "alive: still readable";
    EXPECT_EQ(grid().getNDeaths(here), 0) << "dead " << dead;
    EXPECT_EQ(grid().getAgent(here, 0), nullptr) << "dead " << dead;
    EXPECT_EQ(grid().getAgent(Pos2D(3, 1), 0), stays) << "dead " << dead;
    // It leaves the lymphatics once, deleted there.
    const int due = 40 + sim->getLymphatics()->getTravelTime();
    EXPECT_EQ(sim->getLymphatics()->exitAgents(due, stats()), 1) << "dead " << dead;
    EXPECT_EQ(stats().getDCellExitedLymphatics(), 1) << "dead " << dead;
  }
}

TEST_F(DepartureTest, RemovalKeepsTheOthersInTheirOrder)
{
  sim.reset(new YbSimulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 0, 0));
  sim->setTime(40);
  std::vector<mactest::DCellProbe*> cells;
  for (int i = 0; i < 6; ++i)
    cells.push_back(addDCell(Pos2D(i % 5, i / 5 + 1)));
  cells[1]->kill();
  cells[3]->exit(sim->stepContext());
  sim->getLymphatics()->addAgent(cells[3], sim->getTime());
  cells[4]->kill();

  sim->updateStates();
  EXPECT_EQ(sim->getDcellList(), (std::vector<DCellZere*>{cells[0], cells[2], cells[5]}));
  for (int i : {1, 4})
  {
    EXPECT_EQ(grid().getNDeaths(Pos2D(i % 5, i / 5 + 1)), 1) << i;
    EXPECT_EQ(grid().getAgent(Pos2D(i % 5, i / 5 + 1), 0), nullptr) << i;
  }
  EXPECT_EQ(grid().getNDeaths(Pos2D(3, 1)), 0) << "the exited cell is no death";
}
