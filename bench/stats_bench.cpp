// The statistics views' refresh: the time-series store's update while it
// fills and once it is full (28,800 samples per series, as the main window
// keeps them), a refresh of the statistics panel with every group open and
// every value changed, a graph viewer's redraw request and a recomputation
// of the agent histogram.

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

#include "gui/agenthistogram.h"
#include "gui/graphcontroller.h"
#include "gui/common/graphviewer.h"
#include "gui/statwidget.h"
#include "model/agent/tgam.h"
#include "model/engine/ybsimulation.h"
#include "vis/displaycopy.h"

#include <qwt_plot_curve.h>

#include <QRecursiveMutex>
#include "model/stats/granulomaextent.h"
#include "model/stats/stats.h"
#include "model/params/zereparam.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/stats.h"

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

// What a viewer does under the display lock after an update of a full
// store: three visible curves of 28,800 samples rescaled (their bounds
// recomputed), a paint asked for.
void BM_ViewerUpdate(benchmark::State& state)
{
  const std::unique_ptr<Stats> stats = record(1);
  GraphController store(*stats, CAPACITY);
  for (unsigned long step = 0; step < CAPACITY; ++step)
  {
    stats->setNrOfAgents(5, static_cast<int>(step % 977));
    store.update(*stats, static_cast<double>(step));
  }
  GraphViewer viewer(store);
  for (std::size_t curve : {0, 5, 7})
    viewer.showCurve(viewer.getCurves()[curve], true);
  viewer.show();
  QApplication::processEvents();
  double step = CAPACITY;
  for (auto _ : state)
  {
    state.PauseTiming();
    store.update(*stats, step++);  // updates its connected viewers: none here
    state.ResumeTiming();
    viewer.updatePlot();
  }
  QApplication::processEvents();
}
BENCHMARK(BM_ViewerUpdate)->Unit(benchmark::kMicrosecond);

// A display copy of 10,000 T cells for the histogram.
class TcellDisplay : public DisplayCopy
{
public:
  TcellDisplay() : _sim(Pos2D(100, 100), 2, ModelSwitches{}, 10, 10, 10)
  {
    for (int i = 0; i < 10000; ++i)
    {
      auto* t = new Tgam(0, Pos2D(i / 100, i % 100), Tgam::TGAM_ACTIVE, false, false);
      t->setM1M2Ratio(i * 0.001);
      _sim.getTgamList().push_back(t);
    }
  }
  void lock() const override { _mutex.lock(); }
  void unlock() const override { _mutex.unlock(); }
  const YbSimulation& getDisplaySimulation() const override { return _sim; }
  int getDisplayTime() const override { return 0; }

private:
  YbSimulation _sim;
  mutable QRecursiveMutex _mutex;
};

// One recomputation of the histogram over 10,000 counted agents, 10 buckets.
void BM_HistogramUpdate(benchmark::State& state)
{
  ZereParam::getInstance(Pos2D(100, 100));
  TcellDisplay display;
  AgentHistogram histogram(display);
  histogram.updatePlot();
  for (auto _ : state)
    histogram.updatePlot();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_HistogramUpdate)->Unit(benchmark::kMillisecond);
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
