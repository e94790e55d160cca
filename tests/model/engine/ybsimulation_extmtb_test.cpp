// Extracellular bacteria with drugs: resistance seeding at the first drug
// step (candidates, how many each drug turns, the draws of the choice, when
// the step performs it, refused counts), caseum killing while drugs acting
// in caseum are dosed, and drug uptake by many bacteria.

#include "model/engine/ybsimulation.h"

#include "model/core/ode/odebase.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/modelswitchesfor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A 5 x 5 model; for the seeding two drug records, each seeding five single-drug
// resistant bacteria, and no multi-drug seeding.
class ExtMtbTest : public mactest::MacTest
{
protected:
  ExtMtbTest()
  {
    params().Drugs_numberOfRandomMultiResistantBugsToAdd = 0;
    params().Drugs_dosageStartTime = 2;
  }

  void makeModel(bool mtbAsAgents)
  {
    sim.reset(new YbSimulation(Pos2D(5, 5), 2, bacteriaSwitches(mtbAsAgents, false), 10, 10, 0));
    for (int i = 0; i < 2; ++i)
    {
      AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(5, 5));
      drug->setNumberOfRandomMonoResistantBugsToAdd(5);
      drug->setRelativeFitnessResist(1.0);
      drug->setFoldIncreaseC50FromResistance(1.0);
      grid().getAntibioticSimulationGridList().push_back(drug);
      sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    }
  }

  AntibioticSimulationGrid* drug(int i) { return grid().getAntibioticSimulationGridList().at(i); }

  // 100 active bacteria, 25 in each of four compartments.
  void addHundredBacteria()
  {
    for (const Pos2D& p : {Pos2D(0, 1), Pos2D(1, 3), Pos2D(3, 0), Pos2D(4, 4)})
      grid().getExtMtb(p)->inc(MtbStateDef::MTB_ACTIVE, 25, grid());
  }

  std::vector<Mtb*> candidates()
  {
    YbSimulation::ResistanceCandidates list;
    sim->getNonResistantMtbList(list);
    std::vector<Mtb*> bacteria;
    for (const auto& c : list)
      bacteria.push_back(c.first);
    return bacteria;
  }

  // The first k of list after the forward shuffle with draws from r.
  static std::vector<Mtb*> chosen(std::vector<Mtb*> list, Rand& r, int k)
  {
    for (std::size_t i = 1; i < list.size(); ++i)
      std::swap(list[i], list[static_cast<std::size_t>(r.getInt(0, static_cast<int>(i)))]);
    return std::vector<Mtb*>(list.begin(), list.begin() + k);
  }

  // The bacteria of the candidates whose entry for record is resistant.
  static std::set<Mtb*> resistantTo(const std::vector<Mtb*>& bacteria, const AntibioticSimulationGrid* record)
  {
    std::set<Mtb*> out;
    for (Mtb* m : bacteria)
      for (const AntibioticConcentration* e : m->getAbxConcentrationList())
        if (e->getAbxgrid() == record && e->getIsGeneticallyResistant())
          out.insert(m);
    return out;
  }

  // Which of all, and to which drug, the seeding is expected to turn, with
  // the draws taken from r: the candidates are collected afresh per drug.
  void expectedChoice(const std::vector<Mtb*>& all, Rand& r, std::set<Mtb*>& first, std::set<Mtb*>& second)
  {
    const std::vector<Mtb*> a = chosen(all, r, 5);
    first.insert(a.begin(), a.end());
    std::vector<Mtb*> rest;
    for (Mtb* m : all)
      if (!first.count(m))
        rest.push_back(m);
    const std::vector<Mtb*> b = chosen(rest, r, 5);
    second.insert(b.begin(), b.end());
  }
};
}  // namespace

TEST_F(ExtMtbTest, TwoDrugsTurnTenDifferentBacteria)
{
  makeModel(true);
  addHundredBacteria();
  const std::vector<Mtb*> all = candidates();
  ASSERT_EQ(all.size(), 100u);

  g_Rand.setSeed(7);
  Rand copy = g_Rand;
  std::set<Mtb*> first;
  std::set<Mtb*> second;
  expectedChoice(all, copy, first, second);

  sim->addRandomResistantBugs();
  EXPECT_EQ(resistantTo(all, drug(0)), first);
  EXPECT_EQ(resistantTo(all, drug(1)), second);
  std::set<Mtb*> both = first;
  both.insert(second.begin(), second.end());
  EXPECT_EQ(both.size(), 10u) << "the second drug never picks a bacterium the first one turned";
  EXPECT_EQ(candidates().size(), 90u);
  // 99 draws for the first drug's shuffle, 94 for the second's, no more.
  EXPECT_TRUE(g_Rand.getState() == copy.getState());
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(drug(i)->getCumResistant().getExtMtb(), 5) << "drug " << i;
    EXPECT_EQ(drug(i)->getCumResistant().getTotMtb(), 5) << "drug " << i;
    EXPECT_EQ(drug(i)->getCumMdr().getTotMtb(), 0) << "drug " << i;
  }
}

