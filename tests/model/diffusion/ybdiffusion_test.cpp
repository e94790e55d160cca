/*
 * Checks the diffusion solvers against small hand-computed cases and against each other. Free
 * tests cover the method texts and the choice of FFTW planner flag, a one-compartment fixture
 * isolates the reaction step, and a parameterised suite repeats the same expectations for the
 * methods in ALL_METHODS. The tests share the parameter singleton, so a test sets its parameters
 * first, then builds the solver, fills the current grid and steps. A step writes the next grid and
 * swaps the pair, which is why the current grid is fetched again after it.
 */
#include "model/core/edition.h"
#include "tests/model/diffusion/everysolver.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace difftest;

namespace
{
// GoogleTest accepts only letters, digits and underscores in a parameter name, so the enum's
// number is used instead of its text, which contains spaces.
std::string methodName(const testing::TestParamInfo<DiffusionMethod>& info)
{
  return "Method" + std::to_string(static_cast<int>(info.param));
}

TEST(DiffusionMethodText, EveryValueHasItsText)
{
  // The values are plain ints so that numbers outside the valid methods, 0 and 7, can go through
  // the same cast as the real ones.
  const struct
  {
    int method;
    const char* text;
  } cases[] = {{3, "Swap Recursive eq"},        {4, "Swap ADE eq"},
               {5, "FFTw Exhaustive Plan"},     {6, LEGACY_EDITION ? "Invalid diffusion method" : "FFTw Estimate Plan"},
               {0, "Invalid diffusion method"}, {7, "Invalid diffusion method"}};
  for (const auto& c : cases)
  {
    const DiffusionMethod m = static_cast<DiffusionMethod>(c.method);
    EXPECT_STREQ(c.text, diffusionMethodText(m)) << c.method;
    // The stream operator is checked apart from the function, because an enum without its own
    // operator could print as a number.
    std::ostringstream os;
    os << m;
    EXPECT_EQ(c.text, os.str()) << c.method;
  }
}

TEST(SelectFFTWPlanType, SpectralMethodsGetTheirPlannerFlag)
{
  // The pair holds the flag's value and its name; both must agree with FFTW's own definition, here
  // bit 3, which is 8.
  EXPECT_EQ(std::make_pair(8U, std::string("FFTW_EXHAUSTIVE")), YbDiffusion::selectFFTWPlanType(DIFF_FFT_EXHAUSTIVE));
#if !YB_LEGACY
  EXPECT_EQ(std::make_pair(64U, std::string("FFTW_ESTIMATE")), YbDiffusion::selectFFTWPlanType(DIFF_FFT_ESTIMATE));
#endif
}

TEST(SelectFFTWPlanType, OtherMethodsAreReportedAndThrown)
{
  // Methods 3 and 4 are valid but not spectral, so the message names them by their own text; 9 is
  // no method at all. Value 6 is refused only in the legacy edition.
  const struct
  {
    int method;
    const char* text;
  } cases[] = {{3, "Swap Recursive eq"},
               {4, "Swap ADE eq"},
               {9, "Invalid diffusion method"},
               YB_ROW_IN(LEGACY, {6, "Invalid diffusion method"})};
  // The legacy edition has only the measured plans.
  const char* const valid = LEGACY_EDITION ? "The valid FFT method is FFTw Exhaustive Plan.\n"
                                           : "The valid FFT methods are FFTw Exhaustive Plan and FFTw Estimate Plan.\n";
  for (const auto& c : cases)
  {
    // GoogleTest allows one stderr capture at a time, so each pass must reach GetCapturedStderr
    // below before the next one starts. Catching the exception inside the loop ensures that.
    testing::internal::CaptureStderr();
    try
    {
      YbDiffusion::selectFFTWPlanType(static_cast<DiffusionMethod>(c.method));
      ADD_FAILURE() << "no error for " << c.method;
    }
    catch (const std::runtime_error& e)
    {
      // The exception carries only a general text; the offending method and the valid ones go to
      // stderr, which is compared after the catch.
      EXPECT_STREQ("Fatal error", e.what());
    }
    EXPECT_EQ(std::string("YbDiffusionFFT::YbDiffusionFFT, invalid diffusion method of ") + c.text + "\n" + valid,
              testing::internal::GetCapturedStderr());
  }
}

// --- Initial values -----------------------------------------------------------

// A layer the parameter file sets "all" starts every solver from that value:
// nothing moves or decays, so one sub-step keeps it everywhere.
TEST_F(DiffusionTest, InitAllValueSurvivesOneSubStepOfEverySolver)
{
  boost::property_tree::ptree init;
  std::istringstream in(R"x(<Init><TNF value="0.5" pos="all"/><il10 value="0.25" pos="all"/></Init>)x");
  boost::property_tree::read_xml(in, init);
  const Pos2D dim(10, 10);
  for (DiffusionMethod method : ALL_METHODS)
  {
    SCOPED_TRACE(diffusionMethodText(method));
    std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
    // read_xml returns a tree whose root holds the document, so the Init element has to be taken
    // out of it first.
    pair->getCurrentGrid().initNonAgentGrids(init.get_child("Init"), true);
    std::unique_ptr<YbDiffusion> solver = makeSolver(method, dim);
    // The solver swaps the pair here, so the loops below read the grid it has just written, not
    // the one that was initialised.
    solver->diffuse(*pair, 0, false, false, false);
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
      {
        ASSERT_NEAR(get(pair->getCurrentGrid(), YbGrid::TNF, Pos2D(x, y)), 0.5, 1e-12) << Pos2D(x, y);
        ASSERT_NEAR(get(pair->getCurrentGrid(), YbGrid::IL10, Pos2D(x, y)), 0.25, 1e-12) << Pos2D(x, y);
      }
  }
}

// --- The reaction step ------------------------------------------------------

class ReactionStep : public DiffusionTest
{
protected:
  // One compartment of a 1 x 1 grid; every copy offset from its layer, so
  // that a change applied to the layer alone shows.
  void SetUp() override
  {
    // Tests also call this in mid-body to start a second case from fresh parameters and a fresh
    // grid. References to the parameter singleton taken earlier stay in use after such a call, so
    // the base class must keep the same object.
    DiffusionTest::SetUp();
    ZereParam::getInstance()->Core_timestepDiffusion = 4.0;
    _grid.reset(new YbGrid(Pos2D(1, 1), 2, false, false, false));
    for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
    {
      const YbGrid::GRID_IDX idx = static_cast<YbGrid::GRID_IDX>(i);
      // The bases differ by layer and by copy, so a change written to the wrong layer or the wrong
      // copy cannot cancel out.
      _grid->moleculeU(idx)[_j] = 100.0 + i;
      _grid->moleculeV(idx)[_j] = 200.0 + i;
    }
  }

