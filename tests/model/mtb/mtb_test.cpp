/*
 * Checks single bacteria: what their construction draws and stores, the fixed growth law,
 * division, starvation, copying, and growth from the metabolic lookup table. Random behaviour is
 * tested by copying g_Rand, repeating the expected draws on the copy and comparing the two
 * generators afterwards. In both forms grow() updates the bacterium and returns a daughter or
 * null, and adds the starved to a counter of the caller. The table tests at the end use a fixture
 * with a grid of its own.
 */
#include "model/mtb/mtb.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/errorof.h"
#include "tests/model/mtb/mtbtestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mtbtest;

TEST_F(MtbTest, ConstructionDrawsAndStoresTheRateMinusOne)
{
  addDrugs(2);
  Rand expected = g_Rand;
  for (int k = 0; k < 3; ++k)  // the receptor draws of every agent
    expected.getReal(-1.0, 1.0);
  Mtb fixed(5, Pos2D(-1, -1), Mtb::MTB_ACTIVE, false, 0.01, 0.03, 0.02, _grid);
  EXPECT_TRUE(g_Rand == expected);
  // With the flag false no rate is drawn; the last rate argument is stored less one, as 0.02 - 1.0
  // = -0.98.
  EXPECT_EQ(fixed.getStoredGrowthRate(), 0.02 - 1.0);
  EXPECT_EQ(fixed.getBiomass(), 1.0);
  EXPECT_EQ(fixed.getReserve(), 0.5);
  EXPECT_EQ(fixed.getAbxConcentrationList().size(), 2u);
  EXPECT_EQ(fixed.getAgentType(), AgentType::Mtb);
  EXPECT_FALSE(fixed.isDead());

  for (int k = 0; k < 3; ++k)
    expected.getReal(-1.0, 1.0);
  // With the flag true the rate is drawn between the two bounds, after the receptor draws, and the
  // argument 0.02 is not used.
  const double r = expected.getReal(0.01, 0.03);
  Mtb drawn(5, Pos2D(-1, -1), Mtb::MTB_DEAD, true, 0.01, 0.03, 0.02, _grid);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(drawn.getStoredGrowthRate(), r - 1.0);
  EXPECT_TRUE(drawn.isDead());
  EXPECT_TRUE(drawn.isDeadNext());

  // The first fixed-law step stores the parameter rate.
  double starved = 0.0;
  EXPECT_EQ(fixed.grow(0, starved, 0, 10, false, MTB_EXTRACELLULAR, 0.0), nullptr);
  // A count of 10 against a bound of 100 leaves a factor of 0.9, so the rate is 0.05 * 0.9 =
  // 0.045.
  EXPECT_EQ(fixed.getStoredGrowthRate(), 0.05 * (1.0 - 10.0 / 100.0));

  testing::internal::CaptureStdout();
  fixed.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mtb - 5 - active\n");
  // A value outside the known states must raise an error instead of printing a wrong name.
  fixed.setState(static_cast<Mtb::State>(7));
  EXPECT_EQ(errorOf([&] { fixed.print(); }), "Unknown Mtb state");
}

TEST_F(MtbTest, FixedLawUsesTheSharedCaseationRule)
{
  Mtb m(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  // The expected values are built from the same operations as the rule, because the comparisons
  // are exact and a different order of operations could change the last bit.
  const double f = 1.0 - 10.0 / 100.0;
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR, false, 0, 1, 10), 0.05 * f);
  // The fourth argument divides the rate: 1 leaves 0.05 whole and 3 gives a third of it.
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR, false, 0, 3, 10), (0.05 / 3) * f);
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR_NONREP, false, 0, 5, 10), 0.0);
  params().Mtb_Numbers_growthRateExtMtbCaseated = 0;
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR, false, 0, 0, 10), 0.05 * f);  // not a division by 0
  // Inside a macrophage: the intracellular rate, ignoring caseation and count.
  EXPECT_EQ(m.getGrowthRate(MTB_INTRACELLULAR, false, 0, 9, 1000), 0.02);
  m.setStoredGrowthRate(0.125);
  // With the second argument true the stored rate is returned, in place of the intracellular 0.02
  // checked above.
  EXPECT_EQ(m.getGrowthRate(MTB_INTRACELLULAR, true, 0, 9, 1000), 0.125);
}

