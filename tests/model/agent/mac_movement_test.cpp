/*
 * Checks when and where a macrophage moves, how it reads its Moore neighbourhood, and how it
 * handles the drug it holds. A move first has to fall on a step of the cell's period, then draws a
 * destination by attractant, then has to be admitted there and find a free slot. The tests count
 * random draws to tell how far through this sequence a call got. The drug tests follow the cell's
 * own concentration entry through consumption, decay, dispersal to the grid and the totals built
 * from both.
 */
#include "model/agent/mac.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using mactest::FakeGroup;
using mactest::MacProbe;
using testagents::TestAgent;

namespace
{
// Steers the destination with the attractant layer, so that a test decides where the cell wants to
// go even though the choice is a random draw.
class MacMovementTest : public mactest::MacTest
{
protected:
  // Only dest attracts: the chemotactic choice (one real draw) picks it.
  void attract(const Pos2D& dest) { grid().setMacAttractant(dest, 1.0); }
  // Every compartment attracts: each choice is one real draw.
  void attractEverywhere()
  {
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        attract(Pos2D(x, y));
  }

  // The number of engine steps the call takes.
  template <class F>
  int drawsOf(F f)
  {
    // Steps a copy of the old generator forward until it equals the current one and returns the
    // number of steps. The limit of 10 keeps the loop finite, and -1 means that the two never met,
    // so it matches no expected count.
    Rand before = g_Rand;
    f();
    int n = 0;
    while (!(before == g_Rand) && n < 10)
    {
      before.getReal();
      ++n;
    }
    return g_Rand == before ? n : -1;
  }
};

// A 5 x 5 model with one drug; the macrophages made afterwards hold an entry.
class MacDrugTest : public mactest::MacTest
{
protected:
  // With a rate and a half-saturation of 1, one bacterium at concentration 1 takes 1 x 1 / (1 + 1)
  // = 0.5 per unit of time. Decay is off until a test turns it on. The drug goes into the lists of
  // both grids.
  MacDrugTest()
  {
    drug = new AntibioticSimulationGrid(Pos2D(5, 5));
    grid().getAntibioticSimulationGridList().push_back(drug);
    sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    drug->setConsumptionRate(1.0);
    drug->setConsumptionHalfSat(1.0);
    drug->setMW(1.0);
    drug->setDegRateConstInt(0.0);
  }
  AntibioticConcentration& entry(MacProbe& m) { return *m.getAbxConcentrationList()[0]; }
  AntibioticGrid& g() { return *drug->getCurrentGrid(); }

  AntibioticSimulationGrid* drug;
};
}  // namespace

TEST_F(MacMovementTest, TriesOnlyOnceEveryPeriod)
{
  ZereParam::getInstance()->Core_Mac_movementRest = 3;
  // Born at step 7 with a period of 3, the cell tries at 7, 10 and 13: the period counts from its
  // birth time and not from step 0.
  std::unique_ptr<MacProbe> m(
      new MacProbe(7, Pos2D(2, 2), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid()));
  placed(m);
  attractEverywhere();
  for (int t = 7; t <= 14; ++t)
  {
    const int expected = (t == 7 || t == 10 || t == 13) ? 1 : 0;
    EXPECT_EQ(drawsOf([&] { m->move(grid(), t); }), expected) << "step " << t;
  }

  // Step 10 was a moving step for the resting cell, so the missing draw comes from the state and
  // not from the period.
  m->state = Mac::MAC_CINFECTED;
  EXPECT_EQ(drawsOf([&] { m->move(grid(), 10); }), 0) << "a chronically infected cell never moves";
}

TEST_F(MacMovementTest, PhenotypePeriods)
{
  Params& p = *ZereParam::getInstance();
  p.Core_Mac_movementRest = 4;
  p.Core_Mac_movementAct = 2;
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 2));
  placed(m);
  attractEverywhere();
  struct Case
  {
    Mac::State state;
    double pro, anti;
    int period;
  };
  // Each pair sits on both sides of a strict threshold. M1 takes the active period when its pro
  // factor is above 0.8, and M2 when its anti factor is below 0.2; the exact values 0.8 and 0.2
  // keep the resting period.
  const Case cases[] = {
      {Mac::MAC_M1, 0.8, 0.0, 4},  {Mac::MAC_M1, 0.81, 0.5, 2},  {Mac::MAC_M2, 0.5, 0.2, 4},
      {Mac::MAC_M2, 0.5, 0.19, 2}, {Mac::MAC_M1M2, 0.5, 0.5, 4}, {Mac::MAC_M1M2, 0.9, 0.5, 2},
  };
  for (const Case& c : cases)
  {
    m->state = c.state;
    m->m1m2ScalingFactorPro = c.pro;
    m->m1m2ScalingFactorAnti = c.anti;
    // Step 2 tells the periods apart: 2 is a multiple of 2 and gives one draw, but not of 4, which
    // gives none.
    EXPECT_EQ(drawsOf([&] { m->move(grid(), 2); }), c.period == 2 ? 1 : 0) << c.state << " " << c.pro << " " << c.anti;
  }
}

