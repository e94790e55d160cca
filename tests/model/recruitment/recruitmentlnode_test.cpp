/*
 * Checks the lymph node and blood model behind this recruitment method: the start values and
 * coefficients, the stepwise solution, the conversion of non-cognate memory cells, the list of
 * pools a cell can be taken from, and printing, copying and installing the strategy. Coefficients
 * are worked out when the object is built, so a parameter must be set before that to affect them.
 * The expected values are mostly recomputed in the tests from the same equations, and many are
 * compared exactly.
 */
#include "model/recruitment/recruitmentlnode.h"

#include "model/stats/stats.h"
#include "tests/model/recruitment/recruitmenttestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

typedef RecruitmentLnODE R;

TEST_F(RecruitmentLnTest, ShippedParametersGiveTheDocumentedStartingPoint)
{
  const R ode;
  // The ratio 5e6 / 600 turns a blood concentration into a lymph node one: 0.00693 x 8333.33 =
  // 57.75, as checked below.
  const double f = params().Recruit_ODE_alfa / params().Recruit_ODE_host_Ln;
  EXPECT_EQ(f, 8333.333333333334);
  EXPECT_NEAR(ode.getOdeState(R::LnN4C), 57.75, 1e-12);
  EXPECT_DOUBLE_EQ(ode.getOdeState(R::BlN4C), 0.00693);
  EXPECT_EQ(ode.getOdeState(R::BlE4NC), 256);
  EXPECT_EQ(ode.getOdeState(R::LnCM8C), 0) << "unlike LnCM4C";
  EXPECT_GT(ode.getOdeState(R::LnCM4C), 0);
  EXPECT_EQ(ode.getOdeState(R::APC), 0);
  // One cell in the blood volume is 1 / 5e6 = 2e-07.
  EXPECT_EQ(ode.getSingleCellConcentration(), 2e-07);
  EXPECT_DOUBLE_EQ(ode.getXi1(), 0.0008333333333333334);
  // The supply balances the loss at the start: 0.3 x 256 = 76.8, which is what keeps BlE4NC at
  // 256.
  EXPECT_DOUBLE_EQ(ode.getSenc4(), 76.8);
  // This is 1 / 14400, so the hundred sub-steps of one solveODE call cover 1 / 144.
  EXPECT_EQ(ode.getDt(), 6.944444444444444e-05);
  EXPECT_EQ(ode.getMethod(), RECR_LN_ODE);
  EXPECT_TRUE(ode.getSourceStates().empty());
}

TEST_F(RecruitmentLnTest, WithoutAntigenTheNonCognatePoolsStayInEquilibrium)
{
  R ode;
  const int steady[] = {R::LnN4NC, R::LnCM4NC, R::BlN4NC, R::BlCM4NC, R::LnN8NC, R::LnCM8NC,
                        R::BlN8NC, R::BlCM8NC, R::BlE4NC, R::BlEM4NC, R::BlE8NC, R::BlEM8NC};
  double start[R::NSTATES];
  // The start values are saved first because solveODE overwrites the states in place.
  for (int i = 0; i < R::NSTATES; ++i)
    start[i] = ode.getOdeState(i);
  for (int step = 0; step < 1000; ++step)
    ode.solveODE(stats());
  // The tolerance is relative to each pool, leaving room for the rounding of 100,000 sub-steps but
  // not for a real drift.
  for (int i : steady)
    EXPECT_NEAR(ode.getOdeState(i), start[i], 1e-12 * std::fabs(start[i])) << R::stateName(i);
  EXPECT_EQ(ode.getOdeState(R::APC), 0);
  EXPECT_EQ(stats().getNrRec(static_cast<int>(AgentType::Tgam)), 0);
}

