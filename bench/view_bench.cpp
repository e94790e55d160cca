// One frame of the 512 x 512 grid view over a fresh 100 x 100 model (clear,
// default layers, texts), the field layers one at a time, and one picture
// (the frame grabbed and written as PNG); then the agent layer over an agent
// in every compartment, and the compartment information's rebuild.
// Runs on an X server: xvfb-run -a -s "-screen 0 1600x1200x24 +extension GLX".
#include "app/run/maininterface.h"
#include "app/common/platform.h"
#include "app/run/simulation.h"
#include "model/agent/mac.h"
#include "model/agent/tgam.h"
#include "model/engine/ybsimulation.h"
#include "model/params/zereparam.h"
#include "vis/glwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace
{
MainInterface* g_pItfc = nullptr;
GLWindow* g_pWindow = nullptr;

void BM_ViewFrame(benchmark::State& state)
{
  for (auto _ : state)
  {
    const QImage frame = g_pWindow->grabFrameBuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_ViewFrame)->Unit(benchmark::kMillisecond);

// The field layers over a 100 x 100 grid: 0 smoke with the granuloma
// border (the default), 1 the height plot with its reference grid, 2 the
// hedgehog glyph field.
void BM_ViewLayers(benchmark::State& state)
{
  MainInterface& itfc = *g_pItfc;
  const int which = static_cast<int>(state.range(0));
  itfc._drawSmoke = which == 0;
  itfc._drawGranulomaBorder = which == 0;
  itfc._drawHeightPlot = which == 1;
  itfc._drawGlyphs = which == 2;
  itfc.updateGrids();
  for (auto _ : state)
  {
    const QImage frame = g_pWindow->grabFrameBuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  itfc._drawSmoke = itfc._drawGranulomaBorder = true;
  itfc._drawHeightPlot = itfc._drawGlyphs = false;
}
BENCHMARK(BM_ViewLayers)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ViewPicture(benchmark::State& state)
{
  for (auto _ : state)
  {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    g_pWindow->grabFrameBuffer().save(&file, "PNG");
    benchmark::DoNotOptimize(file.data().size());
  }
}
BENCHMARK(BM_ViewPicture)->Unit(benchmark::kMillisecond);

// An agent in every compartment (resting macrophages and Tgam cells in
// turn), two macrophages at (50, 50) and 100 vascular sources; once.
void fillDisplayCopy()
{
  static bool filled = false;
  if (filled)
    return;
  filled = true;
  YbSimulation& sim = g_pItfc->getSimulation().getDisplaySimulation();
  YbGrid& grid = sim.getCurrentGrid();
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y)
    {
      const Pos2D p(x, y);
      if ((x + y) % 2 == 0)
      {
        auto* mac = new Mac(0, p, Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid);
        sim.getMacList().push_back(mac);
        grid.setAgent(p, 0, mac);
      }
      else
      {
        auto* tgam = new Tgam(0, p, Tgam::TGAM_ACTIVE, false, false);
        sim.getTgamList().push_back(tgam);
        grid.setAgent(p, 0, tgam);
      }
      if (x % 10 == 5 && y % 10 == 5)
        grid.getSources().push_back(p);
    }
  auto* second = new Mac(0, Pos2D(50, 50), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid);
  sim.getMacList().push_back(second);
  grid.setAgent(Pos2D(50, 50), 1, second);
}

// The default frame (smoke under the agents) with 0 square agents, grid and
// sources, 1 round glyphs with their nuclei.
void BM_AgentLayer(benchmark::State& state)
{
  fillDisplayCopy();
  AgentsVisualization& agents = *g_pItfc->getAgentsVisualization();
  agents._squareAgents = state.range(0) == 0;
  g_pItfc->updateGrids();
  // The first frame of new GL state builds the rasteriser's code for it
  // (seconds under llvmpipe): once, before the frames counted.
  g_pWindow->grabFrameBuffer();
  for (auto _ : state)
  {
    const QImage frame = g_pWindow->grabFrameBuffer();
    benchmark::DoNotOptimize(frame.constBits());
  }
  agents._squareAgents = true;
}
BENCHMARK(BM_AgentLayer)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The "Agent Information" tree rebuilt for a compartment of two macrophages.
void BM_AgentInfoRefresh(benchmark::State& state)
{
  fillDisplayCopy();
  g_pWindow->_selectedRow = 50;
  g_pWindow->_selectedCol = 50;
  for (auto _ : state)
  {
    g_pWindow->updateSelectedCellStats();
    benchmark::DoNotOptimize(g_pWindow->_pAgentInfoTree->topLevelItemCount());
  }
  g_pWindow->_selectedRow = g_pWindow->_selectedCol = -1;
}
BENCHMARK(BM_AgentInfoRefresh)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  provideRuntimeFolder();
  requestOpenGLFormat();
  QApplication app(argc, argv);
  if (!platformCanDraw())
  {
    std::fprintf(stderr, "view_bench needs an X display: run it under xvfb-run -a.\n");
    return 1;
  }
  keepFreedMemoryForDrawing();
  // The shipped killing count that caseates: with the table's 0 every
  // compartment would count as caseum and carry its mark.
  ZereParam::getInstance(Pos2D(100, 100))->Core_nrKillingsCaseation = 5;
  g_pItfc = new MainInterface(Pos2D(100, 100), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10});
  g_pWindow = new GLWindow(g_pItfc, 512, 512);
  g_pItfc->updateGrids();
  benchmark::RunSpecifiedBenchmarks();
  delete g_pWindow;
  delete g_pItfc;
  return 0;
}
