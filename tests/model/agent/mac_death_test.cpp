/*
 * Checks how a macrophage dies and what its death releases. kill and cleanKill make the cell dead
 * at once, whereas apoptosis sets the next state and leaves the current one until updateState
 * commits it. The fixture swaps the cell's bacteria for a FakeGroup that notes the calls it gets
 * and hands back a preset dispersed amount, so the tests can see the fraction asked for.
 */
#include "model/agent/mac.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <memory>

using mactest::FakeGroup;
using mactest::MacProbe;

namespace
{
class MacDeathTest : public mactest::MacTest
{
protected:
  MacDeathTest() : m(mac(Pos2D(2, 2), Mac::MAC_INFECTED, 1.0)), group(new FakeGroup(30.0, 2.0)) { m->setGroup(group); }

  std::unique_ptr<MacProbe> m;
  FakeGroup* group;
};
}  // namespace

TEST_F(MacDeathTest, KillReleasesAFractionAndReportsWholeBacteria)
{
  // The group hands back 12.7, but the expected report is 12.0: the fractional bacterium is
  // dropped.
  group->dispersed = 12.7;
  EXPECT_EQ(m->kill(sim->stepContext(), grid(), 0.5, false), 12.0);
  EXPECT_EQ(group->lastFraction, 0.5);
  EXPECT_TRUE(m->isDead());
  EXPECT_TRUE(m->isDeadNext());
}

TEST_F(MacDeathTest, ApoptosisMarksTheNextStateOnly)
{
  group->dispersed = 15.0;
  EXPECT_EQ(m->apoptosis(sim->stepContext(), grid(), false), 15.0);
  EXPECT_EQ(group->lastFraction, 0.5);
  EXPECT_EQ(m->nextState, Mac::MAC_DEAD);
  EXPECT_EQ(m->state, Mac::MAC_INFECTED) << "the caller counts the killing, which kills";

  std::unique_ptr<MacProbe> empty = mac(Pos2D(1, 1));
  FakeGroup* none = new FakeGroup(0.0, 0.0);
  empty->setGroup(none);
  EXPECT_EQ(empty->apoptosis(sim->stepContext(), grid(), false), 0.0);
  EXPECT_EQ(none->callList(), "") << "nothing to disperse";
}

TEST_F(MacDeathTest, CleanKillKillsEveryBacteriumInside)
{
  EXPECT_EQ(m->cleanKill(), 30.0);
  EXPECT_EQ(group->count[0], 0.0);
  EXPECT_EQ(group->callList(), "killAll");
  EXPECT_TRUE(m->isDead());
}

TEST_F(MacDeathTest, DrugsAreSpreadOnlyWhenActive)
{
  AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(5, 5));
  grid().getAntibioticSimulationGridList().push_back(drug);
  sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  // Made after the drug is registered in both grids, so the cell already has an entry at index 0.
  std::unique_ptr<MacProbe> a = mac(Pos2D(2, 2));
  a->getAbxConcentrationList()[0]->setConcentration(9.0);
  a->kill(sim->stepContext(), grid(), 1.0, false);
  EXPECT_EQ(a->getAbxConcentrationList()[0]->getConcentration(), 9.0);

  std::unique_ptr<MacProbe> b = mac(Pos2D(2, 2));
  b->getAbxConcentrationList()[0]->setConcentration(9.0);
  b->apoptosis(sim->stepContext(), grid(), true);
  EXPECT_EQ(b->getAbxConcentrationList()[0]->getConcentration(), 0.0);
  // The held 9.0 is split over the 3 x 3 block around (2, 2), and its corner (3, 3) gets 9 / 9 =
  // 1.0.
  EXPECT_EQ(drug->getCurrentGrid()->getFreeConcentration(Pos2D(3, 3)), 1.0);
}

TEST_F(MacDeathTest, UpdateStateCommitsTheNextState)
{
  m->nextState = Mac::MAC_CINFECTED;
  m->updateState();
  EXPECT_EQ(m->getState(), Mac::MAC_CINFECTED);
  m->kill();
  EXPECT_EQ(m->getState(), Mac::MAC_DEAD);
  EXPECT_EQ(m->getNextState(), Mac::MAC_DEAD);
}