TEST_F(RecruitmentLnTest, OneStepIsAHundredEulerStepsFromTheStartOfEachSubStep)
{
  R ode;
  ode.setOdeState(R::APC, 1000.0);
  // APC' = -mu5 APC alone: 100 factors (1 - dt mu5).
  double apc = 1000.0;
  // Written out as the solver computes it, since the results are compared exactly. A power of (1 -
  // dt x 0.2) would be equal on paper but could differ in the last digits.
  for (int i = 0; i < 100; ++i)
    apc = apc + ode.getDt() * (-0.2 * apc);
  // BlE4NC' = Senc4 - mu1 BlE4NC from 300: the same recursion.
  ode.setOdeState(R::BlE4NC, 300.0);
  // 300 lies above the balance point of 256, so the pool has to fall; the first slope is 76.8 - 90
  // = -13.2.
  double ble4nc = 300.0;
  for (int i = 0; i < 100; ++i)
    ble4nc = ble4nc + ode.getDt() * (76.8 - 0.3 * ble4nc);
  // A value that no step could produce, to show whether solveODE writes this field.
  stats().setAPC(-1);
  ode.solveODE(stats());
  EXPECT_EQ(ode.getOdeState(R::APC), apc);
  EXPECT_EQ(ode.getOdeState(R::BlE4NC), ble4nc);
  EXPECT_EQ(stats().getBlE4NC(), ble4nc);
  EXPECT_EQ(stats().getAPC(), -1) << "APC is recorded before the step, not by it";
  EXPECT_EQ(stats().getBlEM8NC(), ode.getOdeState(R::BlEM8NC));
  EXPECT_EQ(stats().getLnN4C(), ode.getOdeState(R::LnN4C));
}

TEST_F(RecruitmentLnTest, ConversionMovesAtMostTheNonCognatePool)
{
  params().Recruit_ODE_BlCM4Ag2Convert = 10.0;    // pool 263.7: 10 moves
  params().Recruit_ODE_BlEM4Ag2Convert = 1000.0;  // pool 181.8: all of it
  params().Recruit_ODE_BlCM8Ag2Convert = 0.0;
  params().Recruit_ODE_BlEM8Ag2Convert = 5.0;
  R ode;
  // The pools are noted before the conversion, as both sides of each move are checked against
  // them.
  const double cm4nc = ode.getOdeState(R::BlCM4NC), cm4c = ode.getOdeState(R::BlCM4C);
  const double em4nc = ode.getOdeState(R::BlEM4NC), em4c = ode.getOdeState(R::BlEM4C);
  const double cm8c = ode.getOdeState(R::BlCM8C), em8c = ode.getOdeState(R::BlEM8C);
  const double em8nc = ode.getOdeState(R::BlEM8NC);
  ode.convertNonCogToCog(stats());
  EXPECT_EQ(ode.getOdeState(R::BlCM4NC), cm4nc - 10.0);
  EXPECT_EQ(ode.getOdeState(R::BlCM4C), cm4c + 10.0);
  EXPECT_EQ(ode.getOdeState(R::BlEM4NC), 0.0);
  // The cognate side gains just what the other side held, about 181.8 and not the 1000 asked for,
  // so no cells appear from nowhere.
  EXPECT_EQ(ode.getOdeState(R::BlEM4C), em4c + em4nc);
  EXPECT_EQ(ode.getOdeState(R::BlCM8C), cm8c);
  EXPECT_EQ(ode.getOdeState(R::BlEM8C), em8c + 5.0);
  EXPECT_EQ(ode.getOdeState(R::BlEM8NC), em8nc - 5.0);
  const struct
  {
    int i;
    double value;
  } copied[] = {{R::BlCM4C, stats().getBlCM4C()},   {R::BlEM4C, stats().getBlEM4C()},
                {R::BlCM8C, stats().getBlCM8C()},   {R::BlEM8C, stats().getBlEM8C()},
                {R::BlCM4NC, stats().getBlCM4NC()}, {R::BlEM4NC, stats().getBlEM4NC()},
                {R::BlCM8NC, stats().getBlCM8NC()}, {R::BlEM8NC, stats().getBlEM8NC()}};
  for (const auto& c : copied)
    EXPECT_EQ(c.value, ode.getOdeState(c.i)) << R::stateName(c.i);
  EXPECT_EQ(stats().getBlN4NC(), 0.0) << "only the eight changed states are copied";
}