  // Gives a reference into the layer alone: assigning through it sets up a start value and leaves
  // the two copies at their offsets.
  double& value(YbGrid::GRID_IDX idx) { return _grid->molecule(idx)[_j]; }
  // The copies must have moved by the layer's change.
  void expectCopiesFollow(YbGrid::GRID_IDX idx, double before, const char* what)
  {
    // The argument is the value the test assigned, not the grid's initial one. If the shed
    // receptor goes from 8 to 4, d is -4 and its copies must read 96 + idx and 196 + idx.
    const double d = value(idx) - before;
    EXPECT_DOUBLE_EQ(100.0 + idx + d, _grid->moleculeU(idx)[_j]) << what;
    EXPECT_DOUBLE_EQ(200.0 + idx + d, _grid->moleculeV(idx)[_j]) << what;
  }

  std::unique_ptr<YbGrid> _grid;
  // With a border of one on each side the index is (0 + 1) * 3 + (0 + 1) = 4.
  const std::size_t _j = 4;  // (0, 0) in the bordered 3 x 3 layout
};

TEST_F(ReactionStep, ShedReceptorReleasesTNFFromWhatRemains)
{
  // The rate kR is KD2 * kOn2 and dt is 4. In the second row 0.125 * 1 * 4 = 0.5 halves S from 8
  // to 4, and T gains 0.5 * 4 = 2, giving 3. The inputs are exact binary fractions, so the results
  // can be compared without a tolerance.
  const struct
  {
    double KD2, kOn2, S, T, S1, T1;
  } cases[] = {
      {0.0, 5.0, 8.0, 1.0, 8.0, 1.0},    // no release
      {0.125, 1.0, 8.0, 1.0, 4.0, 3.0},  // kR dt = 0.5: T gains 0.5 of the new S
      {0.25, 1.0, 8.0, 1.0, 0.0, 1.0},   // kR dt = 1 empties S and adds nothing
  };
  YbDiffusionADE_Swap ade;
  for (const auto& c : cases)
  {
    // Every row needs the copies back at their offsets, since the previous row's reaction has
    // moved them.
    SetUp();
    Params& p = *ZereParam::getInstance();
    p.Molecular_TNF_KD2 = c.KD2;
    p.Molecular_TNF_kOn2 = c.kOn2;
    value(YbGrid::SHED_TNFR2) = c.S;
    value(YbGrid::TNF) = c.T;
    ade.diffuse_degrade(*_grid);
    EXPECT_EQ(c.S1, value(YbGrid::SHED_TNFR2)) << c.KD2;
    EXPECT_EQ(c.T1, value(YbGrid::TNF)) << c.KD2;
    expectCopiesFollow(YbGrid::SHED_TNFR2, c.S, "shed");
    expectCopiesFollow(YbGrid::TNF, c.T, "TNF");
  }
}

TEST_F(ReactionStep, WithoutDosesOnlyTheShedReceptorAndTNFChange)
{
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_KD2 = 0.125;
  p.Molecular_TNF_kOn2 = 1.0;
  // Binding, unbinding and decay rates are all non-zero, so that only the absent doses can keep
  // the antibody reactions from running.
  p.Mod_Etanercept_kOn = p.Mod_Infliximab_kOn = 4.816e12;
  p.Mod_Etanercept_kOff = p.Mod_Infliximab_kOff = 0.1;
  p.Core_kDeg = 0.01;
  for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
    value(static_cast<YbGrid::GRID_IDX>(i)) = 1.0 + i;
  // The reaction works in place, so the start state has to be copied first.
  const YbGrid before(*_grid);
  YbDiffusionADE_Swap().diffuse_degrade(*_grid);
  for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
  {
    const YbGrid::GRID_IDX idx = static_cast<YbGrid::GRID_IDX>(i);
    const bool changes = idx == YbGrid::TNF || idx == YbGrid::SHED_TNFR2;
    // Whole layers are compared and the test works both ways: TNF and the shed receptor must
    // change, and every other layer must stay equal.
    EXPECT_EQ(changes, before.molecule(idx) != _grid->molecule(idx)) << idx;
  }
}

TEST_F(ReactionStep, EtanerceptBindingConservesDrugAndTNF)
{
  Params& p = *ZereParam::getInstance();
  // The dose does not enter the expected amounts; it only switches the antibody's reactions on.
  p.Mod_Etanercept_dosage = 1.0;
  p.Mod_Etanercept_kOn = 4.816e12 * 0.01;  // 0.01 per molecule pair and second
  p.Mod_Etanercept_kOff = 0.02;
  value(YbGrid::ETANERCEPT) = 3.0;
  value(YbGrid::TNF) = 2.0;
  value(YbGrid::ETAN_TNF) = 1.0;
  YbDiffusionADE_Swap().diffuse_degrade(*_grid);
  // b = (0.01 * 3 * 2 - 0.02 * 1) * 4 = 0.16
  EXPECT_NEAR(1.16, value(YbGrid::ETAN_TNF), 1e-14);
  // Binding moves 0.16 from each partner into the complex: the drug falls to 2.84 and TNF to 1.84
  // while the complex rises to 1.16, so the sums stay at 4 and 3.
  EXPECT_NEAR(4.0, value(YbGrid::ETANERCEPT) + value(YbGrid::ETAN_TNF), 1e-14);
  EXPECT_NEAR(3.0, value(YbGrid::TNF) + value(YbGrid::ETAN_TNF), 1e-14);
  expectCopiesFollow(YbGrid::ETANERCEPT, 3.0, "etanercept");
  expectCopiesFollow(YbGrid::ETAN_TNF, 1.0, "complex");
  expectCopiesFollow(YbGrid::TNF, 2.0, "TNF");

  // Decay of the complex frees its drug and destroys its TNF.
  SetUp();
  p.Mod_Etanercept_dosage = 1.0;
  // The complex loses 0.05 * 4 = 0.2 of its 2.0, which is 0.4. With no free drug or TNF at the
  // start, the amounts found afterwards come from this decay alone.
  p.Core_kDeg = 0.05;
  value(YbGrid::ETAN_TNF) = 2.0;
  YbDiffusionADE_Swap().diffuse_degrade(*_grid);
  EXPECT_DOUBLE_EQ(2.0 - 0.4, value(YbGrid::ETAN_TNF));
  EXPECT_DOUBLE_EQ(0.4, value(YbGrid::ETANERCEPT));
  EXPECT_EQ(0.0, value(YbGrid::TNF));
}

TEST_F(ReactionStep, InfliximabChainConservesDrugAndTNF)
{
  Params& p = *ZereParam::getInstance();
  p.Mod_Infliximab_dosage = 1.0;
  p.Mod_Infliximab_kOn = 4.816e12 * 0.01;
  p.Mod_Infliximab_kOff = 0.03;
  value(YbGrid::INFLIXIMAB) = 5.0;
  value(YbGrid::TNF) = 2.0;
  value(YbGrid::IFX1_TNF) = 1.5;
  value(YbGrid::IFX2_TNF) = 1.0;
  value(YbGrid::IFX3_TNF) = 0.5;
  // Each complex holds one TNF but one, two or three drug molecules, hence the weights in the
  // second sum. Both lambdas read the grid when called, so they serve before and after the step;
  // the totals start at 5 and 10.
  auto tnf = [&]
  { return value(YbGrid::TNF) + value(YbGrid::IFX1_TNF) + value(YbGrid::IFX2_TNF) + value(YbGrid::IFX3_TNF); };
  auto drug = [&]
  {
    return value(YbGrid::INFLIXIMAB) + value(YbGrid::IFX1_TNF) + 2 * value(YbGrid::IFX2_TNF) +
           3 * value(YbGrid::IFX3_TNF);
  };
  const double tnf0 = tnf();
  const double drug0 = drug();
  // All three bindings are computed from the amounts at the start of the step. Using the already
  // updated drug or complex for the second and third would give other numbers than those below.
  YbDiffusionADE_Swap().diffuse_degrade(*_grid);
  // b1 = (0.01*5*2 - 0.03*1.5)*4 = 0.22, b2 = (0.01*5*1.5 - 0.03*1)*4 = 0.18,
  // b3 = (0.01*5*1 - 0.03*0.5)*4 = 0.14: each complex gains its binding and
  // loses the next one's.
  EXPECT_NEAR(2.0 - 0.22, value(YbGrid::TNF), 1e-14);
  EXPECT_NEAR(1.5 + 0.22 - 0.18, value(YbGrid::IFX1_TNF), 1e-14);
  EXPECT_NEAR(1.0 + 0.18 - 0.14, value(YbGrid::IFX2_TNF), 1e-14);
  EXPECT_NEAR(0.5 + 0.14, value(YbGrid::IFX3_TNF), 1e-14);
  EXPECT_NEAR(tnf0, tnf(), 1e-13);
  EXPECT_NEAR(drug0, drug(), 1e-13);
  expectCopiesFollow(YbGrid::IFX2_TNF, 1.0, "complex 2");

  // Decay of the complexes frees one, two and three drug molecules.
  SetUp();
  p.Mod_Infliximab_dosage = 1.0;
  // A tenth of each complex decays in the step, 0.025 * 4. The losses 0.1, 0.2 and 0.4 release 0.1
  // + 0.4 + 1.2 = 1.7 drug molecules.
  p.Core_kDeg = 0.025;
  value(YbGrid::IFX1_TNF) = 1.0;
  value(YbGrid::IFX2_TNF) = 2.0;
  value(YbGrid::IFX3_TNF) = 4.0;
  YbDiffusionADE_Swap().diffuse_degrade(*_grid);
  EXPECT_DOUBLE_EQ(0.9, value(YbGrid::IFX1_TNF));
  EXPECT_DOUBLE_EQ(1.8, value(YbGrid::IFX2_TNF));
  EXPECT_DOUBLE_EQ(3.6, value(YbGrid::IFX3_TNF));
  EXPECT_DOUBLE_EQ(0.1 + 2 * 0.2 + 3 * 0.4, value(YbGrid::INFLIXIMAB));
}

TEST_F(ReactionStep, EverySolverAppliesTheSameReactions)
{
  Params& p = *ZereParam::getInstance();
  p.Mod_Etanercept_dosage = p.Mod_Infliximab_dosage = 1.0;
  p.Mod_Etanercept_kOn = p.Mod_Infliximab_kOn = 4.816e12 * 0.01;
  p.Mod_Etanercept_kOff = p.Mod_Infliximab_kOff = 0.02;
  p.Core_kDeg = 0.01;
  p.Molecular_TNF_KD2 = 0.1;
  p.Molecular_TNF_kOn2 = 0.3;
  for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
    value(static_cast<YbGrid::GRID_IDX>(i)) = 1.0 + 0.5 * i;
  // Three copies of one start state; the original stays untouched as the reference for what
  // changed.
  YbGrid ade(*_grid), ftcs(*_grid), fft(*_grid);
  YbDiffusionADE_Swap().diffuse_degrade(ade);
  YbDiffusionFTCS_Swap().diffuse_degrade(ftcs);
  // The temporary solver lives until the end of this full expression, so the raw pointer is valid
  // during the call. The cast needs makeSolver to return a YbDiffusionFFT for SPECTRAL.
  static_cast<YbDiffusionFFT*>(makeSolver(SPECTRAL, Pos2D(1, 1)).get())->diffuse_shed_bind_unbind(fft);
  for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::SHED_TNFR2, YbGrid::ETANERCEPT, YbGrid::ETAN_TNF,
                               YbGrid::INFLIXIMAB, YbGrid::IFX1_TNF, YbGrid::IFX2_TNF, YbGrid::IFX3_TNF})
  {
    // Without this check the equalities below would also hold if no solver had applied any
    // reaction.
    EXPECT_NE(_grid->molecule(idx), ade.molecule(idx)) << idx;
    EXPECT_EQ(ade.molecule(idx), ftcs.molecule(idx)) << idx;
    EXPECT_EQ(ade.molecule(idx), fft.molecule(idx)) << idx;
    EXPECT_EQ(ade.moleculeU(idx), fft.moleculeU(idx)) << idx;
  }
  // Only the explicit scheme derives the two chemokines here, copies included.
  EXPECT_EQ(0.5 * value(YbGrid::CCL2), ftcs.molecule(YbGrid::CCL5)[_j]);
  EXPECT_EQ(0.25 * value(YbGrid::CCL2), ftcs.molecule(YbGrid::CXCL9)[_j]);
  EXPECT_EQ(_grid->molecule(YbGrid::CCL5), ade.molecule(YbGrid::CCL5));
}

