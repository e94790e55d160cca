// Cost of bacteria kept as agents: one group of 100,000 bacteria with two
// drugs through the per-step operations of a compartment (growth, drug
// killing, efflux induction, statistics and drug counters), reported per
// bacterium, and the heap bytes a bacterium takes with 0 and 2 drugs. Then
// the spread of the bacteria-holding compartments (the farthest pair) on a
// 100 x 100 grid with 2,000 of them, over their hull and over all pairs.
//
// The rates are chosen so that the group keeps its size: growth stops at the
// bound (rate 0, nobody divides or starves) and the drugs have no effect
// (Emax 0), while every bacterium still does all of its work and draws.

#include <malloc.h>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/core/farthestpair.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

namespace
{
const Pos2D DIM(100, 100);
const Pos2D POS(50, 50);
const int COUNT = 100000;

void setParams()
{
  Params& p = *ZereParam::getInstance(DIM);
  p.Core_nrKillingsCaseation = 10;
  p.Mtb_Agents_initialBiomass = 1.0;
  p.Mtb_Agents_initialReserve = 0.5;
  p.Mtb_Agents_divisionThreshold = 2.0;
  p.Mtb_Agents_deathThreshold = 0.25;
  p.Mtb_Agents_maxReserve = 1.0;
  p.Mtb_Agents_decayTime = 10;
  p.Mtb_Numbers_growthRateExtMtb = 0.05;
  p.Mtb_Numbers_growthRateExtMtbMin = 0.0;  // the histogram ranges
  p.Mtb_Numbers_growthRateExtMtbMax = 0.1;
  p.Mtb_Numbers_growthRateIntMtbMin = 0.0;
  p.Mtb_Numbers_growthRateIntMtbMax = 0.1;
  p.Mtb_growthExtMtbBound = COUNT;  // rate 0 at this count
  p.Mtb_Numbers_growthRateExtMtbCaseated = 2;
  p.Mtb_Numbers_noGrowthExtMtbCaseated = 5;
  p.Drugs_effluxInductionStatInterval = 50;
}

// A grid (which owns its groups) with the given number of drug records
// (owned here) and one group.
struct Setting
{
  explicit Setting(int drugs) : grid((setParams(), DIM), 2, false, true, false), stats(10, false, true, 10, 0)
  {
    for (int i = 0; i < drugs; ++i)
    {
      records.emplace_back(new AntibioticSimulationGrid(DIM));
      AntibioticSimulationGrid& d = *records.back();
      d.setC50Extra(0.5 + i);
      d.setHillExtra(1.0 + i);
      d.setExtraActivity(0.0);
      d.setMinEffluxInduction(0.1);
      d.setMaxEffluxInduction(10.0);
      d.setNumTimeStepsEffluxInduction(25);
      d.setConcentrationChangeByEfflux(0.5);
      d.getCurrentGrid()->setFreeConcentration(POS, 1.0);
      grid.getAntibioticSimulationGridList().push_back(&d);
    }
    group.reset(new MtbAgentGroup(COUNT, false, 0.0, 0.1, 0.05, 0, grid, MTB_EXTRACELLULAR));
    group->grow(0, 0, false, stats);  // stored rates inside the histogram range
  }
  YbGrid grid;
  Stats stats;
  std::vector<std::unique_ptr<AntibioticSimulationGrid>> records;
  std::unique_ptr<MtbAgentGroup> group;
};

void perBacterium(benchmark::State& state)
{
  state.counters["time_per_bacterium"] =
      benchmark::Counter(COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Grow(benchmark::State& state)
{
  Setting s(2);
  int time = 0;
  for (auto _ : state)
    s.group->grow(++time, 0, false, s.stats);
  perBacterium(state);
}
BENCHMARK(BM_Grow)->Unit(benchmark::kMillisecond);

void BM_DrugKilling(benchmark::State& state)
{
  Setting s(2);
  for (auto _ : state)
    benchmark::DoNotOptimize(s.group->drugKillingExtraCellular(true, s.grid.getAntibioticSimulationGridList(), POS));
  perBacterium(state);
}
BENCHMARK(BM_DrugKilling)->Unit(benchmark::kMillisecond);

void BM_Efflux(benchmark::State& state)
{
  Setting s(2);
  int time = 0;
  for (auto _ : state)
    s.group->updateEffluxPumpsExtracellular(true, ++time, POS);
  perBacterium(state);
}
BENCHMARK(BM_Efflux)->Unit(benchmark::kMillisecond);

void BM_Statistics(benchmark::State& state)
{
  Setting s(2);
  for (auto _ : state)
  {
    s.group->updateMtbStats(s.stats, s.stats.getMtbStatsExtra());
    s.group->updateResistantCounts();
    s.group->updateEffluxCounts();
  }
  perBacterium(state);
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

// Heap bytes per bacterium (the bacterium, its drug entries with their
// histories, the group's pointer), by the allocator's own count.
void BM_BytesPerBacterium(benchmark::State& state)
{
  Setting s(static_cast<int>(state.range(0)));
  s.group.reset();
  double bytes = 0.0;
  for (auto _ : state)
  {
    const std::size_t before = mallinfo2().uordblks;
    std::unique_ptr<MtbAgentGroup> g(new MtbAgentGroup(COUNT, false, 0.0, 0.1, 0.05, 0, s.grid, MTB_EXTRACELLULAR));
    bytes = static_cast<double>(mallinfo2().uordblks - before) / COUNT;
  }
  state.counters["bytes_per_bacterium"] = bytes;
  state.counters["sizeof_Mtb"] = sizeof(Mtb);
}
BENCHMARK(BM_BytesPerBacterium)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// 2,000 distinct compartments of the 100 x 100 grid: arg 0 scattered over it
// (a fixed congruential sequence), arg 1 the disc around the centre that a
// granuloma fills, filled in rings until there are 2,000.
std::vector<Pos2D> bacteriaCompartments(int layout)
{
  const int n = 2000;
  std::vector<Pos2D> points;
  std::vector<bool> taken(static_cast<std::size_t>(DIM.x * DIM.y), false);
  unsigned long long state = 12345;
  for (int r2 = 0; static_cast<int>(points.size()) < n; ++r2)
  {
    Pos2D p;
    if (layout == 0)
    {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      p = Pos2D(static_cast<int>((state >> 33) % 100), static_cast<int>((state >> 13) % 100));
      if (taken[static_cast<std::size_t>(p.x * DIM.y + p.y)])
        continue;
      taken[static_cast<std::size_t>(p.x * DIM.y + p.y)] = true;
      points.push_back(p);
      continue;
    }
    for (p.x = 0; p.x < DIM.x; ++p.x)
      for (p.y = 0; p.y < DIM.y; ++p.y)
        if ((p.x - 50) * (p.x - 50) + (p.y - 50) * (p.y - 50) == r2 && static_cast<int>(points.size()) < n)
          points.push_back(p);
  }
  return points;
}

void BM_FarthestPairOverHull(benchmark::State& state)
{
  const std::vector<Pos2D> points = bacteriaCompartments(static_cast<int>(state.range(0)));
  std::vector<Pos2D> work, hull;
  long long d = 0;
  for (auto _ : state)
  {
    work = points;
    d = farthestpair::squaredDiameter(work, hull);
    benchmark::DoNotOptimize(d);
  }
  state.counters["D"] = static_cast<double>(d);
  state.counters["hull"] = static_cast<double>(hull.size());
}
BENCHMARK(BM_FarthestPairOverHull)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FarthestPairOfAllPairs(benchmark::State& state)
{
  const std::vector<Pos2D> points = bacteriaCompartments(static_cast<int>(state.range(0)));
  long long d = 0;
  for (auto _ : state)
  {
    d = farthestpair::squaredDiameterOfAllPairs(points);
    benchmark::DoNotOptimize(d);
  }
  state.counters["D"] = static_cast<double>(d);
}
BENCHMARK(BM_FarthestPairOfAllPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
