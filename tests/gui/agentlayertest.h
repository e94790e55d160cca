#ifndef YB_TESTS_GUI_AGENTLAYERTEST_H
#define YB_TESTS_GUI_AGENTLAYERTEST_H

#include "tests/gui/viewtest.h"

#include "model/agent/mac.h"
#include "model/core/edition.h"
#if !YB_LEGACY
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#endif
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/params.h"
#include "model/params/zereparam.h"
#include "vis/agentsvisualization.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>

// A macrophage whose state, flags, gene levels and receptor numbers a test
// sets by hand.
class HandMac : public Mac
{
public:
  HandMac(Pos2D pos, State s, YbGrid& grid, double intMtb = 0.0)
    : Mac(0, pos, s, intMtb, false, false, ModelSwitches{}, 0, 0, 0, grid)
  {
  }
  void setGenes(double stat1Level, double nfkbLevel, double stat3Level)
  {
    stat1Genes = stat1Level;
    nfkbGenes = nfkbLevel;
    stat3Genes = stat3Level;
  }
  void setFlags(bool nfkb, bool stat1_, int deactivation)
  {
    NFkB = nfkb;
    stat1 = stat1_;
    deactivationTime = deactivation;
  }
  void setState(State s) { state = nextState = s; }
  void setActivationTime(int t) { activationTime = t; }
  void setBound(double tnfr1, double il10r)
  {
    surfBoundTNFR1 = tnfr1;
    surfBoundIL10R = il10r;
  }
};

// An agent that answers the dendritic-cell monocyte type without being a
// dendritic cell (the model makes none).
class FalseDendriticCell : public HandMac
{
public:
  using HandMac::HandMac;
  int getMonocyteType() const override { return 2; }
};

// The grid view (512 x 512, reset camera) over a model of side n with two
// slots per compartment, filled by hand: smoke and blend off, so only the
// agent layer draws colour. Parameters, the id counter and the model's
// generator are restored afterwards.
class AgentLayerTest : public GuiTest
{
protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the model, the scene and the window for a grid of side n.
  void build(int n);

  AgentsVisualization& layer() { return *_itfc->getAgentsVisualization(); }
  YbSimulation& sim() { return _itfc->getSimulation().getDisplaySimulation(); }
  YbGrid& grid() { return sim().getCurrentGrid(); }
  GLWindow& window() { return *_window; }
  GLWidget& view() { return *_window->_ui.glWidget; }
  // The window shown, then one frame of the view.
  QImage frame();

  // Agents put into slot k of p and into their list (which owns them).
  HandMac* addMac(Pos2D p, int k, Mac::State s, double intMtb = 0.0);
  Tgam* addTgam(Pos2D p, int k);
  Tcyt* addTcyt(Pos2D p, int k);
  Treg* addTreg(Pos2D p, int k);
#if !YB_LEGACY
  Fibroblast* addFibroblast(Pos2D p, int k, Fibroblast::State s);
#endif
  void addDelivery(Pos2D p, int k);
  void addExtMtb(Pos2D p, double n);
  void setKillings(Pos2D p, int k);
  void addSource(Pos2D p);

  // The pixel of the view at model point (x, y) on the grid plane, and at
  // the centre of compartment (row, col).
  QPoint pixelOf(double x, double y) const;
  QPoint centreOf(int row, int col) const;
  // The compartment's square in pixels, shrunk by margin on every side.
  QRect compartmentRect(int row, int col, int margin = 0) const;

  int _n = 10;
  std::unique_ptr<Params> _savedParams;
  Rand::State _savedRand;
  std::uint64_t _savedNextID = 0;
  std::unique_ptr<MainInterface> _itfc;
  std::unique_ptr<TestScene> _scene;
  std::unique_ptr<GLWindow> _window;
};

// Pixels of the rectangle within tolerance of (r, g, b) in every channel.
int countNear(const QImage& image, const QRect& rect, int r, int g, int b, int tolerance = 3);
// The mean of red, green and blue over the rectangle.
double meanBrightness(const QImage& image, const QRect& rect);

#endif