// --- What every solver shares ------------------------------------------------

TEST_P(EverySolver, ReportsItsMethodAndClonesIt)
{
  EXPECT_EQ(GetParam(), _solver->getMethod());
  std::unique_ptr<YbDiffusion> copy(_solver->clone());
  EXPECT_EQ(GetParam(), copy->getMethod());
  EXPECT_NE(_solver.get(), copy.get());
}

TEST_P(EverySolver, AStepWritesTheNextGridAndSwaps)
{
  // The addresses are kept because the accessors refer to the other grid after a swap; copying the
  // result back instead of swapping would fail here.
  YbGrid* before = &current();
  YbGrid* other = &next();
  step();
  EXPECT_EQ(other, &current());
  EXPECT_EQ(before, &next());
}

TEST_P(EverySolver, ACloneComputesTheSameNextState)
{
  everythingDiffuses();
  _solver = makeSolver(GetParam(), _dim);  // factors from these parameters
  fillAll();
  // Both grids start alike, so no leftover content of the next grid takes part in the comparison.
  next() = current();
  YbSimulationGrid twin(*_pair);
  // The clone is taken before the first step, and the twin holds the same start state, so both
  // runs cover the same three steps.
  std::unique_ptr<YbDiffusion> copy(_solver->clone());
  for (int s = 0; s < 3; ++s)
    step();
  _solver.reset();  // the copy must not depend on its source's lifetime
  for (int s = 0; s < 3; ++s)
    copy->diffuse(twin, 0, true, true, true);
  for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
  {
    const YbGrid::GRID_IDX idx = static_cast<YbGrid::GRID_IDX>(i);
    EXPECT_EQ(current().molecule(idx), twin.getCurrentGrid().molecule(idx)) << idx;
    EXPECT_EQ(current().moleculeU(idx), twin.getCurrentGrid().moleculeU(idx)) << idx;
  }
}

