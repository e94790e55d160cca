/*
 * Checks how a macrophage takes up drug delivery particles, holds them, copies them when cloned
 * and disperses them again. Uptake runs from a search of the neighbourhood through random draws to
 * a copy held by the cell, while the original leaves the grid and is marked as internal. Dispersal
 * goes the other way: particles are put on the simulation's delivery queue with a position, and a
 * queued particle already claims its slot. Several tests compare the global generator with a copy
 * taken earlier, so the number and kind of draws are part of what is fixed here.
 */
#include "model/agent/mac.h"

#include "model/agent/delivery.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using mactest::MacProbe;
using testagents::TestAgent;

namespace
{
class MacDeliveryTest : public mactest::MacTest
{
protected:
  // These values keep the uptake probability easy to work out by hand: the charge term is 1 / 1,
  // the ligand term is 0 and the size term is e^-1. Tests that need another probability change a
  // single scale or the uptake rate.
  MacDeliveryTest()
  {
    Params& p = *ZereParam::getInstance();
    p.DDTS_particleSize = 1.0;
    p.DDTS_particleSizeDev = 0.0;
    p.DDTS_particleCharge = 1;
    p.DDTS_targetingLigand = 0.0;
    p.DDTS_releaseType = 1;
    p.DDTS_numDis = 1;
    p.DDTS_degCutOff = 0.0;
    p.DDTS_probMoveToMac = 0.5;
    p.DDTS_ligandKD = 1e-9;
    p.DDTS_Mac_uptakeRate = 0.5;
    p.DDTS_Mac_chargeMaxScale = 1.0;
    p.DDTS_Mac_receptorTotal = 0.0;
    p.DDTS_Mac_ligandUptakeRate = 0.0;
    p.DDTS_Mac_sizeUptakeShape = 1.0;
    p.DDTS_Mac_sizeUptakeScale = 1.0;
    p.DDTS_Mac_sizeMaxScale = 1.0;
  }

  // The fixture owns the particle and the grid gets a plain pointer, so a test may remove it from
  // the grid or let a cell take it up without deleting it.
  Delivery* particle(const Pos2D& p)
  {
    particles.emplace_back(new Delivery(0, p, Delivery::DELIVERY_EXT, grid()));
    grid().addAgent(particles.back().get(), p);
    return particles.back().get();
  }
  // Makes a resting cell that holds n particles from the start and does not place it on the grid;
  // tests that need it to fill a slot add it themselves.
  std::unique_ptr<MacProbe> holding(const Pos2D& p, int n)
  {
    return std::unique_ptr<MacProbe>(
        new MacProbe(0, p, Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, n, 0, grid()));
  }

  std::vector<std::unique_ptr<Delivery>> particles;
};

// A 3 x 3 model whose every compartment but the centre holds two T cells.
class MacDispersalTest : public MacDeliveryTest
{
protected:
  MacDispersalTest()
  {
    // Replaces the simulation made by the base fixture, so grid() must be called after this line
    // to reach the small model.
    sim = editionbuild::simulation(Pos2D(3, 3), 2, ModelSwitches{}, 10, 0, 0);
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y)
        if (!(x == 1 && y == 1))
          for (int k = 0; k < 2; ++k)
          {
            cells.emplace_back(new TestAgent(AgentType::Tgam, Pos2D(x, y)));
            // k is the slot index: both slots of a border compartment are taken, which leaves the
            // centre as the one place with room.
            grid().setAgent(Pos2D(x, y), k, cells.back().get());
          }
  }
  ~MacDispersalTest() override
  {
    // Dispersed particles are still owned by nobody but the queue when a test ends, so they are
    // deleted here and the queue is emptied to leave no dangling pointers.
    for (Delivery* d : sim->getDeliveryListQueue())
      delete d;
    sim->getDeliveryListQueue().clear();
  }
  std::vector<std::unique_ptr<TestAgent>> cells;
};
}  // namespace

TEST_F(MacDeliveryTest, UptakeProbability)
{
  Delivery* d = particle(Pos2D(1, 1));
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 2));
  // Charge 1 over scale 1; no ligand; size term k / lambda x^0 e^-1 with x = 1.
  EXPECT_DOUBLE_EQ(m->probUptake(d), 0.5 * (1.0 + std::exp(-1.0)) / 3.0);

  // The charge term becomes 1 / (1/3) = 3, and with e^-1 the sum is about 3.37. Divided by 3 that
  // would exceed 1, so the result is capped at the uptake rate of 0.5.
  ZereParam::getInstance()->DDTS_Mac_chargeMaxScale = 1.0 / 3.0;
  EXPECT_EQ(m->probUptake(d), 0.5) << "terms summing to 3 or more: exactly the uptake rate";
  ZereParam::getInstance()->DDTS_Mac_uptakeRate = 0.0;
  EXPECT_EQ(m->probUptake(d), 0.0);
}

