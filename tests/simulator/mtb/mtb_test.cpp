#include "model/mtb/mtb.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/mtb/mtbtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace mtbtest;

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

// The entries copied with their resistance.
TEST_F(MtbTest, CloneCopiesTheResistanceOfEachDrugEntry)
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
