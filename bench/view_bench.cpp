// One frame of the 512 x 512 grid view over a fresh 100 x 100 model (clear,
// default layers, texts), the field layers one at a time, and one picture
// (the frame grabbed and written as PNG).
// Runs on an X server: xvfb-run -a -s "-screen 0 1600x1200x24 +extension GLX".
#include "app/maininterface.h"
#include "app/platform.h"
#include "model/params/zereparam.h"
#include "vis/glwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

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
  ZereParam::getInstance(Pos2D(100, 100));
  g_pItfc = new MainInterface(Pos2D(100, 100), 2, false, false, false, false, false, 10, 10, 10);
  g_pWindow = new GLWindow(g_pItfc, 512, 512);
  g_pItfc->updateGrids();
  benchmark::RunSpecifiedBenchmarks();
  delete g_pWindow;
  delete g_pItfc;
  return 0;
}
