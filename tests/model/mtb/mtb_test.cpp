#include "model/mtb/mtb.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A 4 x 4 grid with the given number of drug records (owned here).
class MtbTest : public ModelTest
{
protected:
  MtbTest() : _grid(Pos2D(4, 4), 2, false, false, false), _owner(_grid)
  {
    params().Mtb_Agents_initialBiomass = 1.0;
    params().Mtb_Agents_initialReserve = 0.5;
    params().Mtb_Agents_divisionThreshold = 2.0;
    params().Mtb_Agents_deathThreshold = 0.25;
    params().Mtb_Agents_divisionFraction = 0.3;
    params().Mtb_Agents_decayTime = 7;
    params().Mtb_Agents_perBasePairMutationRate = 0.0;
    params().Mtb_Numbers_growthRateExtMtb = 0.05;
    params().Mtb_Numbers_growthRateIntMtb = 0.02;
    params().Mtb_growthExtMtbBound = 100.0;
    params().Mtb_Numbers_growthRateExtMtbCaseated = 2;
    params().Mtb_Numbers_noGrowthExtMtbCaseated = 5;
    params().Drugs_effluxInductionStatInterval = 5;
  }

  void addDrugs(int n)
  {
    for (int i = 0; i < n; ++i)
    {
      _drugs.emplace_back(new AntibioticSimulationGrid(Pos2D(4, 4)));
      AntibioticSimulationGrid& d = *_drugs.back();
      d.setRelativeFitnessResist(0.5);
      d.setFoldIncreaseC50FromResistance(10.0);
      d.setNumberResistMutations(1.0);
      d.setNumberCompensatoryMutations(1.0);
      d.setC50Extra(0.25);
      d.setC50Intra(0.5);
      d.setC50Nonrep(2.0);
      _grid.getAntibioticSimulationGridList().push_back(&d);
    }
  }

  YbGrid _grid;
  GroupsOwner _owner;
  std::vector<std::unique_ptr<AntibioticSimulationGrid>> _drugs;
};
}  // namespace

TEST_F(MtbTest, ConstructionDrawsAndStoresTheRateMinusOne)
{
  addDrugs(2);
  Rand expected = g_Rand;
  for (int k = 0; k < 3; ++k)  // the receptor draws of every agent
    expected.getReal(-1.0, 1.0);
  Mtb fixed(5, Pos2D(-1, -1), Mtb::MTB_ACTIVE, false, 0.01, 0.03, 0.02, _grid);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(fixed.getStoredGrowthRate(), 0.02 - 1.0);
  EXPECT_EQ(fixed.getBiomass(), 1.0);
  EXPECT_EQ(fixed.getReserve(), 0.5);
  EXPECT_EQ(fixed.getAbxConcentrationList().size(), 2u);
  EXPECT_EQ(fixed.getAgentType(), AgentType::Mtb);
  EXPECT_FALSE(fixed.isDead());

  for (int k = 0; k < 3; ++k)
    expected.getReal(-1.0, 1.0);
  const double r = expected.getReal(0.01, 0.03);
  Mtb drawn(5, Pos2D(-1, -1), Mtb::MTB_DEAD, true, 0.01, 0.03, 0.02, _grid);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(drawn.getStoredGrowthRate(), r - 1.0);
  EXPECT_TRUE(drawn.isDead());
  EXPECT_TRUE(drawn.isDeadNext());

  // The first fixed-law step stores the parameter rate.
  double starved = 0.0;
  EXPECT_EQ(fixed.grow(0, starved, 0, 10, false, MTB_EXTRACELLULAR, 0.0), nullptr);
  EXPECT_EQ(fixed.getStoredGrowthRate(), 0.05 * (1.0 - 10.0 / 100.0));

  testing::internal::CaptureStdout();
  fixed.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mtb - 5 - active\n");
  fixed.setState(static_cast<Mtb::State>(7));
  EXPECT_EQ(errorOf([&] { fixed.print(); }), "Unknown Mtb state");
}

TEST_F(MtbTest, FixedLawUsesTheSharedCaseationRule)
{
  Mtb m(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  const double f = 1.0 - 10.0 / 100.0;
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR, false, 0, 1, 10), 0.05 * f);
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR, false, 0, 3, 10), (0.05 / 3) * f);
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR_NONREP, false, 0, 5, 10), 0.0);
  params().Mtb_Numbers_growthRateExtMtbCaseated = 0;
  EXPECT_EQ(m.getGrowthRate(MTB_EXTRACELLULAR, false, 0, 0, 10), 0.05 * f);  // not a division by 0
  // Inside a macrophage: the intracellular rate, ignoring caseation and count.
  EXPECT_EQ(m.getGrowthRate(MTB_INTRACELLULAR, false, 0, 9, 1000), 0.02);
  m.setStoredGrowthRate(0.125);
  EXPECT_EQ(m.getGrowthRate(MTB_INTRACELLULAR, true, 0, 9, 1000), 0.125);
}

