// Cost of the datasets per compartment, as one refresh evaluates them over
// a 100 x 100 display copy: every fourth compartment holds a macrophage
// (half of them infected) and every compartment extracellular bacteria.

#include "gui/scalardatasetfactory.h"
#include "model/agent/mac.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"
#include "vis/displaycopy.h"
#include "vis/scalardataset.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const Pos2D DIM(100, 100);

class BenchCopy : public DisplayCopy
{
public:
  BenchCopy()
  {
    ZereParam::getInstance(DIM);
    _model.reset(new YbSimulation(DIM, 2, ModelSwitches{}, 10, 10, 10));
    YbGrid& g = _model->getCurrentGrid();
    int n = 0;
    for (int x = 0; x < DIM.x; ++x)
      for (int y = 0; y < DIM.y; ++y)
      {
        const Pos2D p(x, y);
        MtbGroup*& ext = g.getExtMtbList()[g.plainIndex(p)];
        delete ext;
        ext = new MtbNumberGroup((x + y) % 5, false, 0.0, 0.0, 0.01, MTB_EXTRACELLULAR);
        if ((x + y) % 4 == 0)
        {
          const bool infected = ++n % 2 == 0;
          Mac* m = new Mac(0, p, infected ? Mac::MAC_INFECTED : Mac::MAC_RESTING, infected ? 3.0 : 0.0, false, false,
                           ModelSwitches{}, 0, 0, 0, g);
          _model->getMacList().push_back(m);
          g.setAgent(p, 1, m);
        }
      }
  }
  void lock() const override {}
  void unlock() const override {}
  const YbSimulation& getDisplaySimulation() const override { return *_model; }
  int getDisplayTime() const override { return 0; }

private:
  std::unique_ptr<YbSimulation> _model;
};

void BM_DatasetPerCompartment(benchmark::State& state)
{
  static BenchCopy copy;
  std::unique_ptr<ScalarDataset> dataset(newScalarDataset(static_cast<int>(state.range(0)), "bench"));
  for (auto _ : state)
  {
    Pos2D p;
    for (p.x = 0; p.x < DIM.x; ++p.x)
      for (p.y = 0; p.y < DIM.y; ++p.y)
        benchmark::DoNotOptimize(dataset->getScalar(&copy, p));
  }
  state.SetItemsProcessed(state.iterations() * DIM.x * DIM.y);
  state.counters["ns_per_compartment"] = benchmark::Counter(static_cast<double>(state.iterations()) * DIM.x * DIM.y,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Tot. Mtb and Tot. Growth Rate: the two that visit the slots and the groups.
BENCHMARK(BM_DatasetPerCompartment)->Arg(31)->Arg(42)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
