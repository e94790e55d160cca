#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/diffusion/everysolver.h"

#include <gtest/gtest.h>

#include <cmath>

// The solvers' handling of TGF-beta and of the drugs' epithelium-bound pools,
// which the legacy edition does not have; the suite is instantiated with the
// shared cases.

using namespace difftest;

namespace
{
TEST_P(EverySolver, InactiveTGFBOnlyDecaysWithoutCutOff)
{
  ZereParam::getInstance()->Core_degRateTGFBInactive = 0.01;
  fill(current(), YbGrid::TGFB_INACTIVE, [](int x, int y) { return x == 1 ? -3.0 : 1e-14 * (1 + y); });
  const YbGrid before(current());
  step();
  const double f = std::exp(-0.01 * 6.0);
  for (int x = 0; x < _dim.x; ++x)
    for (int y = 0; y < _dim.y; ++y)
      EXPECT_EQ(get(before, YbGrid::TGFB_INACTIVE, Pos2D(x, y)) * f,
                get(current(), YbGrid::TGFB_INACTIVE, Pos2D(x, y)));
}

// The legacy edition's explicit schemes decay the caseum-bound drug in every
// sub-step, the drugs moved or not (tests/legacy/diffusion).
TEST_P(EverySolver, DrugRecordsMoveOnlyWhenAsked)
{
  ZereParam::getInstance()->Core_timestepDiffusion = 6.0;
  _solver = makeSolver(GetParam(), _dim);
  AntibioticSimulationGrid* a = new AntibioticSimulationGrid(_dim, 4e-06 / 6.0 * 0.1, 0.01);
  AntibioticSimulationGrid* b = new AntibioticSimulationGrid(_dim, 4e-06 / 6.0 * 0.2, 0.0);
  for (AntibioticSimulationGrid* r : {a, b})
  {
    current().getAntibioticSimulationGridList().push_back(r);
    next().getAntibioticSimulationGridList().push_back(r);
    if (auto* fft = dynamic_cast<YbDiffusionFFT*>(_solver.get()))
      fft->setupPMATNoFlux(r->getPMat(), r->getDiffusivity(), 6.0, r->getDegRateConst());
    AntibioticGrid& g = *r->getCurrentGrid();
    // The bound grids are addressed without the border: only the first dimX dimY entries.
    for (std::size_t i = 0; i < current().plainSize(); ++i)
    {
      g._casBnd_grid[i] = 2.0 + i;
      g._epithBnd_grid[i] = i % 2 ? 1e-12 : 3.0;
    }
    const std::size_t j = current().paddedIndex(Pos2D(3, 3));
    g._grid[j] = g._u_grid[j] = g._v_grid[j] = 5.0;
  }
  const AntibioticGrid* aCurrent = a->getCurrentGrid();
  const BorderedLayer bound = aCurrent->_casBnd_grid;

  step(0, true, true, false);
  EXPECT_EQ(aCurrent, a->getCurrentGrid());
  EXPECT_EQ(bound, a->getCurrentGrid()->_casBnd_grid);

  step(0, true, true, true);
  EXPECT_EQ(aCurrent, a->getNextGrid());
  for (std::size_t i = 0; i < current().plainSize(); ++i)
  {
    EXPECT_EQ(bound[i] * std::exp(-0.01 * 6.0), a->getCurrentGrid()->_casBnd_grid[i]);
    EXPECT_EQ(i % 2 ? 0.0 : 3.0 * std::exp(-0.01 * 6.0), a->getCurrentGrid()->_epithBnd_grid[i]) << i;
    EXPECT_EQ(i % 2 ? 0.0 : 3.0, b->getCurrentGrid()->_epithBnd_grid[i]) << i;
  }
  const std::size_t n = current().paddedIndex(Pos2D(2, 3));
  EXPECT_GT(b->getCurrentGrid()->_grid[n], 0.0);
  EXPECT_GT(a->getCurrentGrid()->_grid[n], 0.0);
}
}  // namespace