TEST_F(RecruitmentLnTest, RecruitFeedsDendriticCellsIntoApcAndConvertsOnlyAtTheSetStep)
{
  // Conversion happens when the step equals the set time. A set time of 0 turns it off, even at
  // step 0, and 12.5 is never met by whole steps.
  struct Case
  {
    double convertTime;
    int time;
    bool converts;
  } const cases[] = {{0.0, 0, false}, {12.0, 12, true}, {12.0, 11, false}, {12.5, 12, false}};
  for (const Case& c : cases)
  {
    params().Recruit_ODE_Ag2ConvertTime = c.convertTime;
    params().Recruit_ODE_BlCM4Ag2Convert = 10.0;
    R ode;
    const double before = ode.getOdeState(R::BlCM4NC);
    // The simulation clock is set along with the argument, so both agree on the step.
    sim->setTime(c.time);
    ode.recruit(sim->stepContext(), c.time, false, false);
    // The non-cognate central memory pool is in equilibrium: only the
    // conversion moves it.
    EXPECT_NEAR(ode.getOdeState(R::BlCM4NC), before - (c.converts ? 10.0 : 0.0), 1e-9) << c.convertTime;
  }
}

TEST_F(RecruitmentLnTest, AvailablePoolsNeedOneCellsWorth)
{
  const R ode;
  const double one = ode.getSingleCellConcentration();
  R::CandidateList list;
  double cumulative = 0.0;
  // The 1.5 is accepted and the 0.9 dropped without touching the running total. The third pool is
  // large enough but is not offered, because its flag is false. Exactly one cell's worth is
  // enough, and the index -1 is stored as given.
  ode.updateAvailableTcells(true, 1.5 * one, R::BlE4C, cumulative, list);
  ode.updateAvailableTcells(true, 0.9 * one, R::BlEM4C, cumulative, list);
  ode.updateAvailableTcells(false, 5 * one, R::BlE4NC, cumulative, list);
  ode.updateAvailableTcells(true, one, -1, cumulative, list);
  ASSERT_EQ(list.size(), 2u);
  // Entries hold running totals, not pool sizes, so a number drawn from 0 to the total picks a
  // pool in proportion to its content. A draw of 2 cells' worth lies past 1.5 and falls to the
  // second entry.
  EXPECT_EQ(list[0], std::make_pair(1.5 * one, int(R::BlE4C)));
  EXPECT_EQ(list[1], std::make_pair(1.5 * one + one, -1));
  EXPECT_EQ(cumulative, 1.5 * one + one);
}

TEST_F(RecruitmentLnTest, DisplayOdesWritesEveryStateAtPrecisionTwenty)
{
  R ode;
  ode.setOdeState(R::APC, 1.0 / 3.0);
  // The error stream's precision as the suites after this one expect it.
  struct RestorePrecision
  {
    std::streamsize saved = std::cerr.precision();
    ~RestorePrecision() { std::cerr.precision(saved); }
  } restore;
  // An unusual value, so that the check after the call shows that displayOdes puts back what it
  // found.
  std::cerr.precision(4);
  testing::internal::CaptureStderr();
  ode.displayOdes("t");
  const std::string text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::cerr.precision(), 4);
  std::istringstream in(text);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "t");
  for (int i = 0; i < R::NSTATES; ++i)
  {
    ASSERT_TRUE(std::getline(in, line)) << i;
    std::ostringstream expected;
    expected.precision(20);
    expected << R::stateName(i) << "\t" << ode.getOdeState(i);
    EXPECT_EQ(line, expected.str());
  }
  EXPECT_FALSE(std::getline(in, line));
  // Twenty significant digits show the binary value nearest to one third, and APC is the first
  // state listed.
  EXPECT_EQ(text.substr(0, 29), "\nt\nAPC\t0.33333333333333331483");
}

TEST_F(RecruitmentLnTest, CloneCopiesStatesAndCoefficients)
{
  R ode;
  ode.setOdeState(R::BlE8C, 42.0);
  // Changed between building and cloning: a clone that worked out its coefficients anew would
  // report 1 here instead of 5e6.
  params().Recruit_ODE_alfa = 1.0;  // read at construction only
  std::unique_ptr<R> copy(ode.clone());
  EXPECT_EQ(copy->getOdeState(R::BlE8C), 42.0);
  EXPECT_EQ(copy->getAlfa(), 5e6);
  EXPECT_EQ(copy->getSingleCellConcentration(), 2e-07);
}

