// A copy of the model is deep and keeps every cell in its slots, the
// fibroblasts and the lymphatics included.

#include "model/engine/ybsimulation.h"

#include "model/agent/fibroblast.h"
#include "model/agent/lymphaticszere.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/vascular/vascular.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/engine/simulationtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using testagents::TestMac;

// The source mixes cells in grid slots with one that is only in a list, and the checks compare
// pointers: each clone must differ from its source cell, and the grids of the copy must hold
// exactly the clones found in its lists.
TEST_F(SimulationTest, CloneIsDeepAndSlotted)
{
  std::unique_ptr<YbSimulation> sim = model();
  TestMac* first = addMac(*sim, Pos2D(1, 2), 1);
  TestMac* unslotted = new TestMac(Pos2D(3, 3));
  // This macrophage is pushed to the list but given no grid slot, so a clone that found its cells
  // only by walking the grid would lose it.
  sim->getMacList().push_back(unslotted);
  Fibroblast* fib = addFibroblast(*sim, Pos2D(4, 0));
  Tgam* tgam = new Tgam(0, Pos2D(2, 4), Tgam::TGAM_ACTIVE, true, true);
  Treg* treg = new Treg(0, Pos2D(2, 4), Treg::TREG_ACTIVE);
  Tcyt* tcyt = new Tcyt(0, Pos2D(0, 1), Tcyt::TCYT_ACTIVE, true, true);
  sim->getTgamList().push_back(tgam);
  sim->getTregList().push_back(treg);
  sim->getTcytList().push_back(tcyt);
  // Two cells share compartment (2, 4), in slots 1 and 0, so the copy has to keep the slot as well
  // as the position.
  sim->getCurrentGrid().setAgent(Pos2D(2, 4), 1, tgam);
  sim->getCurrentGrid().setAgent(Pos2D(2, 4), 0, treg);
  sim->getCurrentGrid().setAgent(Pos2D(0, 1), 1, tcyt);
  sim->setTime(77);
  sim->setTnfrDynamics(true);

  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  ASSERT_EQ(copy->getMacList().size(), 2u);
  ASSERT_EQ(copy->getFibroblastList().size(), 1u);
  ASSERT_EQ(copy->getTgamList().size(), 1u);
  ASSERT_EQ(copy->getTregList().size(), 1u);
  ASSERT_EQ(copy->getTcytList().size(), 1u);
  const Agent* ctgam = copy->getTgamList()[0];
  const Agent* ctreg = copy->getTregList()[0];
  const Agent* ctcyt = copy->getTcytList()[0];
  EXPECT_NE(ctgam, tgam);
  EXPECT_NE(ctreg, treg);
  EXPECT_NE(ctcyt, tcyt);
  Mac* c0 = copy->getMacList()[0];
  Mac* c1 = copy->getMacList()[1];
  Fibroblast* cf = copy->getFibroblastList()[0];
  EXPECT_NE(c0, first);
  EXPECT_NE(c1, unslotted);
  EXPECT_NE(cf, fib);
  // The position shows that the list order is kept: the second entry is the clone of the unslotted
  // macrophage.
  EXPECT_EQ(c1->getPosition(), Pos2D(3, 3));
  EXPECT_EQ(copy->getTime(), 77);
  EXPECT_TRUE(copy->getTnfrDynamics());

  // Both grids of the copy hold the clones, in the source's slots; the
  // unslotted macrophage has none.
  for (const YbGrid* grid : {&copy->getCurrentGrid(), &copy->getNextGrid()})
  {
    EXPECT_EQ(grid->getAgent(Pos2D(1, 2), 1), c0);
    EXPECT_EQ(grid->getAgent(Pos2D(1, 2), 0), nullptr);
    EXPECT_EQ(grid->getAgent(Pos2D(4, 0), 0), cf);
    EXPECT_EQ(grid->getAgent(Pos2D(2, 4), 1), ctgam);
    EXPECT_EQ(grid->getAgent(Pos2D(2, 4), 0), ctreg);
    EXPECT_EQ(grid->getAgent(Pos2D(0, 1), 1), ctcyt);
    // Comparing the whole set also catches a stray agent in any slot the single checks above do
    // not look at, such as c1 or a cell of the source.
    EXPECT_EQ(slotted(*grid), (std::set<const Agent*>{c0, cf, ctgam, ctreg, ctcyt}));
  }

  // Owned objects are the copy's own.
  EXPECT_NE(copy->getDiffusion(), sim->getDiffusion());
  EXPECT_NE(copy->getVascular(), sim->getVascular());
  EXPECT_NE(copy->getLymphatics(), sim->getLymphatics());
  EXPECT_NE(copy->getCurrentGrid().getExtMtb(Pos2D(0, 0)), sim->getCurrentGrid().getExtMtb(Pos2D(0, 0)));

  // The copy outlives the model.
  sim.reset();
  // This reads through the cell after its source is destroyed, so a pointer still shared with the
  // source would dangle here.
  EXPECT_EQ(copy->getCurrentGrid().getAgent(Pos2D(1, 2), 1)->getPosition(), Pos2D(1, 2));
}