TEST_F(MtbTest, DivisionAtTheThresholdAndStarvationBelowIt)
{
  // Fixes the next ID, so that the parent becomes 40 and its daughter 41.
  Agent::_nextID = 40;
  Mtb parent(3, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  parent.setStoredGrowthRate(1.0);  // biomass 1 -> 2: exactly the threshold
  double starved = 0.0;
  Rand expected = g_Rand;
  const double u = expected.getReal();  // the side, and no mutation round
  // The caller owns the daughter that grow() returns.
  std::unique_ptr<Mtb> d(parent.grow(10, starved, 0, 1, true, MTB_INTRACELLULAR, 0.9));
  ASSERT_TRUE(d);
  EXPECT_TRUE(g_Rand == expected);
  // One draw decides who gets the smaller part of the biomass of 2.0: from 0.5 upwards the parent
  // keeps 0.6 and the daughter gets 1.4, otherwise the reverse.
  const double parentShare = u >= 0.5 ? 0.3 : 0.7;
  EXPECT_EQ(parent.getBiomass(), 2.0 * parentShare);
  const double daughterShare = u >= 0.5 ? 1.0 - 0.3 : 0.3;
  EXPECT_EQ(d->getBiomass(), 2.0 * daughterShare);
  EXPECT_EQ(d->getReserve(), 0.5 * daughterShare);
  EXPECT_EQ(parent.getID(), 40u);
  EXPECT_EQ(d->getID(), 41u);
  EXPECT_EQ(Agent::_nextID, 42u);
  EXPECT_EQ(d->getParentID(), 40u);
  EXPECT_EQ(parent.getNrDivisions(), 1);
  EXPECT_EQ(d->getNrDivisions(), 0);
  EXPECT_EQ(parent.getBirthTime(), 10);
  EXPECT_EQ(d->getBirthTime(), 10);
  // The division at time 10 ends a generation begun at 3, hence 7. Both cells then count as born
  // at 10.
  EXPECT_EQ(parent.getGenerationTime(), 7);
  EXPECT_EQ(d->getGenerationTime(), 7);
  EXPECT_EQ(d->getStoredGrowthRate(), 1.0);
  EXPECT_EQ(starved, 0.0);

  // The other side of the coin: shares swap.
  bool seen[2] = {u >= 0.5, u < 0.5};
  // Divides new bacteria until both outcomes of the draw have been checked; the first entry of
  // seen stands for draws from 0.5 upwards.
  while (!(seen[0] && seen[1]))
  {
    Mtb p(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
    // Copied before divide(), so that side is the very number the division will use.
    Rand copy = g_Rand;
    const double side = copy.getReal();
    std::unique_ptr<Mtb> child(p.divide(1, MTB_EXTRACELLULAR, 0.0));
    EXPECT_EQ(p.getBiomass(), side >= 0.5 ? 0.3 : 0.7);
    EXPECT_EQ(child->getBiomass(), side >= 0.5 ? 1.0 - 0.3 : 0.3);
    seen[side >= 0.5 ? 0 : 1] = true;
  }

  // Just below the death threshold: dead now, decay clock set, one starved.
  Mtb weak(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  // The biomass of 1 falls to just under 0.25.
  weak.setStoredGrowthRate(-0.7500000000000001);
  EXPECT_EQ(weak.grow(1, starved, 0, 1, true, MTB_INTRACELLULAR, 0.0), nullptr);
  EXPECT_TRUE(weak.isDead());
  EXPECT_TRUE(weak.isDeadNext());
  EXPECT_EQ(weak.getDecayClock(), 7);
  EXPECT_EQ(starved, 1.0);
}

TEST_F(MtbTest, CloneCopiesTheDrugEntries)
{
  addDrugs(2);
  Mtb m(4, Pos2D(1, 2), Mtb::MTB_ACTIVE, _grid);
  m.getAbxConcentrationList()[1]->setConcentration(0.75);
  const Rand before = g_Rand;
  std::unique_ptr<Mtb> c(m.clone());
  // Construction draws receptor values, but a clone takes over the existing ones and must leave
  // the generator alone.
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(c->getID(), m.getID());
  ASSERT_EQ(c->getAbxConcentrationList().size(), 2u);
  EXPECT_NE(c->getAbxConcentrationList()[1], m.getAbxConcentrationList()[1]);
  EXPECT_EQ(c->getAbxConcentrationList()[1]->getConcentration(), 0.75);
  // The clone has its own concentration entries, but they refer to the same drug grid.
  EXPECT_EQ(c->getAbxConcentrationList()[1]->getAbxgrid(), _drugs[1].get());
  m.getAbxConcentrationList()[0]->setConcentration(0.5);
  EXPECT_EQ(c->getAbxConcentrationList()[0]->getConcentration(), 0.0);

  Mtb other(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  // deepCopy puts new pointers into the target's list and does not delete the former ones, so they
  // are kept here and freed afterwards.
  std::vector<AntibioticConcentration*> old = other.getAbxConcentrationList();
  m.deepCopy(&other);
  for (AntibioticConcentration* e : old)
    delete e;
  EXPECT_EQ(other.getAbxConcentrationList()[0]->getConcentration(), 0.5);
}

#include "model/mtb/nutrients.h"
#include "tests/model/mtb/mtbfbatestsupport.h"

namespace
{
class MtbMetabolicTest : public mtbfbatest::MtbFbaTest
{
protected:
  MtbMetabolicTest() : _grid(Pos2D(3, 3), 2, false, false, true), _owner(_grid)
  {
    params().Mtb_Agents_initialBiomass = 1.0;
    params().Mtb_Agents_divisionThreshold = 2.0;
    // Below the starting reserve of 0.5, so that the very first step reaches the cap.
    params().Mtb_Agents_maxReserve = 0.25;
    loadSmallMetabolism();
  }
  // Declared before _owner, which refers to it: members are destroyed in reverse order, so the
  // owner goes while the grid still exists.
  YbGrid _grid;
  GroupsOwner _owner;
};
}  // namespace

TEST_F(MtbMetabolicTest, GrowthFromTheTable)
{
  // In a compartment: growth minus degradation, reserve capped at the
  // maximum (production then stored as 0, TAG uptake cut by the excess).
  Mtb m(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  Nutrients n(8000.0, 8000.0, 8000.0);
  // Looked up before the step, because grow() lowers the nutrients and changes the reserve that
  // the lookup depends on.
  const MtbFba::FbaQuantityItem q = MtbFba::quantityLookup(n, 0.5, true, 8e-12);
  const double deg = MtbFba::calculateActualDegRateBiomass(8000.0, 8e-12);
  double starved = 0.0;
  EXPECT_EQ(m.grow(0, n, true, starved, MTB_EXTRACELLULAR, 0.0), nullptr);
  EXPECT_EQ(m.getStoredGrowthRate(), q.growthRate);
  EXPECT_EQ(m.getStoredBiomassDegRate(), deg);
  EXPECT_EQ(m.getBiomass(), 1.0 + (q.growthRate - deg) * 1.0);
  const double reserve = 0.5 + q.reserveProduction - q.reserveConsumption;
  // Makes sure the cap really applies; otherwise the checks below would test nothing.
  ASSERT_GT(reserve, 0.25);
  EXPECT_EQ(m.getReserve(), 0.25);
  EXPECT_EQ(m.getStoredResProduction(), 0.0);
  // The reserve above 0.25 is taken off the TAG uptake, which stops at 0. An excess of 0.25 lowers
  // an uptake of 0.4 to 0.15.
  const double tag = std::max(0.0, q.TAGdelta - (reserve - 0.25));
  EXPECT_EQ(m.getStoredTAGdelta(), tag);
  EXPECT_EQ(n._O2, 8000.0 - q.O2delta);
  EXPECT_EQ(n._tag, 8000.0 - tag);

  // Inside a macrophage the nutrients stay as they are.
  Mtb inside(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  Nutrients host(400.0, 5.0, 10.0);
  inside.grow(0, host, false, starved, MTB_INTRACELLULAR, 0.0);
  EXPECT_EQ(host._O2, 400.0);
  EXPECT_EQ(host._glucose, 5.0);
  EXPECT_EQ(host._tag, 10.0);
  // The lookup uses the reserve as it stands after the step, so the expected value reads it back
  // from the bacterium.
  EXPECT_EQ(inside.getGrowthRate(host, false, 4.85e-12),
            MtbFba::quantityLookup(host, inside.getReserve(), false, 4.85e-12).growthRate);
}