TEST_F(MacMovementTest, MovesOnlyWhenAdmitted)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 2));
  placed(m);
  std::unique_ptr<MacProbe> other = mac(Pos2D(3, 3));
  placed(other);
  attract(Pos2D(3, 3));
  m->move(grid(), 0);
  EXPECT_EQ(m->getPosition(), Pos2D(2, 2)) << "a big cell there: admission 0";

  grid().getNutrients(Pos2D(1, 2))._O2 = 8.0;
  // Clears the first attractant, so that (1, 2) is again the single compartment the cell can
  // choose.
  grid().setMacAttractant(Pos2D(3, 3), 0.0);
  attract(Pos2D(1, 2));
  m->move(grid(), 0);
  EXPECT_EQ(m->getPosition(), Pos2D(1, 2));
  EXPECT_EQ(grid().getAgent(Pos2D(1, 2), 0), m.get());
  EXPECT_EQ(grid().getAgent(Pos2D(2, 2), 0), nullptr);
  // The cell's oxygen follows its new compartment, scaled by 4.85e-12 / 8e-12, so 8.0 there
  // becomes 4.85 in the cell.
  EXPECT_DOUBLE_EQ(m->getNutrients()._O2, 8.0 / 8e-12 * 4.85e-12);
}

TEST_F(MacMovementTest, DrugDeliveryModeDrawsOnlyForAPositiveAdmission)
{
  Params& p = *ZereParam::getInstance();
  p.DDTS_particleSize = 1.0;
  p.DDTS_probMoveToMac = 3.0;
  grid().setDDTSDynamics(true);
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 2));
  placed(m);
  attract(Pos2D(3, 2));
  grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(3, 2), 10.0);
  EXPECT_EQ(drawsOf([&] { m->move(grid(), 0); }), 1) << "caseated: admission 0, no second draw";

  // Two particles fill the two slots: admitted (1/3 x 3), but no slot is free.
  grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(3, 2), 0.0);
  TestAgent a(AgentType::Delivery, Pos2D(3, 2)), b(AgentType::Delivery, Pos2D(3, 2));
  grid().setAgent(Pos2D(3, 2), 0, &a);
  grid().setAgent(Pos2D(3, 2), 1, &b);
  // One draw picks the destination and one tests the admission; the refusal comes after both, when
  // no slot is found.
  EXPECT_EQ(drawsOf([&] { m->move(grid(), 0); }), 2);
  EXPECT_EQ(m->getPosition(), Pos2D(2, 2)) << "a refused placement keeps the cell where it was";
  EXPECT_EQ(grid().getAgent(Pos2D(2, 2), 0), m.get());
  // The two agents live on the stack, so the slots are cleared before the pointers dangle.
  grid().setAgent(Pos2D(3, 2), 0, nullptr);
  grid().setAgent(Pos2D(3, 2), 1, nullptr);
}

TEST_F(MacMovementTest, PeriodBelowOneIsRefused)
{
  ZereParam::getInstance()->Core_Mac_movementInf = 0;
  // The infected state selects the period set to 0 above, which is why the message names that
  // parameter.
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 2), Mac::MAC_INFECTED, 2.0);
  EXPECT_EQ(errorOf([&] { m->move(grid(), 0); }), "Mac::move: Core.Mac.movementInf is 0, it must be at least 1");
}

