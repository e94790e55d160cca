// One smoke frame's worth of colour look-ups (100 x 100 vertices) per map.
#include "vis/common/colormap.h"
#include "vis/common/colormapfactory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void BM_SmokeFrameOfColours(benchmark::State& state)
{
  const std::unique_ptr<ColorMap> map(newColorMap(static_cast<int>(state.range(0))));
  state.SetLabel(map->getName().toStdString());
  for (auto _ : state)
  {
    float sum = 0;
    for (int i = 0; i < 10000; ++i)
    {
      float r, g, b;
      map->map(static_cast<float>(i) / 10000.0f, r, g, b);
      // Summing all three channels uses each look-up's result, so the compiler cannot drop the
      // calls.
      sum += r + g + b;
    }
    benchmark::DoNotOptimize(sum);
  }
}
// Both ends count, so the map numbers 0 to 8 give nine runs, each labelled with its map's name.
BENCHMARK(BM_SmokeFrameOfColours)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