TEST_F(MacDeliveryTest, SearchAndAttemptDraws)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 2));
  placed(m);
  Pos2D where;
  Delivery* which = nullptr;
  EXPECT_FALSE(m->canUptakeDelivery(grid(), where, which));

  Delivery* own = particle(Pos2D(2, 2));
  // A copy of the generator works as a snapshot: if the two are still equal after the call,
  // nothing was drawn.
  Rand expected = g_Rand;
  EXPECT_TRUE(m->canUptakeDelivery(grid(), where, which));
  EXPECT_TRUE(g_Rand == expected) << "one candidate, one particle: no draw";
  EXPECT_EQ(where, Pos2D(2, 2)) << "the own compartment counts";
  EXPECT_EQ(which, own);

  // With the cell's own compartment emptied, the candidates are (1, 1) and (3, 3) with two
  // particles each, so both the compartment and the particle need a draw.
  grid().removeAgent(own);
  particle(Pos2D(1, 1));
  particle(Pos2D(1, 1));
  particle(Pos2D(3, 3));
  particle(Pos2D(3, 3));
  ZereParam::getInstance()->DDTS_Mac_uptakeRate = 0.0;
  // Replays the expected draws on the copy: one integer for each choice between two, then the real
  // that is held against the probability. Skipping the real when the probability is 0 would shift
  // every later random number of a run.
  expected = g_Rand;
  expected.getInt(0, 1);
  expected.getInt(0, 1);
  expected.getReal();
  m->attemptDeliveryUptake(grid());
  EXPECT_TRUE(g_Rand == expected) << "two integers and one real, even with p = 0";
  EXPECT_TRUE(m->getIntDelivery().empty());
}

TEST_F(MacDeliveryTest, FullCellTakesNoMore)
{
  std::unique_ptr<MacProbe> m = holding(Pos2D(2, 2), 2);
  particle(Pos2D(2, 3));
  Pos2D where;
  Delivery* which = nullptr;
  const Rand expected = g_Rand;
  EXPECT_FALSE(m->canUptakeDelivery(grid(), where, which));
  EXPECT_TRUE(g_Rand == expected) << "holding _maxAgents particles: no draw";
}

TEST_F(MacDeliveryTest, UptakeCopiesTheParticleIn)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 2));
  placed(m);
  Delivery* d = particle(Pos2D(2, 3));
  ZereParam::getInstance()->DDTS_Mac_chargeMaxScale = 1.0 / 3.0;
  // With the terms capped and a rate of 1 the probability is 1, so the uptake does not depend on
  // the seed.
  ZereParam::getInstance()->DDTS_Mac_uptakeRate = 1.0;
  m->attemptDeliveryUptake(grid());
  ASSERT_EQ(m->getIntDelivery().size(), 1u);
  Delivery* copy = m->getIntDelivery()[0];
  EXPECT_NE(copy, d);
  EXPECT_EQ(grid().getAgent(Pos2D(2, 3), 0), nullptr) << "the original leaves its slot";
  EXPECT_EQ(d->getNextState(), Delivery::DELIVERY_INT) << "and the simulation deletes it once internal";
  // The copy still has its old state here, because uptake sets the next state and the cell's
  // updateState commits it for the particles it holds.
  EXPECT_EQ(copy->getState(), Delivery::DELIVERY_EXT);
  m->updateState();
  EXPECT_EQ(copy->getState(), Delivery::DELIVERY_INT) << "internal after the cell's update";
  EXPECT_EQ(copy->getPosition(), Pos2D(2, 2));
}

TEST_F(MacDeliveryTest, HeldParticlesAreCountedAndPruned)
{
  std::unique_ptr<MacProbe> m = holding(Pos2D(1, 1), 3);
  m->updateStatistics(stats());
  // The first statistic counts the three particles, the second counts the one resting cell that
  // holds them.
  EXPECT_EQ(stats().getNrOfAgents(static_cast<int>(AgentType::Delivery)), 3);
  EXPECT_EQ(stats().getMacIntDelivery(Mac::MAC_RESTING), 1);

  // Marks the next state alone; updateState has to commit it before it prunes, or the dead
  // particle would stay for another step.
  m->getIntDelivery()[1]->setNextState(Delivery::DELIVERY_DEAD);
  m->updateState();
  EXPECT_EQ(m->getIntDelivery().size(), 2u) << "the dead one is deleted";
}

