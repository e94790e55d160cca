// The phases of the agent time step on small models: what the diffusion
// sub-steps call and with which time step, oxygen to nutrients, caseum as a
// source, the start of T-cell recruitment, the list shuffle's draws and the
// bookkeeping of dead and new cells.

#include "model/agent/tgam.h"
#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/engine/phasestestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct SubStepCase
{
  bool fba;
  std::size_t oxygenUptakes;
};
}  // namespace

TEST_F(PhasesTest, EachSubStepCallsTheSourcesTwiceAndDiffusesOnce)
{
  const SubStepCase cases[] = {{false, 0}, {true, 100}};
  for (const SubStepCase& c : cases)
  {
    std::unique_ptr<YbSimulation> sim = model(c.fba);
    ASSERT_EQ(sim->getNumDiffusionPerAgent(), 100);
    phasestest::CountingMac* mac = addCountingMac(*sim, Pos2D(1, 1));
    const Pos2D caseum(4, 3);
    caseate(sim->getCurrentGrid(), caseum);
#if !YB_LEGACY
    sim->getCurrentGrid().setTGFBInactive(Pos2D(2, 2), 1000.0);
#endif
    sim->solve(false);

    // Two halves of 3 s per sub-step; the degradation of 6 s in the second.
    EXPECT_EQ(mac->secreted, std::vector<double>(200, 3.0)) << "FBA " << c.fba;
    EXPECT_EQ(mac->degraded, std::vector<double>(100, 6.0)) << "FBA " << c.fba;
    // Oxygen is taken up once a sub-step, for the whole of it, and only with
    // FBA.
    EXPECT_EQ(mac->tookO2, std::vector<double>(c.oxygenUptakes, 6.0)) << "FBA " << c.fba;

#if !YB_LEGACY
    // One diffusion a sub-step: inactive TGF-beta decays once per diffusion.
    const double f = std::exp(-1e-4 * 6);
    double expected = 1000.0;
    for (int i = 0; i < 100; ++i)
      expected *= f;
    EXPECT_EQ(sim->getCurrentGrid().getTGFBInactive(Pos2D(2, 2)), expected) << "FBA " << c.fba;
#endif

    // Caseum adds 0.25 dCCL2 dt in each half; the chemokines do not move here.
    double ccl2 = 0.0;
    for (int i = 0; i < 200; ++i)
      ccl2 += 0.25 * 6 * 3.0;
    EXPECT_EQ(sim->getCurrentGrid().getCCL2(caseum), ccl2) << "FBA " << c.fba;
  }
}

TEST_F(PhasesTest, CaseumReleasesChemokinesIntoEveryCopy)
{
  std::unique_ptr<YbSimulation> sim = model(false);
  YbGrid& grid = sim->getCurrentGrid();
  const Pos2D p(2, 3);
  caseate(grid, p);
  sim->collectStepCompartments();
  sim->secreteFromCaseations(3.0);
  const std::size_t i = grid.paddedIndex(p);
  for (const YbGrid::Layer* layer :
       {&grid.molecule(YbGrid::CCL2), &grid.moleculeU(YbGrid::CCL2), &grid.moleculeV(YbGrid::CCL2)})
    EXPECT_EQ((*layer)[i], 4.5);
  for (const YbGrid::Layer* layer :
       {&grid.molecule(YbGrid::CXCL9), &grid.moleculeU(YbGrid::CXCL9), &grid.moleculeV(YbGrid::CXCL9)})
    EXPECT_EQ((*layer)[i], 9.0);
  EXPECT_EQ(grid.getCCL2(Pos2D(2, 2)), 0.0);
}

TEST_F(PhasesTest, OxygenBecomesNutrients)
{
  std::unique_ptr<YbSimulation> sim = model(false);
  const Pos2D p(3, 1);
  testagents::TestMac* mac = addMac(*sim, p, 0);
  sim->getCurrentGrid().setO2(p, 32000.0);
  sim->transferO2gridToNutrients();
  EXPECT_EQ(sim->getCurrentGrid().getNutrients(p)._O2, 8000.000000000001);
  EXPECT_DOUBLE_EQ(mac->getNutrients()._O2, 4850.0);
  EXPECT_EQ(sim->getCurrentGrid().getNutrients(Pos2D(0, 0))._O2, 0.0);
}

