// Cost of the display copy that the run rebuilds after every step: a
// populated 100 x 100 model cloned into the previous copy (storage reused)
// and into a new object, and the grid pair's own copy and assignment.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/agent/fibroblast.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"

namespace
{
const Pos2D DIM(100, 100);

std::unique_ptr<YbSimulation> emptyModel()
{
  // Start-up makes the parameter set with the grid size before any model.
  ZereParam::getInstance(DIM);
  return std::unique_ptr<YbSimulation>(new YbSimulation(DIM, 2, ModelSwitches{}, 10, 10, 10));
}

template <class T>
void add(YbSimulation& sim, std::vector<T*>& list, T* cell)
{
  // The same cell object goes into the list and into slot 0 of both grids, so the current and the
  // next grid agree on it before a clone is taken.
  list.push_back(cell);
  sim.getCurrentGrid().setAgent(cell->getPosition(), 0, cell);
  sim.getNextGrid().setAgent(cell->getPosition(), 0, cell);
}

// About 2,000 cells, one per compartment of every fifth compartment: 900
// Tgam, 500 Tcyt, 300 Treg, 300 fibroblasts.
std::unique_ptr<YbSimulation> populatedModel()
{
  std::unique_ptr<YbSimulation> sim = emptyModel();
  int n = 0;
  for (int x = 0; x < DIM.x; ++x)
  {
    // n counts cells across both loops: 20 per x, so it ends at 2000.
    for (int y = 0; y < DIM.y; y += 5, ++n)
    {
      // Shifting by x staggers the cells from row to row: with x = 7, y = 95 lands on 102 % 100 =
      // 2. Within a row the positions stay distinct, so slot 0 is never filled twice.
      const Pos2D p(x, (y + x) % DIM.y);
      // As n grows row by row, the types lie in bands: Tgam at x 0 to 44, Tcyt to 69, Treg to 84
      // and fibroblasts to 99.
      if (n < 900)
        add(*sim, sim->getTgamList(), new Tgam(0, p, Tgam::TGAM_ACTIVE, true, true));
      else if (n < 1400)
        add(*sim, sim->getTcytList(), new Tcyt(0, p, Tcyt::TCYT_ACTIVE, true, true));
      else if (n < 1700)
        add(*sim, sim->getTregList(), new Treg(0, p, Treg::TREG_ACTIVE));
      else
        add(*sim, sim->getFibroblastList(), new Fibroblast(0, p, Fibroblast::FIB_ACTIVE));
    }
  }
  return sim;
}

void BM_CloneIntoExisting(benchmark::State& state)
{
  std::unique_ptr<YbSimulation> sim = populatedModel();
  // The first copy is made before the loop, so its allocation stays out of the timing and each
  // timed clone has an object to fill.
  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  for (auto _ : state)
    benchmark::DoNotOptimize(sim->clone(copy.get()));
  // Counted in the copy, not in the source, so the figure shows what the clone carried over.
  state.counters["cells"] = static_cast<double>(copy->getTgamList().size() + copy->getTcytList().size() +
                                                copy->getTregList().size() + copy->getFibroblastList().size());
}
BENCHMARK(BM_CloneIntoExisting)->Unit(benchmark::kMillisecond);

void BM_CloneIntoNew(benchmark::State& state)
{
  std::unique_ptr<YbSimulation> sim = populatedModel();
  for (auto _ : state)
  {
    // The copy dies at the end of each iteration, so its destruction is timed along with its
    // construction.
    std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_CloneIntoNew)->Unit(benchmark::kMillisecond);

// The same clone without cells; the difference from BM_CloneIntoExisting is roughly what the
// agents cost.
void BM_EmptyCloneIntoExisting(benchmark::State& state)
{
  std::unique_ptr<YbSimulation> sim = emptyModel();
  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  for (auto _ : state)
    benchmark::DoNotOptimize(sim->clone(copy.get()));
}
BENCHMARK(BM_EmptyCloneIntoExisting)->Unit(benchmark::kMillisecond);

void BM_GridPairCopy(benchmark::State& state)
{
  YbSimulationGrid pair(DIM, 2, false, false, false);
  for (auto _ : state)
  {
    YbSimulationGrid copy(pair);
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_GridPairCopy)->Unit(benchmark::kMillisecond);

void BM_GridPairAssign(benchmark::State& state)
{
  YbSimulationGrid pair(DIM, 2, false, false, false);
  // Built outside the loop with the same dimensions, so only the assignment is timed.
  YbSimulationGrid copy(pair);
  for (auto _ : state)
  {
    copy.assign(pair);
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_GridPairAssign)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
