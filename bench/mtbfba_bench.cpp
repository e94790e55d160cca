// Cost of one metabolic table lookup, nearest and interpolated, on an 11^5
// table (161051 entries, 7.7 MB) with levels spread over it, and of the whole
// quantityLookup (levels from amounts, lookup, per-step values). The time
// column is the cost of one call.

#include <benchmark/benchmark.h>

#include "model/mtb/mtbfba.h"
#include "model/params/zereparam.h"
#include "tests/model/mtb/mtbfbatestsupport.h"

#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <vector>

namespace
{
struct Table
{
  Table()
  {
    const mtbfbatest::TableSpec layout = {{11, 11, 11, 11, 11}, {0.1, 0.06, 0.015, 0.005, 0.002}, false};
    char name[] = "/tmp/yb_mtbfba_bench.XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
      close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before readLookupTable() opens it. A named stream could still hold text in its buffer.
    std::ofstream(name) << mtbfbatest::tableText(layout);
    MtbFba::readLookupTable(name);
    std::remove(name);
    Params& p = *ZereParam::getInstance(Pos2D(100, 100));
    p.Fba_sigSlope = 10.0;
    p.Fba_sigHalfSat = 0.5;
    p.Fba_maxO2Flux = 0.6;
    p.Fba_KO2 = 1e-6;
    p.Fba_maxGlucoseFlux = 0.15;
    p.Fba_KGlucose = 1e-5;
    p.Fba_maxTagFlux = 0.05;
    p.Fba_KTag = 1e-5;
    p.Fba_maxReserveFlux = 0.02;
    p.Fba_KReserve = 1e-5;
    // 1024 level sets inside the table, with a pseudo-random spread.
    unsigned x = 12345;
    for (int i = 0; i < 1024; ++i)
    {
      double l[5];
      for (int d = 0; d < 5; ++d)
      {
        // Unsigned overflow wraps, so the fixed seed gives the same levels in each run. The
        // remainder is at most 999, which keeps a level below 10 steps of its axis: 500 on the
        // second axis gives 0.5 * 10 * 0.06 = 0.3.
        x = x * 1103515245u + 12345u;
        l[d] = (x >> 8) % 1000 / 1000.0 * 10 * layout.s[d];
      }
      levels.push_back({l[0], l[1], l[2], l[3], l[4]});
    }
  }
  struct Levels
  {
    double eta, o2, glc, tag, res;
  };
  std::vector<Levels> levels;
};

Table& table()
{
  // Built on the first call and then shared, since the library may run a benchmark function
  // several times to settle its iteration count.
  static Table t;
  return t;
}

void BM_NearestLookup(benchmark::State& state)
{
  const std::vector<Table::Levels>& levels = table().levels;
  std::size_t i = 0;
  for (auto _ : state)
  {
    // The mask wraps the index from 1023 to 0 and relies on levels holding exactly 1024 entries.
    const Table::Levels& l = levels[i++ & 1023];
    benchmark::DoNotOptimize(MtbFba::fbaLookup(l.eta, l.o2, l.glc, l.tag, l.res).growthRate);
  }
}
BENCHMARK(BM_NearestLookup);

void BM_InterpolatedLookup(benchmark::State& state)
{
  const std::vector<Table::Levels>& levels = table().levels;
  std::size_t i = 0;
  for (auto _ : state)
  {
    const Table::Levels& l = levels[i++ & 1023];
    benchmark::DoNotOptimize(MtbFba::fbaLookupInterpolate(l.eta, l.o2, l.glc, l.tag, l.res).growthRate);
  }
}
BENCHMARK(BM_InterpolatedLookup);

void BM_QuantityLookup(benchmark::State& state)
{
  // Called for its side effects: the lookup table and the Fba parameters must be set before
  // quantityLookup() runs.
  table();
  const bool interpolate = state.range(0) != 0;
  double o2 = 100.0;
  for (auto _ : state)
  {
    // Grows by 1% a call from 100 until it passes 8000, after about 440 calls, then restarts, so
    // the amounts vary.
    o2 = o2 < 8000.0 ? o2 * 1.01 : 100.0;
    benchmark::DoNotOptimize(MtbFba::quantityLookup(o2, 0.5, 0.25, 0.01, interpolate, 8e-12).growthRate);
  }
}
BENCHMARK(BM_QuantityLookup)->Arg(0)->Arg(1);
}  // namespace

BENCHMARK_MAIN();
