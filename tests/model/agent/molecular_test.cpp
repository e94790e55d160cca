/*
 * Checks how one agent, or two agents sharing a compartment, exchange molecule counts with a grid,
 * integrate them as one state vector and turn the result into yes/no signalling outcomes. A test
 * prepares an agent and its compartment, then runs a solve, a single copy or an outcome call, and
 * compares members, grid layers or the random generator with values worked out by hand. Parameters
 * and the generator are global state, so the fixture sets its parameters before each test and the
 * tests change them before the calls that read them. The adaptive tests also need the agents
 * entered in the grid's slots.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "model/agent/zerefunc.h"
#include "model/agentbase/agent.h"
#include "model/core/odesolvers.h"
#include "model/core/rand.h"
#include "model/core/sigfigcmp.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/moleculartestsupport.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/modeltest.h"
#include "tests/support/stepswitchesfor.h"

using moltest::MolecularAgent;
using moltest::RecordingStepper;

namespace
{
// Used as a compartment's amount of TNF or IL-10, it stands for a concentration of 1 in the unit
// of the dissociation constants, which keeps binding fractions easy to work out.
const double N = ZereFunc::N_MOLAR;

class MolecularTest : public ModelTest
{
protected:
  MolecularTest() : _grid(Pos2D(3, 3), 2, false, false, false) {}

  void SetUp() override
  {
    // The outcome tests count a probability as 1 when it agrees to this many figures.
    SigFigCmp::setSigFig(7);
    Params& p = *ZereParam::getInstance();
    moltest::setMolecularParams(p);
    // Assigned after the shared values, so it holds whatever those set.
    p.Core_depletionFractionTNF = 0.5;
  }

  // Runs before the fixture's members are destroyed, so the grid still exists when its groups are
  // freed.
  void TearDown() override { freeGroups(_grid); }

  // Many expected numbers below come from here: 2e3 soluble TNF in the compartment, 1500 free
  // TNFR1 and 1500 free IL-10 receptors on the cell, chem 50, ACT 3 and IAP 4. It does not enter
  // the agent in a grid slot; the pair fixture does that itself.
  void prepare(MolecularAgent& a, const Pos2D& p) { moltest::prepareRestingCell(a, _grid, p); }

  YbGrid _grid;
};

// --- Sub-stepping -----------------------------------------------------------

TEST_F(MolecularTest, MacrophageIsSubSteppedForNFkB)
{
  struct Case
  {
    const char* name;
    bool macrophage;
    bool nfkb;
    int coefficient;
    std::size_t steps;
  };
  const Case cases[] = {
      {"macrophage with NF-kB", true, true, 10, 10},
      {"macrophage without NF-kB", true, false, 10, 1},
      {"T cell with NF-kB on is not NF-kB capable", false, true, 10, 1},
      {"coefficient 0 takes no step", true, true, 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ZereParam::getInstance()->NFkB_NFkBTimeCoefficient = c.coefficient;
    // A new agent for each case, so no state vector or step count carries over from the previous
    // one.
    MolecularAgent a(c.macrophage);
    prepare(a, Pos2D(1, 1));
    RecordingStepper recorder;
    a.recorder = &recorder;
    a.solveMolecularScale(_grid, 0.0, 6.0, ODESolvers::RK4, withBlocks({true, true, c.nfkb, false, false}));
    ASSERT_EQ(c.steps, recorder.calls.size());
    for (std::size_t i = 0; i < recorder.calls.size(); ++i)
    {
      // Ten steps over 6.0 are 0.6 long and start at 0, 0.6 and so on up to 5.4; a single step has
      // length 6 and starts at 0. With no steps expected the loop body is not entered, so nothing
      // is divided by zero.
      EXPECT_DOUBLE_EQ(6.0 / c.steps, recorder.calls[i].h);
      EXPECT_DOUBLE_EQ(i * 6.0 / c.steps, recorder.calls[i].t);
    }
  }
}

TEST_F(MolecularTest, NoSubStepStillWritesBack)
{
  ZereParam::getInstance()->NFkB_NFkBTimeCoefficient = 0;
  MolecularAgent a(true);
  prepare(a, Pos2D(1, 1));
  a.solveMolecularScale(_grid, 0.0, 6.0, ODESolvers::RK4, withBlocks({false, false, true, false, false}));
  const Params& p = *ZereParam::getInstance();
  // With no step taken, the prepared chem of 50 goes into the state and comes out unchanged. The 6
  // is Core_timestepMolecular, which the write-back multiplies by, as CopyInAndOut shows without
  // any interval.
  const double exported = p.NFkB_e3Chem * 50 * 6;
  EXPECT_DOUBLE_EQ(exported, _grid.getCCL2(Pos2D(1, 1)));
  EXPECT_DOUBLE_EQ(exported, _grid.getCCL5(Pos2D(1, 1)));
  EXPECT_DOUBLE_EQ(2 * exported, _grid.getCXCL9(Pos2D(1, 1)));
  EXPECT_DOUBLE_EQ(3 * p.NFkB_c3rACT, a.normalizedACT);
  EXPECT_DOUBLE_EQ(4 * p.NFkB_c3rIAP, a.normalizedIAP);
}

// --- Caches -----------------------------------------------------------------

TEST_F(MolecularTest, SolverCacheFollowsTheMethod)
{
  MolecularAgent a;
  // Sized by hand because the test asks for a stepper directly, without a solve that would size
  // the state.
  a.odeState.resize(13);
  ODESolvers::Stepper* rk4 = a.getStepper(ODESolvers::RK4, 13);
  EXPECT_EQ(rk4, a.getStepper(ODESolvers::RK4, 13));
  // The order tells the methods apart: 1 for forward Euler, 4 for RK4. After a change of method
  // the old pointer is not compared again, since the earlier stepper need not have survived.
  EXPECT_EQ(1, a.getStepper(ODESolvers::FORWARD_EULER, 13)->order());
  EXPECT_EQ(4, a.getStepper(ODESolvers::RK4, 13)->order());
}

// Systems of different lengths stepped in turn through the shared cache
// each get a solver and an error vector of their own length.
TEST_F(MolecularTest, SystemsOfDifferentLengthsShareTheCache)
{
  for (ODESolvers::ODEMethod method : {ODESolvers::RK4, ODESolvers::RKCK})
  {
    MolecularAgent small, large;
    prepare(small, Pos2D(0, 0));
    prepare(large, Pos2D(2, 2));
    // Alternating makes the requested length go 23, 3, 23, 3 and so on, so a solver kept from the
    // previous call would have the wrong length each time.
    for (int i = 0; i < 3; ++i)
    {
      large.solveMolecularScale(_grid, 0.0, 6.0, method, withBlocks({true, true, false, true, true}));
      small.solveMolecularScale(_grid, 0.0, 6.0, method, withBlocks({false, true, false, false, false}));
    }
    EXPECT_EQ(23u, large.odeState.size());
    EXPECT_EQ(3u, small.odeState.size());
    EXPECT_TRUE(std::isfinite(large.surfBoundTNFR1));
    EXPECT_GT(large.surfBoundTNFR1, 0.0);
    // The small system has only the IL-10 block, so its progress shows in the bound IL-10
    // receptors and not in TNFR1.
    EXPECT_GT(small.surfBoundIL10R, 0.0);
  }
}

TEST_F(MolecularTest, LayoutFollowsEachRequestsSwitches)
{
  MolecularAgent a;
  EXPECT_EQ(10u, a.getDerivFunc({true, false, false, false, false})->dim());
  EXPECT_EQ(13u, a.getDerivFunc({true, true, false, false, false})->dim());
  MolecularAgent mac(true);
  EXPECT_EQ(49u, mac.getDerivFunc({true, true, true, true, true})->dim());
  // NF-kB alone still gives 36 entries, its own 26 plus the 10 of the first block, so that block
  // is laid out even when its switch is off. With everything on, the length is 10 + 3 + 26 + 3 + 7
  // = 49.
  EXPECT_EQ(36u, mac.getDerivFunc({false, false, true, false, false})->dim());

  // An agent moving from one combination to another gets a state vector of
  // the new length.
  prepare(a, Pos2D(1, 1));
  a.solveMolecularScale(_grid, 0.0, 6.0, ODESolvers::RK4, withBlocks({true, false, false, false, false}));
  EXPECT_EQ(10u, a.odeState.size());
  a.solveMolecularScale(_grid, 0.0, 6.0, ODESolvers::RK4, withBlocks({true, true, false, false, false}));
  EXPECT_EQ(13u, a.odeState.size());
}

// --- Copying between agent, compartment and state ---------------------------

TEST_F(MolecularTest, CopyInAndOut)
{
  MolecularAgent a(true);
  const Pos2D p(2, 1);
  prepare(a, p);
  a.mTNF = 11;
  a.etanmTNF = 5;
  a.ifx2mTNF = 7;
  _grid.setShedTNFR2(p, 13);
  _grid.setEtanercept(p, 17);
  _grid.setIfx3TNF(p, 19);
  ZereFunc& f = *a.getDerivFunc({true, true, true, true, true});
  // Filled with -1, which no expected value equals, so an entry that the copy skips is noticed.
  std::valarray<double> y(-1.0, f.dim());
  a.writeValarrayFromMembers(_grid, y, f);
  EXPECT_EQ(11, y[1]);
  EXPECT_EQ(1500, y[2]);
  EXPECT_EQ(2e3, y[8]);
  EXPECT_EQ(13, y[9]);
  EXPECT_EQ(1e3, y[10]);
  EXPECT_EQ(1500, y[11]);
  // The NF-kB block starts at 13, after 10 TNF and 3 IL-10 entries, and the etanercept and
  // infliximab entries follow at 39 and 42. Writing the offsets as sums keeps the index within the
  // block visible.
  EXPECT_EQ(2e5, y[13 + 1]);
  EXPECT_EQ(6e4, y[13 + 13]);
  EXPECT_EQ(20, y[13 + 21]);
  EXPECT_EQ(17, y[39]);
  EXPECT_EQ(5, y[40]);
  EXPECT_EQ(7, y[42 + 3]);
  EXPECT_EQ(19, y[42 + 6]);

  // Out: compartment changes move both scratch copies by the same amount;
  // an unchanged value leaves them alone.
  YbGrid::Layer& uTNF = _grid.moleculeU(YbGrid::TNF);
  YbGrid::Layer& vTNF = _grid.moleculeV(YbGrid::TNF);
  const std::size_t j = _grid.paddedIndex(p);
  uTNF[j] = 100;
  vTNF[j] = 200;
  const double uShed = _grid.moleculeU(YbGrid::SHED_TNFR2)[j];
  // TNF rises from 2e3 to 2.5e3, a change of 500, so the scratch copies must go from 100 to 600
  // and from 200 to 700. They are moved by the difference, not overwritten with the new count.
  y[8] = 2.5e3;
  y[2] = 1400;
  y[11] = 1450;
  y[13 + 19] = 40;  // chem
  y[13 + 23] = 8;   // ACT
  a.writeMembersFromValarray(_grid, y, f);
  EXPECT_EQ(2.5e3, _grid.getTNF(p));
  EXPECT_EQ(600, uTNF[j]);
  EXPECT_EQ(700, vTNF[j]);
  EXPECT_EQ(uShed, _grid.moleculeU(YbGrid::SHED_TNFR2)[j]);
  EXPECT_EQ(1400, a.surfTNFR1);
  EXPECT_EQ(1450, a.surfIL10R);
  EXPECT_EQ(40, a.chem);
  const Params& prm = *ZereParam::getInstance();
  EXPECT_DOUBLE_EQ(8 * prm.NFkB_c3rACT, a.normalizedACT);
  const double exported = prm.NFkB_e3Chem * 40 * prm.Core_timestepMolecular;
  EXPECT_DOUBLE_EQ(exported, _grid.getCCL2(p));
  EXPECT_DOUBLE_EQ(exported, _grid.getCCL5(p));
  EXPECT_DOUBLE_EQ(2 * exported, _grid.getCXCL9(p));
  EXPECT_DOUBLE_EQ(2 * exported, _grid.moleculeU(YbGrid::CXCL9)[j]);
}

// --- Adaptive paths ---------------------------------------------------------

class MolecularPairTest : public MolecularTest
{
protected:
  void SetUp() override
  {
    // The base setup comes first because preparing the agents relies on the parameters it sets.
    MolecularTest::SetUp();
    prepare(_first, _here);
    prepare(_second, _here);
    // Differs from the 1500 of the first cell, so the two partners are not interchangeable.
    _second.surfTNFR1 = 900;
    _grid.setAgent(_here, 0, &_first);
    _grid.setAgent(_here, 1, &_second);
    prepare(_alone, _elsewhere);
    _grid.setAgent(_elsewhere, 0, &_alone);
    // Starting from -1 means that a positive last step seen after a solve was stored by that
    // solve.
    _first.setLastTimestep(-1.0);
    _second.setLastTimestep(-1.0);
    _alone.setLastTimestep(-1.0);
  }

  // Internalised and shed complexes are not counted, so the sum is constant only while those
  // processes are switched off.
  double totalTNF()
  {
    return _grid.getTNF(_here) + _first.surfBoundTNFR1 + _first.surfBoundTNFR2 + _second.surfBoundTNFR1 +
           _second.surfBoundTNFR2;
  }

  const Pos2D _here{1, 1};
  const Pos2D _elsewhere{0, 2};
  MolecularAgent _first{true};
  MolecularAgent _second{false};
  MolecularAgent _alone{false};
};

TEST_F(MolecularPairTest, PairIsSolvedTogetherAndBothAreMarked)
{
  // Called on the agent in slot 1, yet the one in slot 0 must be solved and marked too: either
  // partner can start the joint solve.
  _second.solveMolecularScaleAdaptive(_grid, 0.0, 3.0, ODESolvers::RKCK, {true, true, true, false, false});
  EXPECT_TRUE(_first.molecularScaleSolved);
  EXPECT_TRUE(_second.molecularScaleSolved);
  EXPECT_FALSE(_alone.molecularScaleSolved);
  EXPECT_GT(_first.surfBoundTNFR1, 0.0);
  EXPECT_GT(_second.surfBoundTNFR1, 0.0);

  _alone.solveMolecularScaleAdaptive(_grid, 0.0, 3.0, ODESolvers::RKCK, {true, true, true, false, false});
  EXPECT_TRUE(_alone.molecularScaleSolved);
  EXPECT_GT(_alone.surfBoundTNFR1, 0.0);
  EXPECT_GT(_alone.getLastTimestep(), 0.0);
  EXPECT_LE(_alone.getLastTimestep(), 2.0);
}

// Each agent's step starts from the other's change of the compartment, so
// soluble TNF plus what both have bound is kept when nothing else moves it.
TEST_F(MolecularPairTest, PairSharesTheCompartment)
{
  Params& p = *ZereParam::getInstance();
  // Internalisation and shedding would take TNF out of the sum, and kTACE, a member of each agent,
  // would release membrane TNF into it.
  p.Molecular_TNF_kInt1 = p.Molecular_TNF_kInt2 = p.Molecular_TNF_kShed = 0;
  for (MolecularAgent* a : {&_first, &_second})
    a->kTACE = 0;
  const double before = totalTNF();
  _first.solveMolecularScaleAdaptive(_grid, 0.0, 60.0, ODESolvers::RKCK, {true, false, false, false, false});
  // At least 1% of the soluble TNF must have been bound; otherwise the conservation check would
  // also pass if nothing had happened.
  EXPECT_LT(_grid.getTNF(_here), 2e3 * 0.99);
  EXPECT_NEAR(before, totalTNF(), 1e-9 * before);
}

TEST_F(MolecularPairTest, PairRejectsStatesThatAreNotNumbers)
{
  // The bad value sits in the partner of the agent being solved, so the joint step has to notice
  // it.
  _second.surfTNFR1 = std::numeric_limits<double>::quiet_NaN();
  const double tnf = _grid.getTNF(_here);
  try
  {
    _first.solveMolecularScaleAdaptive(_grid, 0.0, 3.0, ODESolvers::RK4, {true, false, false, false, false});
    FAIL() << "no error";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ("Agent::adaptiveODE2Cell: step rejected 1000 times in a row (state or error not a number)", e.what());
  }
  // A failed solve leaves the compartment, the members and the solved mark as they were: results
  // are written back only after the whole interval succeeds.
  EXPECT_EQ(tnf, _grid.getTNF(_here));
  EXPECT_EQ(0.0, _first.surfBoundTNFR1);
  EXPECT_FALSE(_first.molecularScaleSolved);
}

TEST_F(MolecularPairTest, PairReportsTheStepLimit)
{
  // Fast IL-10 binding over a long interval needs far more than 10000 steps
  // of an explicit second-order method.
  ZereParam::getInstance()->Molecular_IL10_IkOn = 5.7e12;
  const double il10 = _grid.getIl10(_here);
  try
  {
    _first.solveMolecularScaleAdaptive(_grid, 0.0, 1e4, ODESolvers::HEUN_EULER, {false, true, false, false, false});
    FAIL() << "no error";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ("Agent::adaptiveODE2Cell: 10000 steps did not reach the end of the interval", e.what());
  }
  EXPECT_EQ(il10, _grid.getIl10(_here));
  EXPECT_EQ(0.0, _second.surfBoundIL10R);
}

// --- Signalling outcomes ------------------------------------------------------

TEST_F(MolecularTest, EachOutcomeTakesExactlyOneDraw)
{
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_thresholdApoptosisTNF = 100;
  p.Molecular_TNF_saturationApoptosisTNF = 1e4;
  p.Molecular_TNF_kApoptosis = 1e3;
  p.NFkB_kApoptosis = 1e3;
  p.NFkB_kIAP = 1;
  p.Core_thresholdApoptosisTNF = 1;
  p.Core_saturationApoptosisTNF = 1e4;
  p.Core_kApoptosis = 1e3;
  p.Core_estIntPartitionTNF = 1;
  p.Core_estBoundFactorTNF = 1;
  p.NFkB_actThreshold = 1;
  p.NFkB_activationRate = 1e3;
  p.Molecular_TNF_Mac_thresholdNFkBTNF = 10;
  p.Molecular_TNF_Mac_saturationFracNFkBTNF = 0.5;
  p.Molecular_TNF_Mac_kNFkB = 1e3;
  p.Core_Mac_thresholdNFkBTNF = 1;
  p.Core_Mac_saturationFracNFkBTNF = 0.5;
  p.Core_Mac_kNFkB = 1e3;
  p.Molecular_IL10_Mac_thresholdSTAT3IL10 = 10;
  p.Molecular_IL10_Mac_saturationFracSTAT3IL10 = 0.5;
  p.Molecular_IL10_Mac_kSTAT3IL10 = 1e3;
  p.Core_Mac_thresholdSTAT3IL10 = 1;
  p.Core_Mac_kSTAT3IL10 = 1e3;
  p.Core_estBoundFactorIL10 = 1;

  MolecularAgent strong, weak;
  prepare(strong, Pos2D(1, 1));
  strong.intBoundTNFR1 = 500;
  strong.surfBoundTNFR1 = 400;
  strong.surfBoundIL10R = 300;
  strong.normalizedACT = 5;
  _grid.setTNF(Pos2D(1, 1), N);
  _grid.setIl10(Pos2D(1, 1), N);
  weak.pos = Pos2D(0, 0);  // nothing bound, no TNF or IL-10 in its compartment

  struct Case
  {
    const char* name;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    bool (*outcome)(MolecularAgent&, YbGrid&);
  };
  const Case cases[] = {
      {"apoptosis, NF-kB", [](MolecularAgent& a, YbGrid& g) { return a.TNFinducedApoptosis(g, true, true); }},
      {"apoptosis, receptors", [](MolecularAgent& a, YbGrid& g) { return a.TNFinducedApoptosis(g, true, false); }},
      {"apoptosis, estimate", [](MolecularAgent& a, YbGrid& g) { return a.TNFinducedApoptosis(g, false, false); }},
      {"NF-kB, NF-kB", [](MolecularAgent& a, YbGrid& g) { return a.TNFinducedNFkB(g, true, true); }},
      {"NF-kB, receptors", [](MolecularAgent& a, YbGrid& g) { return a.TNFinducedNFkB(g, true, false); }},
      {"NF-kB, estimate", [](MolecularAgent& a, YbGrid& g) { return a.TNFinducedNFkB(g, false, false); }},
      {"STAT3, receptors", [](MolecularAgent& a, YbGrid& g) { return a.IL10inducedSTAT3(g, true); }},
      {"STAT3, estimate", [](MolecularAgent& a, YbGrid& g) { return a.IL10inducedSTAT3(g, false); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Rand expected = g_Rand;
    expected.getReal();
    // Far above the threshold with a large rate: p is 1 to the figures.
    EXPECT_TRUE(c.outcome(strong, _grid));
    EXPECT_EQ(expected, g_Rand);
    // Below the threshold: false, and still one draw per call.
    expected.getReal();
    // Two more draws for the two calls on the weak agent, which makes three per case with the
    // strong one's.
    expected.getReal();
    EXPECT_FALSE(c.outcome(weak, _grid));
    EXPECT_FALSE(c.outcome(weak, _grid));
    EXPECT_EQ(expected, g_Rand);
  }

  // A large IAP takes the rate of NF-kB-driven apoptosis to nothing.
  strong.normalizedIAP = 1e300;
  // Comes after the loop because the first case needs this agent to die with its IAP still small.
  EXPECT_FALSE(strong.TNFinducedApoptosis(_grid, true, true));
}

TEST_F(MolecularTest, SignalAtTheThresholdNeverFires)
{
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_thresholdApoptosisTNF = 500;
  p.Molecular_TNF_saturationApoptosisTNF = 500;
  p.Molecular_TNF_kApoptosis = 1e3;
  MolecularAgent a;
  a.intBoundTNFR1 = 800;  // above the threshold, but the signal saturates at it: p = 0
  // Repeated because a single false could be luck if the probability were merely small.
  for (int i = 0; i < 20; ++i)
    EXPECT_FALSE(a.TNFinducedApoptosis(_grid, true, false));
}

TEST_F(MolecularTest, SignalingBoundTNFR1IsBounded)
{
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_Mac_saturationFracNFkBTNF = 0.5;
  p.Core_Mac_saturationFracNFkBTNF = 0.25;
  p.Core_estBoundFactorTNF = 1;
  MolecularAgent a;
  prepare(a, Pos2D(1, 1));
  a.surfBoundTNFR1 = 100;  // below half of free plus bound
  // The cap is 0.5 * (1500 + 100) = 800, so the 100 bound receptors pass unchanged.
  EXPECT_EQ(100, a.getSignalingBoundTNFR1(_grid, true));
  a.surfTNFR1 = 500;
  a.surfBoundTNFR1 = 1000;
  // Here the cap is 0.5 * (500 + 1000) = 750 and cuts the 1000 bound receptors.
  EXPECT_EQ(750, a.getSignalingBoundTNFR1(_grid, true));
  a.surfTNFR1 = 1500;
  // Without receptor dynamics: plenty of TNF is capped at a quarter of TNFR1.
  _grid.setTNF(Pos2D(1, 1), 1e6 * N);
  // 0.25 * 1500 = 375: the cap uses free receptors only. Counting the 1000 still marked as bound
  // would give 625.
  EXPECT_DOUBLE_EQ(375, a.getSignalingBoundTNFR1(_grid, false));
  _grid.setTNF(Pos2D(1, 1), 0);
  EXPECT_EQ(0, a.getSignalingBoundTNFR1(_grid, false));
}

TEST_F(MolecularTest, Il10InhibitionOfAnMrnaRate)
{
  MolecularAgent a;
  prepare(a, Pos2D(1, 1));
  // Half inhibition puts the rate midway between 1.5 and the basal 0.5, which is 1.0.
  a.surfBoundIL10R = 20;  // at LinkRNAGamma: halfway between rate and basal
  double rate = 1.5;
  a.calcIkmRNA(_grid, rate, 0.5, true);
  EXPECT_DOUBLE_EQ(1.0, rate);
  // No IL-10 receptor dynamics: estimate from free receptors and the compartment.
  Params& p = *ZereParam::getInstance();
  p.Molecular_IL10_IkD = 1;
  _grid.setIl10(Pos2D(1, 1), N);
  a.surfIL10R = 40;  // 40 * 1 / (1 + 1) = 20
  rate = 1.5;
  a.calcIkmRNA(_grid, rate, 0.5, false);
  EXPECT_DOUBLE_EQ(1.0, rate);
  // Nothing to inhibit.
  rate = 0;
  a.calcIkmRNA(_grid, rate, 0.5, true);
  // A zero rate stays zero and is not lifted to the basal 0.5.
  EXPECT_EQ(0.0, rate);
}

// --- Resting NF-kB warm-up -----------------------------------------------------

TEST_F(MolecularTest, WarmUpStepMovesOnlyTheShuttleAndPromoters)
{
  MolecularAgent a(true);
  prepare(a, Pos2D(1, 1));
  a.IKKa = 30;
  a.IkBp = 3;
  a.NFkB_IkBp = 4;
  a.chemt = 5;
  a.TNFt = 6;
  // The state written out by hand in the order of the NF-kB block: index 1 is IKKn, 13 NFkB_IkB,
  // 19 chem, 23 ACT and 25 IAP. It must match the members set above, or the rates below belong to
  // another state.
  const double v[26] = {0, 2e5, 30, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 6e4, 0, 0, 0, 0, 5, 50, 6, 20, 0, 3, 0, 4};
  double r[26];
  ZereFunc::nfkbRates(*ZereParam::getInstance(), a, v, 0.0, 1.0, r);

  a.solveNFkBODEsEquilibrium(0.6);
  EXPECT_EQ(2e5, a.IKKn);
  EXPECT_EQ(30, a.IKKa);
  EXPECT_EQ(3, a.IkBp);
  EXPECT_EQ(4, a.NFkB_IkBp);
  EXPECT_EQ(5, a.chemt);
  EXPECT_EQ(6, a.TNFt);
  EXPECT_EQ(50, a.chem);
  // One explicit Euler step: NFkBc starts at 0, so it ends at the step length times its rate.
  EXPECT_DOUBLE_EQ(0.6 * r[6], a.NFkBc);
  EXPECT_DOUBLE_EQ(6e4 + 0.6 * r[13], a.NFkB_IkB);
  // Without this, a rate of zero would let the comparison above pass with nothing moved.
  EXPECT_NE(0.0, a.NFkBc);
  const Params& p = *ZereParam::getInstance();
  EXPECT_DOUBLE_EQ(3 * p.NFkB_c3rACT, a.normalizedACT);
  EXPECT_DOUBLE_EQ(4 * p.NFkB_c3rIAP, a.normalizedIAP);
}

TEST_F(MolecularTest, WarmUpCoversTwelveHours)
{
  // Two substeps per 6 s step give the 3 s used below, and 14400 * 3 s = 43200 s, or twelve hours.
  ZereParam::getInstance()->NFkB_NFkBTimeCoefficient = 2;
  // Slow nuclear import keeps the pool moving for the whole twelve hours.
  ZereParam::getInstance()->NFkB_i1 = 1e-6;
  MolecularAgent warm(true), manual(true), oneShort(true);
  for (MolecularAgent* a : {&warm, &manual, &oneShort})
    prepare(*a, Pos2D(1, 1));
  warm.warmUpNFkB();
  for (int i = 0; i < 14400; ++i)  // 2 x 7200 steps of 3 s
    manual.solveNFkBODEsEquilibrium(3.0);
  for (int i = 0; i < 14399; ++i)
    oneShort.solveNFkBODEsEquilibrium(3.0);
  // Exact equality is meant: the same steps in the same order give the same doubles.
  EXPECT_EQ(manual.NFkBn, warm.NFkBn);
  EXPECT_EQ(manual.NFkB_IkB, warm.NFkB_IkB);
  EXPECT_EQ(manual.YB, warm.YB);
  // Shows that one missing step would be visible, so the equalities above do pin the number of
  // steps.
  EXPECT_NE(oneShort.NFkBn, warm.NFkBn);
  EXPECT_EQ(2e5, warm.IKKn);
}

}  // namespace
