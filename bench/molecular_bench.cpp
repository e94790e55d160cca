// Cost of one molecular step of an agent's intracellular system: the
// macrophage-sized system (TNF and IL-10 receptors, NF-kB, both drugs: 49
// variables, NF-kB sub-stepped) and the T-cell system (23 variables), with
// the default method (Runge-Kutta 4), and one right-hand side on its own.

#include <cmath>
#include <valarray>

#include <benchmark/benchmark.h>

#include "model/agent/zerefunc.h"
#include "model/core/odesolvers.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/moleculartestsupport.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/stepswitchesfor.h"

using moltest::MolecularAgent;

namespace
{
// The benchmark's cell: the tests' resting cell on a 10 x 10 grid, with the
// rates of its NF-kB activation set.
MolecularAgent makeCell(YbGrid& grid, bool macrophageClass)
{
  MolecularAgent a(macrophageClass);
  moltest::prepareRestingCell(a, grid, Pos2D(5, 5));
  a.meanIL10R = 1500;
  a.c1rChem = 1e-3;
  a.c1rTNF = 1e-3;
  a.c1rrChemTNF = 1e-4;
  return a;
}

double probe(const MolecularAgent& a)
{
  return a.surfBoundTNFR1 + a.NFkBn + a.surfBoundIL10R;
}

struct Setting
{
  Setting() : params(*ZereParam::getInstance(Pos2D(10, 10))), grid(Pos2D(10, 10), 2, false, false, false)
  {
    moltest::setMolecularParams(params);
  }
  Params& params;  // made first: the grid reads it
  YbGrid grid;
  GroupsOwner groups{grid};
};

void BM_MacrophageMolecularStep(benchmark::State& state)
{
  Setting s;
  MolecularAgent mac = makeCell(s.grid, true);
  for (auto _ : state)
    mac.solveMolecularScale(s.grid, 0.0, 6.0, ODESolvers::RK4, withBlocks({true, true, true, true, true}));
  if (!std::isfinite(probe(mac)))
    state.SkipWithError("state is not finite");
}
BENCHMARK(BM_MacrophageMolecularStep);

void BM_TcellMolecularStep(benchmark::State& state)
{
  Setting s;
  MolecularAgent tcell = makeCell(s.grid, false);
  for (auto _ : state)
    tcell.solveMolecularScale(s.grid, 0.0, 6.0, ODESolvers::RK4, withBlocks({true, true, true, true, true}));
  if (!std::isfinite(probe(tcell)))
    state.SkipWithError("state is not finite");
}
BENCHMARK(BM_TcellMolecularStep);

void BM_MacrophageRightHandSide(benchmark::State& state)
{
  Setting s;
  MolecularAgent mac = makeCell(s.grid, true);
  ZereFunc& f = *mac.getDerivFunc({true, true, true, true, true});
  std::valarray<double> y(0.0, f.dim()), d(0.0, f.dim());
  mac.writeValarrayFromMembers(s.grid, y, f);
  ZereFunc::Params_t params;
  params.agent = &mac;
  params.grid = &s.grid;
  for (auto _ : state)
  {
    f(y, 0.0, d, &params);
    benchmark::DoNotOptimize(d[0]);
  }
}
BENCHMARK(BM_MacrophageRightHandSide);

}  // namespace

BENCHMARK_MAIN();