TEST_F(MacDeliveryTest, CloneWithParticlesAndADrugSharesNothing)
{
  AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(5, 5));
  grid().getAntibioticSimulationGridList().push_back(drug);
  sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  std::unique_ptr<MacProbe> m = holding(Pos2D(1, 1), 2);
  m->getAbxConcentrationList()[0]->setConcentration(0.75);
  std::unique_ptr<Agent> copy(m->clone());
  const MacProbe& c = static_cast<const MacProbe&>(*copy);
  ASSERT_EQ(c.getIntDelivery().size(), 2u);
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(c.getIntDelivery()[i], m->getIntDelivery()[i]);
  ASSERT_EQ(c.getAbxConcentrationList().size(), 1u);
  EXPECT_NE(c.getAbxConcentrationList()[0], m->getAbxConcentrationList()[0]);
  EXPECT_EQ(c.getAbxConcentrationList()[0]->getConcentration(), 0.75);
  EXPECT_NE(c.getIntMtb(), m->getIntMtb());
  // The source is destroyed before the last reads, so storage shared with the copy would show up
  // here.
  m.reset();
  EXPECT_EQ(c.getAbxConcentrationList()[0]->getConcentration(), 0.75) << "the copy outlives its source";
  EXPECT_EQ(c.getIntDelivery()[1]->getState(), Delivery::DELIVERY_INT);
}

TEST_F(MacDeliveryTest, UnknownReleaseTypeWithAParticle)
{
  // The cell holds a particle because the release type matters when there is something to release.
  std::unique_ptr<MacProbe> m = holding(Pos2D(1, 1), 1);
  ZereParam::getInstance()->DDTS_releaseType = 4;
  EXPECT_EQ(errorOf([&] { m->secrete(grid(), StepSwitches{}, 1.0); }),
            "Invalid Delivery Release Type - Macrophage Secrete");
}

TEST_F(MacDeliveryTest, DispersalIntoAnEmptyNeighbourhood)
{
  std::unique_ptr<MacProbe> m = holding(Pos2D(2, 2), 2);
  // Output is captured because a search that has to widen its radius reports it; an empty text
  // shows that the first ring was enough.
  testing::internal::CaptureStdout();
  m->disperseDelivery(sim->stepContext());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no radius beyond 1";
  EXPECT_TRUE(m->getIntDelivery().empty());
  std::vector<Delivery*>& queue = sim->getDeliveryListQueue();
  ASSERT_EQ(queue.size(), 2u);
  for (Delivery* d : queue)
  {
    EXPECT_EQ(d->getState(), Delivery::DELIVERY_EXT);
    EXPECT_EQ(d->getNextState(), Delivery::DELIVERY_EXT) << "not taken for an internal particle and deleted";
    EXPECT_LE(std::abs(d->getPosition().x - 2), 1);
    EXPECT_LE(std::abs(d->getPosition().y - 2), 1);
    // The test takes over the queued particles, so it deletes each one and then clears the queue.
    delete d;
  }
  queue.clear();
}

TEST_F(MacDispersalTest, PromisesCountAgainstTheRoomLeft)
{
  std::unique_ptr<MacProbe> m = holding(Pos2D(1, 1), 1);
  // On the grid the cell itself fills one of the centre's two slots, which leaves one for its
  // particle.
  grid().addAgent(m.get(), Pos2D(1, 1));
  m->disperseDelivery(sim->stepContext());
  ASSERT_EQ(sim->getDeliveryListQueue().size(), 1u);
  EXPECT_EQ(sim->getDeliveryListQueue()[0]->getPosition(), Pos2D(1, 1)) << "the one slot left";

  // This second cell is not placed on the grid. The slot it would need looks empty there, and only
  // the particle waiting in the queue shows that it is taken.
  std::unique_ptr<MacProbe> two = holding(Pos2D(1, 1), 1);
  EXPECT_EQ(errorOf([&] { two->disperseDelivery(sim->stepContext()); }),
            "Mac::disperseDelivery -- There is no space ANYWHERE to add drug delivery particles")
      << "the slot is already promised";
  // The grid holds a plain pointer, so the cell is taken off before its unique_ptr deletes it.
  grid().removeAgent(m.get());
}
