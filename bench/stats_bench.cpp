// The statistics views' refresh: the time-series store's update while it
// fills and once it is full (28,800 samples per series, as the main window
// keeps them), and a refresh of the statistics panel with every group open
// and every value changed.

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/graphcontroller.h"
#include "gui/statwidget.h"
#include "model/engine/granulomaextent.h"
#include "model/engine/stats.h"
#include "model/params/zereparam.h"

namespace
{
const unsigned long CAPACITY = 28800;

std::unique_ptr<Stats> record(int value)
{
  ZereParam::getInstance(Pos2D(100, 100));
  std::unique_ptr<Stats> stats(new Stats(10, false, false, 10, 10));
  for (int i = 0; i < 8; ++i)
    stats->setNrOfAgents(i, value + i);
  stats->setTotExtMtb(value * 0.5);
  stats->setTimePerStep(value * 0.001);
  for (GranulomaExtent* extent : stats->getGranulomaExtent())
    extent->setCompartmentCount(value);
  return stats;
}

// 28,800 updates of an empty store, one iteration.
void BM_StoreFilling(benchmark::State& state)
{
  const std::unique_ptr<Stats> stats = record(1);
  for (auto _ : state)
  {
    state.PauseTiming();
    std::unique_ptr<GraphController> store(new GraphController(*stats, CAPACITY));
    state.ResumeTiming();
    for (unsigned long step = 0; step < CAPACITY; ++step)
      store->update(*stats, static_cast<double>(step));
    benchmark::DoNotOptimize(store->getCount());
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * CAPACITY);
}
BENCHMARK(BM_StoreFilling)->Unit(benchmark::kMillisecond);

// 1,000 updates of a full store, one iteration.
void BM_StoreFull(benchmark::State& state)
{
  const std::unique_ptr<Stats> stats = record(1);
  GraphController store(*stats, CAPACITY);
  for (unsigned long step = 0; step < CAPACITY; ++step)
    store.update(*stats, static_cast<double>(step));
  double step = CAPACITY;
  for (auto _ : state)
  {
    for (int n = 0; n < 1000; ++n)
      store.update(*stats, step++);
    benchmark::DoNotOptimize(store.getHead());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StoreFull)->Unit(benchmark::kMillisecond);

// One refresh of the panel, all groups open, every shown value changed
// (two records alternate).
void BM_PanelRefresh(benchmark::State& state)
{
  const std::unique_ptr<Stats> a = record(1);
  const std::unique_ptr<Stats> b = record(2);
  StatWidget panel(*a);
  panel.findChild<QTreeWidget*>(QStringLiteral("treeWidget"))->expandAll();
  panel.resize(400, 800);
  panel.show();
  QApplication::processEvents();
  bool second = false;
  for (auto _ : state)
  {
    panel.updateLabels(second ? *b : *a);
    second = !second;
  }
  QApplication::processEvents();
}
BENCHMARK(BM_PanelRefresh)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
  // Nothing here needs a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  return 0;
}