TEST_F(MacMovementTest, MooreBlockWrapsAtTheCorner)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(0, 0));
  // On the 5 x 5 torus (4, 4) touches (0, 0) diagonally. The sum is 2 + 3 = 5: the 7.0 dead at (1,
  // 1) are left out, and (2, 2) is two steps away.
  extGroup(Pos2D(4, 4), 2.0);
  extGroup(Pos2D(1, 1), 3.0, 7.0);
  extGroup(Pos2D(2, 2), 100.0);
  EXPECT_EQ(m->getExtMtbInMoore(grid()), 5.0) << "(4, 4) is the first neighbour; dead and far ones do not count";

  // The -7 values are markers: without a caseated neighbour the call must return false and leave
  // both outputs untouched.
  Pos2D where(-7, -7);
  int count = -7;
  EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(m->returnCasCountMoore(grid(), where, count)); }), 0);
  EXPECT_EQ(where, Pos2D(-7, -7));
  EXPECT_EQ(count, -7);
  for (const Pos2D& q : {Pos2D(4, 4), Pos2D(0, 1), Pos2D(1, 4)})
    grid().setIndexedValue(YbGrid::N_KILLINGS, q, 10.0);
  Rand expected = g_Rand;
  // Predicts the draw that picks one of the three caseated neighbours. The index counts in scan
  // order, x outermost and each axis from -1 to 1, so listed below has to keep that order.
  const int i = expected.getInt(0, 2);
  EXPECT_TRUE(m->returnCasCountMoore(grid(), where, count));
  EXPECT_TRUE(g_Rand == expected);
  const Pos2D listed[] = {Pos2D(4, 4), Pos2D(0, 1), Pos2D(1, 4)};
  EXPECT_EQ(where, listed[i]);
  EXPECT_EQ(count, 3);
}

TEST_F(MacDrugTest, ConsumptionByTheBacteriaAndDecay)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(1, 1), Mac::MAC_INFECTED, 5.0);
  entry(*m).setConcentration(1.0);
  // Five bacteria want 5 x 0.5 = 2.5 but 1.0 is there, so the uptake is limited to what the cell
  // holds and the level never turns negative.
  m->consumeDrugs(1.0);
  EXPECT_EQ(entry(*m).getConcentration(), 0.0) << "5 x 0.5 wanted, 1.0 there: exactly nothing left";

  drug->setDegRateConstInt(0.5);
  entry(*m).setConcentration(0.0);
  drug->setConsumptionHalfSat(0.0);
  m->consumeDrugs(1.0);
  EXPECT_EQ(entry(*m).getConcentration(), 0.0) << "no drug with a half-saturation of 0 is not 0 / 0";

  m->state = Mac::MAC_RESTING;  // bacteria held by a resting cell take nothing
  entry(*m).setConcentration(2.0);
  m->consumeDrugs(2.0);
  // Decay alone is left: a rate of 0.5 over a time of 2 gives the factor e^-1, so 2.0 falls to
  // about 0.74.
  EXPECT_DOUBLE_EQ(entry(*m).getConcentration(), 2.0 * std::exp(-1.0));
}

TEST_F(MacDrugTest, DispersalSpreadsANinthOverTheBlock)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(0, 0));
  entry(*m).setConcentration(9.0);
  m->disperseDrugs(grid(), false);
  EXPECT_EQ(entry(*m).getConcentration(), 9.0) << "nothing without the flag";
  m->disperseDrugs(grid(), true);
  EXPECT_EQ(entry(*m).getConcentration(), 0.0);
  // The block around (0, 0) wraps to (4, 4), and each of its nine compartments gets 9 / 9 = 1.0.
  // The padded scratch copy has to get the same amount as the free layer.
  EXPECT_EQ(g().getFreeConcentration(Pos2D(4, 4)), 1.0);
  EXPECT_EQ(g()._u_grid[g().paddedIndex(Pos2D(4, 4))], 1.0);
  EXPECT_EQ(g().getFreeConcentration(Pos2D(1, 1)), 1.0);
  EXPECT_EQ(g().getFreeConcentration(Pos2D(2, 2)), 0.0);
}

TEST_F(MacDrugTest, IntracellularAndTotalGrids)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(2, 3));
  entry(*m).setConcentration(2.0);
  g().setFreeConcentration(Pos2D(2, 3), 1.0);
  g()._casBnd_grid[g().plainIndex(Pos2D(2, 3))] = 0.5;
#if !YB_LEGACY
  g()._epithBnd_grid[g().plainIndex(Pos2D(2, 3))] = 0.25;
#endif
  m->updateIntracellularAndTotalGrids();
  const std::size_t i = 2 * 5 + 3;
  EXPECT_EQ(drug->getIntracellularGrid()[i], 2.0);
  // Free, caseum-bound and (in the simulator) epithelium-bound drug.
  const double extracellular = LEGACY_EDITION ? 1.5 : 1.75;
  // The total is a mean weighted by volume, 4.85e-12 for the cell and 8e-12 for the compartment,
  // with 1.285e-11 as their sum. With 1.75 outside it is (9.7 + 14) / 12.85, about 1.84.
  EXPECT_DOUBLE_EQ(drug->getTotalGrid()[i], (4.85e-12 * 2.0 + 8e-12 * extracellular) / 1.285e-11);
}
