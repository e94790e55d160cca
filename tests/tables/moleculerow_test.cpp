// The extra molecule of extrarows.def, a grid row and a row of the absorbing
// molecules with IL-10's diffusivity and decay rate, is all a new diffusing
// molecule needs: every solver spreads it, decays it and loses it at its
// absorbing edge, no solver edited. It must come out as IL-10 does, bit for
// bit, from the same start.

#include "model/diffusion/ybdiffusionadeswap.h"
#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using difftest::get;
using difftest::set;

struct SolverCase
{
  const char* name;
  DiffusionMethod method;
  int adeLanes;  // for the alternating-direction scheme: 2 or 4
};

// The alternating-direction scheme both two and four fields at a time, where
// the processor has four lanes.
std::vector<SolverCase> solverCases()
{
  std::vector<SolverCase> cases = {{"FTCS", DIFF_REC_EQ_SWAP, 0},
                                   {"ADE2", DIFF_ADE_SWAP, 2},
                                   {"FFTExhaustive", DIFF_FFT_EXHAUSTIVE, 0},
                                   {"FFTEstimate", DIFF_FFT_ESTIMATE, 0}};
  if (YbDiffusionADE_Swap::widestLanes() == 4)
    cases.push_back({"ADE4", DIFF_ADE_SWAP, 4});
  return cases;
}

// Every molecule with absorbing edges, the extra one last.
const YbGrid::GRID_IDX ABSORBING_LAYERS[] = {YbGrid::TNF,  YbGrid::SHED_TNFR2,  YbGrid::MAC_ATTRACTANT, YbGrid::CCL2,
                                             YbGrid::IL10, YbGrid::TGFB_ACTIVE, YbGrid::EXTRA_MOLECULE};

class MoleculeRowTest : public difftest::DiffusionTest, public testing::WithParamInterface<SolverCase>
{
protected:
  static constexpr int STEPS = 3;
  const Pos2D _dim = Pos2D(9, 8);
  // Compartment (4, 4) in the middle, (0, 2) on the edge.
  const Pos2D _middle = Pos2D(4, 4);
  const Pos2D _edge = Pos2D(0, 2);

  // Every absorbing molecule starts at 100 in the middle and on the edge (so
  // that the solvers sweep all seven, the most fields at once), diffuses by
  // D dt / dx^2 = 0.1 and decays at k; STEPS steps, each with two smoothing
  // steps around it for the spectral methods.
  std::unique_ptr<YbSimulationGrid> run(double k)
  {
    Params& p = *ZereParam::getInstance();
    const double D = 0.1 * GridSpecBase::MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED / p.Core_timestepDiffusion;
    for (double Params::*m :
         {&Params::Core_diffusivityTNF, &Params::Molecular_TNF_diffusivityShedTNFR2,
          &Params::Core_diffusivityChemokines, &Params::Core_diffusivityIL10, &Params::Core_diffusivityTGFBActive})
      p.*m = D;
    p.Core_Ikdeg = k;
    p.Core_numSmootherSteps = 2;
    const SolverCase& c = GetParam();
    std::unique_ptr<YbDiffusion> solver = c.adeLanes ? std::unique_ptr<YbDiffusion>(new YbDiffusionADE_Swap(c.adeLanes))
                                                     : difftest::makeSolver(c.method, _dim);
    std::unique_ptr<YbSimulationGrid> pair = difftest::makePair(_dim);
    for (YbGrid::GRID_IDX idx : ABSORBING_LAYERS)
    {
      set(pair->getCurrentGrid(), idx, _middle, 100.0);
      set(pair->getCurrentGrid(), idx, _edge, 100.0);
    }
    for (int step = 0; step < STEPS; ++step)
    {
      solver->smoother(*pair, 0, false, false, false);
      solver->diffuse(*pair, 0, false, false, false);
      solver->smoother(*pair, 0, false, false, false);
    }
    return pair;
  }
};

TEST_P(MoleculeRowTest, TheExtraMoleculeSpreadsDecaysAndLeavesAtTheEdgeAsIL10Does)
{
  ASSERT_EQ(YbGrid::EXTRA_MOLECULE, YbGrid::LAST_MOLECULE);
  const double k = 1e-3;
  const double dt = ZereParam::getInstance()->Core_timestepDiffusion;
  const std::unique_ptr<YbSimulationGrid> still = run(0.0);
  const std::unique_ptr<YbSimulationGrid> decayed = run(k);
  const YbGrid& s = still->getCurrentGrid();
  const YbGrid& g = decayed->getCurrentGrid();

  // As IL-10, everywhere, its two scratch copies and the border included.
  for (std::size_t i = 0; i < g.paddedSize(); ++i)
  {
    ASSERT_EQ(g.molecule(YbGrid::EXTRA_MOLECULE)[i], g.molecule(YbGrid::IL10)[i]) << i;
    ASSERT_EQ(g.moleculeU(YbGrid::EXTRA_MOLECULE)[i], g.moleculeU(YbGrid::IL10)[i]) << i;
    ASSERT_EQ(g.moleculeV(YbGrid::EXTRA_MOLECULE)[i], g.moleculeV(YbGrid::IL10)[i]) << i;
  }
  // Spread from the middle to its neighbours and beyond.
  for (const Pos2D& q : {Pos2D(3, 4), Pos2D(5, 4), Pos2D(4, 3), Pos2D(4, 5), Pos2D(2, 4), Pos2D(5, 5)})
    EXPECT_GT(get(g, YbGrid::EXTRA_MOLECULE, q), 0.0) << q;
  EXPECT_LT(get(g, YbGrid::EXTRA_MOLECULE, _middle), 100.0);
  // The absorbing edge: the border stays 0 and the amount falls without decay.
  const Pos2D& dim = g.getRange();
  const std::size_t w = g.paddedStride();
  for (std::size_t i = 0; i < g.paddedSize(); ++i)
  {
    const std::size_t x = i / w;
    const std::size_t y = i % w;
    if (x == 0 || y == 0 || x == static_cast<std::size_t>(dim.x) + 1 || y == static_cast<std::size_t>(dim.y) + 1)
    {
      ASSERT_EQ(s.molecule(YbGrid::EXTRA_MOLECULE)[i], 0.0) << i;
    }
  }
  const double amountStill = difftest::sum(s, YbGrid::EXTRA_MOLECULE);
  EXPECT_GT(amountStill, 100.0);
  EXPECT_LT(amountStill, 190.0);
  // Decay by the row's rate: diffusion and decay commute, so the amount is
  // the still run's times exp(-k dt) per step.
  EXPECT_NEAR(difftest::sum(g, YbGrid::EXTRA_MOLECULE) / amountStill, std::exp(-k * dt * STEPS), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(EverySolver, MoleculeRowTest, testing::ValuesIn(solverCases()),
                         [](const testing::TestParamInfo<SolverCase>& info) { return std::string(info.param.name); });
}  // namespace