// A blood pool of 0 made the entry rates 0 / 0: NaN coefficients, NaN
// states and never a T cell.
TEST_F(RecruitmentLnTest, EmptyInitialPoolsGiveTheHostRatioNotNaN)
{
  // Every case sets all four parameters, so no value carries over from the case before. The
  // cognate fractions of 1 leave the non-cognate pool empty, the last two cases the whole CD8
  // pool.
  struct Case
  {
    const char* what;
    double lambda;
    double cm4Fraction;
    double blN8;
    double cm8;
  } const cases[] = {
      {"every naive cell cognate", 1.0, 0.1, 565, 237},
      {"every CD4 memory cell cognate", 1e-5, 1.0, 565, 237},
      {"no naive CD8", 1e-5, 0.1, 0, 237},
      {"no CD8 memory", 1e-5, 0.1, 565, 0},
  };
  for (const Case& c : cases)
  {
    params().Recruit_ODE_lambda = c.lambda;
    params().Recruit_ODE_BlCM4CogFraction = c.cm4Fraction;
    params().Recruit_ODE_BlN8 = c.blN8;
    params().Recruit_ODE_BlCM8 = c.cm8;
    R ode;
    // Half of one cell's concentration times the host ratio, 0.5 x 2e-07 x 8333.33, about
    // 0.000833. The memory rates use 0.1 in place of 0.5.
    const double rate = 0.5 * (1 / 5e6) * 8333.333333333334;
    const double rate01 = 0.1 * (1 / 5e6) * 8333.333333333334;
    EXPECT_NEAR(ode.getXi1(), rate, 1e-18) << c.what;
    EXPECT_NEAR(ode.getXi4(), rate01, 1e-18) << c.what;
    EXPECT_NEAR(ode.getXi7(), rate, 1e-18) << c.what;
    EXPECT_NEAR(ode.getXi10(), rate01, 1e-18) << c.what;
    // A NaN in one coefficient would spread through the sums, so a few steps are enough to bring
    // it into the states.
    for (int step = 0; step < 10; ++step)
      ode.solveODE(stats());
    for (int i = 0; i < R::NSTATES; ++i)
      EXPECT_TRUE(std::isfinite(ode.getOdeState(i))) << c.what << " " << R::stateName(i);
  }
}

TEST_F(RecruitmentLnTest, RefusesAHostWithoutBloodOrLymphNodes)
{
  // Both parameters serve as divisors, alfa for one cell's concentration and host_Ln for the
  // ratio, so neither may be 0. A negative alfa is refused as well.
  struct Case
  {
    double alfa;
    double hostLn;
    const char* message;
  } const cases[] = {
      {0.0, 600, "RecruitmentLnODE::init: Recruit.ODE.alfa must be above 0, not 0"},
      {-5.0, 600, "RecruitmentLnODE::init: Recruit.ODE.alfa must be above 0, not -5"},
      {5e6, 0.0, "RecruitmentLnODE::init: Recruit.ODE.host_Ln must be above 0, not 0"},
  };
  for (const Case& c : cases)
  {
    params().Recruit_ODE_alfa = c.alfa;
    params().Recruit_ODE_host_Ln = c.hostLn;
    EXPECT_EQ(errorOf([] { R ode; }), c.message);
  }
}

TEST_F(RecruitmentLnTest, TheSimulationInstallsItForMethodOne)
{
  sim->setRecruitmentMethod(RECR_LN_ODE, nullptr);
  RecruitmentBase* installed = sim->getRecruitment();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->getMethod(), RECR_LN_ODE);
  EXPECT_NE(dynamic_cast<R*>(installed), nullptr);
  sim->setRecruitmentMethod(RECR_LN_ODE, nullptr);
  // Compared by address: a newly built strategy would start over from the initial pools.
  EXPECT_EQ(sim->getRecruitment(), installed) << "the same method keeps its strategy and state";

  // A refused construction leaves the installed strategy in place.
  params().Recruit_ODE_alfa = 0;
  // A second simulation is needed, because sim already runs this method and would not build it
  // again.
  std::unique_ptr<YbSimulation> other = editionbuild::simulation(Pos2D(4, 4), 2, ModelSwitches{}, 10, 10, 10);
  EXPECT_EQ(errorOf([&] { other->setRecruitmentMethod(RECR_LN_ODE, nullptr); }),
            "RecruitmentLnODE::init: Recruit.ODE.alfa must be above 0, not 0");
  // This simulation had no strategy before the failed call, so it must still have none.
  EXPECT_EQ(other->getRecruitment(), nullptr);
}