TEST_P(EverySolver, ZeroDiffusivityAndDecayKeepEveryField)
{
  fillAll();
  const YbGrid before(current());
  step();
  for (YbGrid::GRID_IDX idx : DIFFUSED)
  {
    if (GetParam() == DIFF_REC_EQ_SWAP && idx == YbGrid::SHED_TNFR2)
      continue;  // decays at a fixed rate in that scheme
    // The loop covers the bordered layer, not just the compartments. The tolerance is relative, so
    // an entry that was zero must stay exactly zero.
    const YbGrid::Layer& a = before.molecule(idx);
    const YbGrid::Layer& b = current().molecule(idx);
    for (std::size_t j = 0; j < a.size(); ++j)
      ASSERT_NEAR(a[j], b[j], 1e-12 * a[j]) << idx << " at " << j;
  }
}

TEST_P(EverySolver, AllZeroStaysZero)
{
  everythingDiffuses();
  // Built after the parameters are set, because a solver may derive its factors from them on
  // construction.
  _solver = makeSolver(GetParam(), _dim);
  step();
  for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
    for (double v : current().molecule(static_cast<YbGrid::GRID_IDX>(i)))
      ASSERT_EQ(0.0, v) << i;
}

// A closed gate must not let the next grid's older values come back: what the
// sources added between the steps stays.
TEST_P(EverySolver, ClosedGatesCarryTheCurrentValuesOver)
{
  everythingDiffuses();
  // Three different gates are closed: the attractant by its zero secretion, the antibodies by a
  // step at time 9 before the start at 10, and oxygen by the false flag passed to the step.
  Params& p = *ZereParam::getInstance();
  p.Core_dAttractant = 0.0;
  p.Mod_dosageStartTime = 10;
  _solver = makeSolver(GetParam(), _dim);
  const YbGrid::GRID_IDX gated[] = {YbGrid::MAC_ATTRACTANT, YbGrid::O2, YbGrid::ETANERCEPT, YbGrid::IFX3_TNF};
  for (YbGrid::GRID_IDX idx : gated)
    fill(next(), idx, [](int, int) { return 99.0; });  // stale values in the next grid
  const Pos2D p0(3, 2);
  // Four steps let each grid of the pair be the current one twice. At step s the compartment must
  // hold s, one unit per step; a lost source or a returning 99 breaks the count.
  for (int s = 1; s <= 4; ++s)
  {
    for (YbGrid::GRID_IDX idx : gated)
      current().setIndexedValue(idx, p0, get(current(), idx, p0) + 1.0);
    step(9, false, true, true);
    for (YbGrid::GRID_IDX idx : gated)
    {
      EXPECT_EQ(s, get(current(), idx, p0)) << idx << " step " << s;
      // The copy must be carried over too, or a later sweep that starts from it would bring back
      // an older value.
      EXPECT_EQ(s, current().moleculeU(idx)[current().paddedIndex(p0)]) << idx << " step " << s;
      EXPECT_EQ(0.0, get(current(), idx, Pos2D(0, 0))) << idx;
    }
  }
}