TEST_F(ExtMtbTest, BacteriaKeptAsCountsSeedNothing)
{
  params().Drugs_numberOfRandomMultiResistantBugsToAdd = 3;
  makeModel(false);
  grid().getExtMtb(Pos2D(2, 2))->inc(MtbStateDef::MTB_ACTIVE, 100, grid());
  g_Rand.setSeed(7);
  const Rand::State before = g_Rand.getState();

  sim->addRandomResistantBugs();
  EXPECT_TRUE(g_Rand.getState() == before) << "no candidates, no draws";
  EXPECT_EQ(grid().getExtMtb(Pos2D(2, 2))->getCount(MtbStateDef::MTB_ACTIVE), 100.0);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(drug(i)->getCumResistant().getTotMtb(), 0) << "drug " << i;
    EXPECT_EQ(drug(i)->getCumMdr().getTotMtb(), 0) << "drug " << i;
  }
}

TEST_F(ExtMtbTest, TheStepSeedsOnceAtTheDosageStartBeforeAnythingElseDraws)
{
  // The bacteria neither divide nor starve here, and the growth-rate
  // histogram's warnings are not this test's subject.
  params().Mtb_Agents_divisionThreshold = 1e9;
  params().Mtb_Agents_deathThreshold = -1.0;
  MtbGroup::warningCount = 1000;
  makeModel(true);
  sim->setRecruitmentMethod(RECR_PROB, nullptr, 288, false);
  sim->setOdeSolver(ODESolvers::RK4);  // as the command line chooses for drugs
  addHundredBacteria();

  sim->solve(false);  // step 1: before the dosage start
  ASSERT_EQ(sim->getTime(), 1);
  const std::vector<Mtb*> all = candidates();
  ASSERT_EQ(all.size(), 100u) << "the same hundred, none resistant";

  // The seeding's shuffles are the step's first draws.
  Rand copy = g_Rand;
  std::set<Mtb*> first;
  std::set<Mtb*> second;
  expectedChoice(all, copy, first, second);
  sim->solve(false);  // step 2: the dosage start
  ASSERT_EQ(sim->getTime(), 2);
  ASSERT_EQ(candidates().size(), 90u);
  EXPECT_EQ(resistantTo(all, drug(0)), first);
  EXPECT_EQ(resistantTo(all, drug(1)), second);
  // The cumulative counters are not among the step's resets.
  EXPECT_EQ(drug(0)->getCumResistant().getTotMtb(), 5);
  EXPECT_EQ(drug(1)->getCumResistant().getTotMtb(), 5);

  sim->solve(false);  // step 3: no second seeding
  ASSERT_EQ(candidates().size(), 90u);
  EXPECT_EQ(resistantTo(all, drug(0)), first);
  EXPECT_EQ(resistantTo(all, drug(1)), second);
  EXPECT_EQ(drug(0)->getCumResistant().getTotMtb(), 5);
  EXPECT_EQ(drug(1)->getCumResistant().getTotMtb(), 5);
}

namespace
{
// An extracellular group that counts the caseum's killings: two each time.
class CaseumGroup : public mactest::FakeGroup
{
public:
  explicit CaseumGroup(MtbGroupLocation location) : FakeGroup(10.0, 0.0, location) {}
  double caseatedKilling() override
  {
    ++killings;
    return 2.0;
  }
  int killings = 0;
};

struct CaseumCase
{
  std::vector<const char*> drugs;
  int time;
  MtbGroupLocation location;
  bool kills;
};
}  // namespace

TEST_F(ExtMtbTest, CaseumKillsUntilADrugActingInCaseumIsDosed)
{
  // Drugs_dosageStartTime is 2.
  const CaseumCase cases[] = {
      {{}, 5, MTB_EXTRACELLULAR_NONREP, true},
      {{"MXF"}, 1, MTB_EXTRACELLULAR_NONREP, true},
      {{"MXF"}, 2, MTB_EXTRACELLULAR_NONREP, false},
      {{"INH", "LVX"}, 5, MTB_EXTRACELLULAR_NONREP, false},
      {{"GFX"}, 1, MTB_EXTRACELLULAR_NONREP, true},
      {{"GFX"}, 3, MTB_EXTRACELLULAR_NONREP, false},
      {{"INH", "RIF"}, 5, MTB_EXTRACELLULAR_NONREP, true},
      {{"INH"}, 1, MTB_EXTRACELLULAR, false},  // only bacteria in caseum
  };
  const Pos2D p(2, 3);
  for (const CaseumCase& c : cases)
  {
    sim.reset(new YbSimulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 10, 0));
    for (const char* name : c.drugs)
    {
      AntibioticSimulationGrid* d = new AntibioticSimulationGrid(Pos2D(5, 5));
      d->setName(name);
      grid().getAntibioticSimulationGridList().push_back(d);
      sim->getNextGrid().getAntibioticSimulationGridList().push_back(d);
    }
    delete grid().getExtMtb(p);
    CaseumGroup* g = new CaseumGroup(c.location);
    grid().setExtMtb(p, g);
    sim->getNextGrid().setExtMtb(p, g);
    sim->setTime(c.time);
    double count = 0.0;
    sim->reallyHandleExtMtb(grid().getAntibioticSimulationGridList(), p, grid(), 0, count);
    const std::string what = std::to_string(c.drugs.size()) + " drugs, time " + std::to_string(c.time);
    EXPECT_EQ(g->killings, c.kills ? 1 : 0) << what;
    EXPECT_EQ(stats().getTotCaseatKill(), c.kills ? 2.0 : 0.0) << what;
    EXPECT_EQ(count, 1.0) << what;
  }
}