TEST_F(PhasesTest, TcellRecruitmentStartsAboveTheBacterialLoad)
{
  struct Case
  {
    double threshold;
    double extMtb;
    int time;
    bool begun;
  };
  const Case cases[] = {
      {100, 100.0, 1, false},  // exactly the threshold is not above it
      {100, 100.5, 1, true},
      {0, 0.0, 4, false},  // without a threshold: the step of _tcellActualRecEnabled
      {0, 0.0, 5, true},
  };
  for (const Case& c : cases)
  {
    params().Recruit_Prob_mtbRecEnabled = c.threshold;
    std::unique_ptr<YbSimulation> sim = model(false);
    sim->setTcellActualRecEnabled(5);
    sim->setTime(c.time);
    sim->getStats().setTotExtMtb(c.extMtb);
    sim->checkTcellRecruitmentStart();
    EXPECT_EQ(sim->getTcellRecruitmentBegun(), c.begun) << c.threshold << " " << c.extMtb << " " << c.time;
  }
}

TEST_F(PhasesTest, ShuffleOfThreeDrawsOneAndThenTwo)
{
  std::unique_ptr<YbSimulation> sim = model(false);
  std::vector<Mac*> macs;
  for (int k = 0; k < 3; ++k)
    macs.push_back(addMac(*sim, Pos2D(k, 0), 0));
  g_Rand.setSeed(11);
  Rand copy = g_Rand;
  std::vector<Mac*> expected = macs;
  const int j1 = copy.getInt(0, 1);
  std::swap(expected[1], expected[j1]);
  const int j2 = copy.getInt(0, 2);
  std::swap(expected[2], expected[j2]);
  sim->shuffleCells();
  EXPECT_EQ(sim->getMacList(), expected);
  // No other list has two entries, so nothing else drew.
  EXPECT_TRUE(g_Rand.getState() == copy.getState());
}

TEST_F(PhasesTest, RatioOfReceptorsFloorsTheIl10Receptor)
{
  std::unique_ptr<YbSimulation> sim = model(false);
  testagents::TestMac* low = addMac(*sim, Pos2D(0, 0), 0);
  testagents::TestMac* high = addMac(*sim, Pos2D(1, 0), 0);
  low->surfBoundTNFR1 = 40.0;
  low->surfBoundIL10R = 0.5;
  high->surfBoundTNFR1 = 40.0;
  high->surfBoundIL10R = 8.0;
  sim->computeNextStates();
  EXPECT_EQ(low->getM1M2Ratio(), 40.0);
  EXPECT_EQ(high->getM1M2Ratio(), 5.0);
}

TEST_F(PhasesTest, DeadCellsAreCountedAndRemoved)
{
  std::unique_ptr<YbSimulation> sim = model(false);
  YbGrid& grid = sim->getCurrentGrid();
  const Pos2D p(2, 2);
  Tgam* dead = new Tgam(0, p, Tgam::TGAM_ACTIVE, true, false);
  Tgam* alive = new Tgam(0, Pos2D(3, 3), Tgam::TGAM_ACTIVE, true, false);
  for (Tgam* t : {dead, alive})
  {
    sim->getTgamList().push_back(t);
    ASSERT_TRUE(grid.addAgent(t));
  }
  dead->kill();
  sim->updateStates();
  EXPECT_EQ(sim->getTgamList(), std::vector<Tgam*>{alive});
  EXPECT_EQ(grid.getAgent(p, 0), nullptr);
  EXPECT_EQ(grid.getNDeaths(p), 1);
  EXPECT_EQ(grid.getNDeaths(Pos2D(3, 3)), 0);
  // Both recorded their state before the dead one went.
  EXPECT_EQ(sim->getStats().getNrOfTgams(Tgam::TGAM_DEAD), 1);
  EXPECT_EQ(sim->getStats().getNrOfTgams(Tgam::TGAM_ACTIVE), 1);
}

TEST_F(PhasesTest, NewCellOnCaseumIsDestroyedAsAKilling)
{
  std::unique_ptr<YbSimulation> sim = model(false);
  YbGrid& grid = sim->getCurrentGrid();
  const Pos2D p(1, 4);
  caseate(grid, p);
  const int killings = grid.getNKillings(p);
  sim->getTgamListNew().push_back(new Tgam(0, p, Tgam::TGAM_ACTIVE, true, false));
  sim->updateProliferation();
  EXPECT_TRUE(sim->getTgamList().empty());
  EXPECT_TRUE(sim->getTgamListNew().empty());
  EXPECT_EQ(grid.getNKillings(p), killings + 1);
}