TEST_P(EverySolver, ImmunomodulatorsMoveFromTheDosingStartOn)
{
  everythingDiffuses();
  Params& p = *ZereParam::getInstance();
  p.Mod_dosageStartTime = 5;
  _solver = makeSolver(GetParam(), _dim);
  const Pos2D p0(3, 3);
  // The start time is inclusive: 4 is too early and 5 moves. At 9 the time has come, but the flag
  // holds the drug back.
  const struct
  {
    int time;
    bool diffuseMod;
    bool moves;
  } cases[] = {{4, true, false}, {5, true, true}, {9, false, false}};
  for (const auto& c : cases)
  {
    // A fresh pair for each row keeps the drug spread by an earlier row out of this one.
    _pair = makePair(_dim);
    set(current(), YbGrid::INFLIXIMAB, p0, 8.0);
    step(c.time, true, c.diffuseMod, false);
    // While the gate is closed the spike must be exactly 8; once it opens, the neighbour at (2, 3)
    // must have received some.
    EXPECT_EQ(!c.moves, 8.0 == get(current(), YbGrid::INFLIXIMAB, p0)) << c.time;
    EXPECT_EQ(c.moves, get(current(), YbGrid::INFLIXIMAB, Pos2D(2, 3)) > 0.0) << c.time;
  }
}