TEST_F(MtbTest, DivisionAtTheThresholdAndStarvationBelowIt)
{
  Agent::_nextID = 40;
  Mtb parent(3, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  parent.setStoredGrowthRate(1.0);  // biomass 1 -> 2: exactly the threshold
  double starved = 0.0;
  Rand expected = g_Rand;
  const double u = expected.getReal();  // the side, and no mutation round
  std::unique_ptr<Mtb> d(parent.grow(10, starved, 0, 1, true, MTB_INTRACELLULAR, 0.9));
  ASSERT_TRUE(d);
  EXPECT_TRUE(g_Rand == expected);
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
  EXPECT_EQ(parent.getGenerationTime(), 7);
  EXPECT_EQ(d->getGenerationTime(), 7);
  EXPECT_EQ(d->getStoredGrowthRate(), 1.0);
  EXPECT_EQ(starved, 0.0);

  // The other side of the coin: shares swap.
  bool seen[2] = {u >= 0.5, u < 0.5};
  while (!(seen[0] && seen[1]))
  {
    Mtb p(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
    Rand copy = g_Rand;
    const double side = copy.getReal();
    std::unique_ptr<Mtb> child(p.divide(1, MTB_EXTRACELLULAR, 0.0));
    EXPECT_EQ(p.getBiomass(), side >= 0.5 ? 0.3 : 0.7);
    EXPECT_EQ(child->getBiomass(), side >= 0.5 ? 1.0 - 0.3 : 0.3);
    seen[side >= 0.5 ? 0 : 1] = true;
  }

  // Just below the death threshold: dead now, decay clock set, one starved.
  Mtb weak(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  weak.setStoredGrowthRate(-0.7500000000000001);
  EXPECT_EQ(weak.grow(1, starved, 0, 1, true, MTB_INTRACELLULAR, 0.0), nullptr);
  EXPECT_TRUE(weak.isDead());
  EXPECT_TRUE(weak.isDeadNext());
  EXPECT_EQ(weak.getDecayClock(), 7);
  EXPECT_EQ(starved, 1.0);
}

TEST_F(MtbTest, ResistanceAndCompensation)
{
  addDrugs(2);
  Mtb m(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  m.setStoredGrowthRate(0.4);
  AntibioticConcentration& first = *m.getAbxConcentrationList()[0];
  EXPECT_FALSE(m.isResistant());
  m.changeMtbToResistant(first);
  m.changeMtbToResistant(first);  // a second time changes nothing
  EXPECT_TRUE(m.isResistant());
  EXPECT_EQ(m.getStoredGrowthRate(), 0.2);
  EXPECT_EQ(first.getMtbSpecificC50Extra(), 2.5);
  EXPECT_EQ(first.getMtbSpecificC50Intra(), 5.0);
  EXPECT_EQ(first.getMtbSpecificC50Nonrep(), 20.0);

  // Both resistant, both compensate in one pass (p x 1 > u always for p = 1):
  // the later sets the rate from the pass's start, 0.1 / 0.25... as S / 0.5.
  _drugs[1]->setRelativeFitnessResist(0.25);
  m.changeMtbToResistant(*m.getAbxConcentrationList()[1]);
  EXPECT_EQ(m.getStoredGrowthRate(), 0.05);
  Rand expected = g_Rand;
  expected.getReal();
  expected.getReal();
  m.mutateForCompensatoryMutations(1.0);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(m.getStoredGrowthRate(), 0.05 / 0.25);
  // Nothing is eligible any more: no draws.
  m.mutateForCompensatoryMutations(1.0);
  m.mutateForAntibioticResistance(1.0);
  EXPECT_TRUE(g_Rand == expected);

  // Mutation rounds in division: R = 2 with p = 1 - (1 - 1)^G = 1 makes a
  // fresh daughter resistant and compensated to both in the first round.
  params().Mtb_Agents_perBasePairMutationRate = 1.0;
  Mtb parent(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  Rand draws = g_Rand;
  for (int k = 0; k < 1 + 2 + 2; ++k)
    draws.getReal();
  std::unique_ptr<Mtb> d(parent.divide(3, MTB_INTRACELLULAR, 2.5));
  EXPECT_TRUE(g_Rand == draws);  // the side, then two resistance and two compensation draws
  EXPECT_TRUE(d->isResistant());
  EXPECT_FALSE(parent.isResistant());
  EXPECT_EQ(_drugs[0]->getCumMdrDoubleCompensated().getIntMtb(), 1);
  EXPECT_EQ(_drugs[1]->getCumMdrDoubleCompensated().getIntMtb(), 1);
  EXPECT_EQ(_drugs[0]->getCumMdr().getIntMtb(), 1);
}

TEST_F(MtbTest, CumulativeCountersByResistanceKind)
{
  struct Case
  {
    int drugs;
    bool resistant[2];
    bool compensated[2];
    int cumResistant, cumCompensated, cumMdr, cumMdrCompensated, cumMdrDouble;  // of drug 0
  };
  const Case cases[] = {
      {2, {true, false}, {true, false}, 1, 1, 0, 0, 0},  {2, {true, true}, {true, false}, 0, 0, 1, 1, 0},
      {2, {true, true}, {true, true}, 0, 0, 1, 0, 1},    {2, {false, false}, {false, false}, 0, 0, 0, 0, 0},
      {1, {true, false}, {false, false}, 0, 0, 1, 0, 0},  // one drug: resistant is MDR
      {1, {true, false}, {true, false}, 0, 0, 1, 0, 1},   // and compensated is double-compensated
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(&c - cases);
    _drugs.clear();
    _grid.getAntibioticSimulationGridList().clear();
    addDrugs(c.drugs);
    Mtb m(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
    for (int i = 0; i < c.drugs; ++i)
    {
      m.getAbxConcentrationList()[i]->setIsGeneticallyResistant(c.resistant[i]);
      m.getAbxConcentrationList()[i]->setHasCompensatoryMutation(c.compensated[i]);
    }
    m.updateCumulativeResistanceStats(MTB_EXTRACELLULAR);
    const AntibioticSimulationGrid& d = *_drugs[0];
    EXPECT_EQ(d.getCumResistant().getExtMtb(), c.cumResistant);
    EXPECT_EQ(d.getCumCompensated().getExtMtb(), c.cumCompensated);
    EXPECT_EQ(d.getCumMdr().getExtMtb(), c.cumMdr);
    EXPECT_EQ(d.getCumMdrCompensatedResistant().getExtMtb(), c.cumMdrCompensated);
    EXPECT_EQ(d.getCumMdrDoubleCompensated().getExtMtb(), c.cumMdrDouble);
  }
}

TEST_F(MtbTest, EffluxPumpsFollowTheRecentHistory)
{
  EXPECT_EQ(Mtb::ec90(1.0, 1.0), 9.000000000000002);
  EXPECT_EQ(Mtb::ec90(2.0, 2.0), 6.000000000000001);

  addDrugs(1);
  _drugs[0]->setMinEffluxInduction(0.5);
  _drugs[0]->setMaxEffluxInduction(2.0);
  _drugs[0]->setNumTimeStepsEffluxInduction(3);
  Mtb m(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  AntibioticConcentration& e = *m.getAbxConcentrationList()[0];
  // ec90 10: the band is [5, 20], both ends included.
  struct Step
  {
    double c;
    bool pumps;
  };
  // Inducing at steps 0, 1, 3, 5: on at step 3 (three of the last five),
  // off at step 6 (the bit of step 1 cleared: two of five).
  const Step steps[] = {{5.0, false}, {20.0, false}, {4.0, false}, {10.0, true},
                        {30.0, true}, {7.0, true},   {1.0, false}};
  int t = 0;
  for (const Step& s : steps)
  {
    SCOPED_TRACE(t);
    m.updateEffluxPumps(s.c, 10.0, e, t++);
    EXPECT_EQ(e.getHasEffluxPumps(), s.pumps);
  }

  // Without a history (interval below 1) nothing is written and nothing induces.
  params().Drugs_effluxInductionStatInterval = 0;
  Mtb none(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  AntibioticConcentration& n = *none.getAbxConcentrationList()[0];
  _drugs[0]->setNumTimeStepsEffluxInduction(0);
  none.updateEffluxPumps(10.0, 10.0, n, 3);
  EXPECT_TRUE(n.getTimeInEffluxInducingRange().empty());
}

TEST_F(MtbTest, EffluxCountKeptBesideTheHistory)
{
  addDrugs(1);
  _drugs[0]->setMinEffluxInduction(0.5);
  _drugs[0]->setMaxEffluxInduction(2.0);
  _drugs[0]->setNumTimeStepsEffluxInduction(3);
  Mtb m(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  AntibioticConcentration& e = *m.getAbxConcentrationList()[0];
  EXPECT_EQ(e.getEffluxInducingCount(), 0);
  e.setTimeInEffluxInducingRange(1, true);
  e.setTimeInEffluxInducingRange(1, true);
  e.setTimeInEffluxInducingRange(4, true);
  e.setTimeInEffluxInducingRange(2, false);
  EXPECT_EQ(e.getEffluxInducingCount(), 2);
  AntibioticConcentration copy(e);
  EXPECT_EQ(copy.getEffluxInducingCount(), 2);

  // A history written as a whole (a loaded state) is recounted before use.
  e.getTimeInEffluxInducingRange() = {true, true, false, false, false};
  e.recountEffluxInducing();
  EXPECT_EQ(e.getEffluxInducingCount(), 2);
  m.updateEffluxPumps(10.0, 10.0, e, 7);  // bit 2: the third
  EXPECT_TRUE(e.getHasEffluxPumps());
  EXPECT_EQ(e.getEffluxInducingCount(), 3);
  m.updateEffluxPumps(1.0, 10.0, e, 5);  // bit 0 cleared
  EXPECT_FALSE(e.getHasEffluxPumps());

  // A history longer than the interval counts its first bits only.
  e.getTimeInEffluxInducingRange() = {false, true, false, false, false, true, true};
  e.recountEffluxInducing();
  m.updateEffluxPumps(10.0, 10.0, e, 3);
  EXPECT_FALSE(e.getHasEffluxPumps());
  EXPECT_EQ(e.getEffluxInducingCount(), 4);
}

TEST_F(MtbTest, CloneCopiesTheDrugEntries)
{
  addDrugs(2);
  Mtb m(4, Pos2D(1, 2), Mtb::MTB_ACTIVE, _grid);
  m.changeMtbToResistant(*m.getAbxConcentrationList()[1]);
  const Rand before = g_Rand;
  std::unique_ptr<Mtb> c(m.clone());
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(c->getID(), m.getID());
  ASSERT_EQ(c->getAbxConcentrationList().size(), 2u);
  EXPECT_NE(c->getAbxConcentrationList()[1], m.getAbxConcentrationList()[1]);
  EXPECT_TRUE(c->getAbxConcentrationList()[1]->getIsGeneticallyResistant());
  EXPECT_EQ(c->getAbxConcentrationList()[1]->getAbxgrid(), _drugs[1].get());
  m.getAbxConcentrationList()[0]->setIsGeneticallyResistant(true);
  EXPECT_FALSE(c->getAbxConcentrationList()[0]->getIsGeneticallyResistant());

  Mtb other(0, Pos2D(-1, -1), Mtb::MTB_ACTIVE, _grid);
  std::vector<AntibioticConcentration*> old = other.getAbxConcentrationList();
  m.deepCopy(&other);
  for (AntibioticConcentration* e : old)
    delete e;
  EXPECT_TRUE(other.getAbxConcentrationList()[0]->getIsGeneticallyResistant());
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
    params().Mtb_Agents_maxReserve = 0.25;
    loadSmallMetabolism();
  }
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
  const MtbFba::FbaQuantityItem q = MtbFba::quantityLookup(n, 0.5, true, 8e-12);
  const double deg = MtbFba::calculateActualDegRateBiomass(8000.0, 8e-12);
  double starved = 0.0;
  EXPECT_EQ(m.grow(0, n, true, starved, MTB_EXTRACELLULAR, 0.0), nullptr);
  EXPECT_EQ(m.getStoredGrowthRate(), q.growthRate);
  EXPECT_EQ(m.getStoredBiomassDegRate(), deg);
  EXPECT_EQ(m.getBiomass(), 1.0 + (q.growthRate - deg) * 1.0);
  const double reserve = 0.5 + q.reserveProduction - q.reserveConsumption;
  ASSERT_GT(reserve, 0.25);
  EXPECT_EQ(m.getReserve(), 0.25);
  EXPECT_EQ(m.getStoredResProduction(), 0.0);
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
  EXPECT_EQ(inside.getGrowthRate(host, false, 4.85e-12),
            MtbFba::quantityLookup(host, inside.getReserve(), false, 4.85e-12).growthRate);
}
