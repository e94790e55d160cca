#ifndef YB_TESTS_MODEL_DIFFUSION_EVERYSOLVER_H
#define YB_TESTS_MODEL_DIFFUSION_EVERYSOLVER_H

// The fixture of the cases every solver must pass, one instance per method
// of ALL_METHODS; the simulator's own cases of it live in its own tests.

#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace difftest
{
class EverySolver : public DiffusionTest, public testing::WithParamInterface<DiffusionMethod>
{
protected:
  void SetUp() override
  {
    DiffusionTest::SetUp();
    _solver = makeSolver(GetParam(), _dim);
    _pair = makePair(_dim);
  }

  YbGrid& current() { return _pair->getCurrentGrid(); }
  YbGrid& next() { return _pair->getNextGrid(); }
  void step(int time = 0, bool o2 = true, bool mod = true, bool drugs = true)
  {
    _solver->diffuse(*_pair, time, o2, mod, drugs);
  }
  // Every diffusing field of the current grid, the copies included, from pattern().
  void fillAll()
  {
    int f = 0;
    for (YbGrid::GRID_IDX idx : DIFFUSED)
    {
      ++f;
      fill(current(), idx, [f](int x, int y) { return pattern(f, x, y); });
    }
  }

  const Pos2D _dim = Pos2D(7, 6);
  std::unique_ptr<YbDiffusion> _solver;
  std::unique_ptr<YbSimulationGrid> _pair;
};
}  // namespace difftest

#endif