TEST_P(EverySolver, CCL5AndCXCL9AreMultiplesOfCCL2)
{
  everythingDiffuses();
  _solver = makeSolver(GetParam(), _dim);
  fillAll();
  // Values unrelated to CCL2 show that the step overwrites the layer instead of scaling or
  // diffusing it.
  fill(current(), YbGrid::CCL5, [](int x, int) { return 7.0 * x; });
  step();
  for (int x = 0; x < _dim.x; ++x)
  {
    for (int y = 0; y < _dim.y; ++y)
    {
      const Pos2D q(x, y);
      const double ccl2 = get(current(), YbGrid::CCL2, q);
      EXPECT_EQ(ccl2 * 0.5, get(current(), YbGrid::CCL5, q));
      EXPECT_EQ(ccl2 * 0.25, get(current(), YbGrid::CXCL9, q));
    }
  }
  // Without CCL2 secretion the ratio is undefined; the derived layers stay finite.
  ZereParam::getInstance()->Core_Mac_dCCL2 = 0.0;
  // Both rates are now zero, so the ratio would be 0 / 0. The solver already exists, so it has to
  // see the change at the step itself.
  ZereParam::getInstance()->Core_Mac_dCCL5 = 0.0;
  step();
  for (double v : current().molecule(YbGrid::CCL5))
    ASSERT_EQ(0.0, v);
}