TEST_F(ExtMtbTest, NegativeSeedingCountsAreRefusedByName)
{
  struct Case
  {
    int multi;
    int mono;
    const char* error;
  };
  const Case cases[] = {
      {-1, 5,
       "YbSimulation::addRandomResistantBugs: Drugs.numberOfRandomMultiResistantBugsToAdd must not be negative, it is "
       "-1"},
      {0, -2,
       "YbSimulation::addRandomMonoResistantBugs: INH.numberOfRandomMonoResistantBugsToAdd must not be "
       "negative, it is -2"},
  };
  for (const Case& c : cases)
  {
    params().Drugs_numberOfRandomMultiResistantBugsToAdd = c.multi;
    makeModel(true);
    drug(0)->setName("INH");
    drug(0)->setNumberOfRandomMonoResistantBugsToAdd(c.mono);
    addHundredBacteria();
    EXPECT_EQ(errorOf([&] { sim->addRandomResistantBugs(); }), c.error);
    EXPECT_EQ(candidates().size(), 100u) << "nothing turned before the refusal";
  }
}

TEST_F(ExtMtbTest, ManyBacteriaTakeAtMostTheDrugThereIs)
{
  makeModel(false);
  for (AntibioticSimulationGrid* d : grid().getAntibioticSimulationGridList())
  {
    d->setConsumptionRate(1.0);
    d->setConsumptionHalfSat(1.0);
    d->setMW(1.0);
  }
  const Pos2D crowded(1, 1);
  const Pos2D few(3, 3);
  grid().getExtMtb(crowded)->inc(MtbStateDef::MTB_ACTIVE, 1e6, grid());
  grid().getExtMtb(few)->inc(MtbStateDef::MTB_ACTIVE, 1e-3, grid());
  AntibioticGrid& field = *drug(0)->getCurrentGrid();
  field.setFreeConcentration(crowded, 2.0);
  field.setFreeConcentration(few, 2.0);
  sim->collectStepCompartments();
  sim->consumeDrugsExtMtb(grid(), 3.0);
  EXPECT_EQ(field.getFreeConcentration(crowded), 0.0);
  EXPECT_EQ(field.getFreeConcentration(few), 2.0 - 1.0 * 2.0 / (1.0 + 2.0) * 3.0 * 1e-3 * 1.0);
  EXPECT_EQ(drug(1)->getCurrentGrid()->getFreeConcentration(crowded), 0.0) << "no drug, nothing taken";
}

// Without bacteria a compartment turns into trapped caseum only when the eight
// others of its wrapped block are caseated; on a grid one compartment wide the
// block wraps onto the compartment itself, which is not caseated.
TEST_F(ExtMtbTest, ACompartmentWithoutBacteriaIsTrappedOnlyAmongEightCaseatedOthers)
{
  params().Core_nrKillingsCaseation = 2;
  const struct
  {
    Pos2D dim;
    bool spareOne;  // leave the far corner uncaseated
    bool trapped;
  } cases[] = {{Pos2D(3, 3), false, true},  {Pos2D(3, 3), true, false}, {Pos2D(2, 2), false, true},
               {Pos2D(2, 2), true, false},  {Pos2D(4, 5), false, true}, {Pos2D(4, 5), true, false},
               {Pos2D(1, 3), false, false}, {Pos2D(3, 1), false, false}};
  for (const auto& c : cases)
  {
    sim.reset(new YbSimulation(c.dim, 2, ModelSwitches{}, 10, 0, 0));
    const Pos2D p(0, 0);
    for (int x = 0; x < c.dim.x; ++x)
      for (int y = 0; y < c.dim.y; ++y)
        if (Pos2D(x, y) != p && !(c.spareOne && Pos2D(x, y) == Pos2D(c.dim.x - 1, c.dim.y - 1)))
          grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(x, y), 2.0);
    sim->handleExtMtb();
    EXPECT_EQ(grid().getTrappedCaseation(p), c.trapped ? 1 : 0) << c.dim << " spare " << c.spareOne;
  }
}
