// Cost of bacteria kept as agents: one group of 100,000 bacteria with two
// drugs through the per-step operations of a compartment (growth, drug
// killing, efflux induction, statistics and drug counters), reported per
// bacterium, and the heap bytes a bacterium takes with 0 and 2 drugs.
//
// The rates are chosen so that the group keeps its size: growth stops at the
// bound (rate 0, nobody divides or starves) and the drugs have no effect
// (Emax 0), while every bacterium still does all of its work and draws.

#include <malloc.h>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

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
}  // namespace

BENCHMARK_MAIN();