// Uptake larger than what is present leaves negative values; a NaN may come
// from elsewhere. Neither may survive or spread through a step.
TEST_P(EverySolver, NegativeValuesAndNaNNeverComeOut)
{
  everythingDiffuses();
  _solver = makeSolver(GetParam(), _dim);
  fillAll();
  // One large negative value lies inside the grid and one small one on its edge, so both the inner
  // and the border handling are met.
  for (YbGrid::GRID_IDX idx : DIFFUSED)
  {
    set(current(), idx, Pos2D(2, 2), -50.0);
    set(current(), idx, Pos2D(0, 5), -1e-3);
  }
  set(current(), YbGrid::TNF, Pos2D(4, 1), std::nan(""));
  set(current(), YbGrid::O2, Pos2D(6, 5), std::nan(""));
  // Several steps, because a NaN that survived the first would reach its neighbours in the
  // following ones.
  for (int s = 0; s < 3; ++s)
    step();
  for (YbGrid::GRID_IDX idx : DIFFUSED)
  {
    for (int x = 0; x < _dim.x; ++x)
    {
      for (int y = 0; y < _dim.y; ++y)
      {
        const double v = get(current(), idx, Pos2D(x, y));
        ASSERT_FALSE(std::isnan(v)) << idx << " at " << x << "," << y;
        ASSERT_GE(v, 0.0) << idx << " at " << x << "," << y;
      }
    }
  }
}

// Runs each EverySolver test once per method, with names ending in Method and the enum's number.
INSTANTIATE_TEST_SUITE_P(Diffusion, EverySolver, testing::ValuesIn(ALL_METHODS), methodName);
}  // namespace
