// One smoke frame's worth of colour look-ups (100 x 100 vertices) per map.
#include "vis/blackwhite.h"
#include "vis/coolwarm.h"
#include "vis/fire.h"
#include "vis/fixed.h"
#include "vis/greenred.h"
#include "vis/rainbow.h"
#include "vis/singlecolor-blue.h"
#include "vis/singlecolor-green.h"
#include "vis/singlecolor-red.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<ColorMap> makeMap(int type)
{
  switch (type)
  {
    case 0: return std::make_unique<ColorMapRainbow>();
    case 1: return std::make_unique<ColorMapBlackWhite>();
    case 2: return std::make_unique<ColorMapFire>();
    case 3: return std::make_unique<ColorMapCoolWarm>();
    case 4: return std::make_unique<ColorMapGreenRed>();
    case 5: return std::make_unique<ColorMapFixed>(QColor(255, 0, 0));
    case 6: return std::make_unique<ColorMapSingleColorRed>();
    case 7: return std::make_unique<ColorMapSingleColorGreen>();
    default: return std::make_unique<ColorMapSingleColorBlue>();
  }
}

void BM_SmokeFrameOfColours(benchmark::State& state)
{
  const std::unique_ptr<ColorMap> map = makeMap(static_cast<int>(state.range(0)));
  state.SetLabel(map->getName().toStdString());
  for (auto _ : state)
  {
    float sum = 0;
    for (int i = 0; i < 10000; ++i)
    {
      float r, g, b;
      map->map(static_cast<float>(i) / 10000.0f, r, g, b);
      sum += r + g + b;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SmokeFrameOfColours)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
