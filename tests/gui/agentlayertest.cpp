/*
 * Builds a small simulation by hand for the agent layer's picture tests and reads the drawn frame
 * back. SetUp saves the process-wide parameters, random state and agent counter, and TearDown puts
 * them back, so a test can change them freely. In between, build makes the interface, scene and
 * window, the add helpers place agents straight into the simulation and its grid, and frame
 * returns the image. The geometry helpers turn grid positions into pixels of that image, which
 * countNear and meanBrightness then measure.
 */
#include "tests/gui/agentlayertest.h"

#include "model/agent/delivery.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"

#include <cmath>

namespace
{
// The reset camera looks down from height 99 with a 60 degree field: the
// 512 pixels of the view span 2 x 99 tan(30 deg) model units.
const double PIXELS_PER_UNIT = 256.0 / (99.0 * std::tan(M_PI / 6));
}  // namespace

void AgentLayerTest::SetUp()
{
  Params& live = *ZereParam::getInstance(Pos2D(100, 100));
  _savedParams = std::make_unique<Params>(Pos2D(100, 100));
  *_savedParams = live;
  _savedRand = g_Rand.getState();
  _savedNextID = Agent::_nextID;
  // Set before build, because a grid keeps the count it was made with; later changes to the
  // parameter don't reach it.
  live.Core_nrKillingsCaseation = 10;
  live.Mtb_growthExtMtbBound = 1000;
  live.Core_Mac_dCCL2 = 1;
  live.Core_Mac_dCCL5 = 1;
  live.Core_Mac_dCXCL9 = 1;
}

void AgentLayerTest::TearDown()
{
  // Null when a test never built a window.
  if (_window)
    _window->_quitOnClose = false;
  GuiTest::TearDown();
  // The reverse of the order in build: the window holds a pointer to the scene, and the scene was
  // made from the interface.
  _window.reset();
  _scene.reset();
  _itfc.reset();
  *ZereParam::getInstance() = *_savedParams;
  g_Rand.setState(_savedRand);
  Agent::_nextID = _savedNextID;
}

void AgentLayerTest::build(int n)
{
  // centreOf and compartmentRect divide the 99 model units by this, so it must match the grid's
  // side.
  _n = n;
  _itfc =
      std::make_unique<MainInterface>(Pos2D(n, n), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10});
  _itfc->_drawSmoke = false;
  _itfc->_drawGranulomaBorder = false;
  _itfc->_blend = false;
  _scene = std::make_unique<TestScene>(*_itfc);
  _window = std::make_unique<GLWindow>(_scene.get(), 512, 512);
}

QImage AgentLayerTest::frame()
{
  if (!_window->isVisible())
    showAndExpose(*_window);
  return _window->grabFrameBuffer();
}

// The same pointer goes into the simulation's list and into slot k of the grid. With the two slots
// that build asks for, k is 0 or 1.
HandMac* AgentLayerTest::addMac(Pos2D p, int k, Mac::State s, double intMtb)
{
  auto* mac = new HandMac(p, s, grid(), intMtb);
  sim().getMacList().push_back(mac);
  grid().setAgent(p, k, mac);
  return mac;
}

Tgam* AgentLayerTest::addTgam(Pos2D p, int k)
{
  auto* t = new Tgam(0, p, Tgam::TGAM_ACTIVE, false, false);
  sim().getTgamList().push_back(t);
  grid().setAgent(p, k, t);
  return t;
}

Tcyt* AgentLayerTest::addTcyt(Pos2D p, int k)
{
  auto* t = new Tcyt(0, p, Tcyt::TCYT_ACTIVE, false, false);
  sim().getTcytList().push_back(t);
  grid().setAgent(p, k, t);
  return t;
}

Treg* AgentLayerTest::addTreg(Pos2D p, int k)
{
  auto* t = new Treg(0, p, Treg::TREG_ACTIVE);
  sim().getTregList().push_back(t);
  grid().setAgent(p, k, t);
  return t;
}

#if !YB_LEGACY
Fibroblast* AgentLayerTest::addFibroblast(Pos2D p, int k, Fibroblast::State s)
{
  auto* f = new Fibroblast(0, p, s);
  sim().getFibroblastList().push_back(f);
  grid().setAgent(p, k, f);
  return f;
}
#endif

void AgentLayerTest::addDelivery(Pos2D p, int k)
{
  auto* d = new Delivery(0, p, Delivery::DELIVERY_EXT, grid());
  sim().getDeliveryList().push_back(d);
  grid().setAgent(p, k, d);
}

void AgentLayerTest::addExtMtb(Pos2D p, double n)
{
  // Rounded up so the source holds at least n: for 1.5 it is made with 2, and 1.5 are transferred.
  MtbNumberGroup source(static_cast<int>(std::ceil(n)), false, 0, 0, 0, MTB_EXTRACELLULAR);
  grid().getExtMtb(p)->transferFrom(MtbStateDef::MTB_ACTIVE, &source, n);
}

void AgentLayerTest::setKillings(Pos2D p, int k)
{
  grid().setIndexedValue(YbGrid::N_KILLINGS, p, static_cast<double>(k));
}

void AgentLayerTest::addSource(Pos2D p)
{
  grid().getSources().push_back(p);
}

QPoint AgentLayerTest::pixelOf(double x, double y) const
{
  // Model point (50, 50) lands on pixel (256, 256). Image rows run downwards, hence the minus for
  // y.
  return QPoint(static_cast<int>(std::floor(256 + (x - 50) * PIXELS_PER_UNIT)),
                static_cast<int>(std::floor(256 - (y - 50) * PIXELS_PER_UNIT)));
}

// With n = 10, (2, 3) has its centre at model (34.65, 24.75), which is pixel (187, 369).
QPoint AgentLayerTest::centreOf(int row, int col) const
{
  const double c = 99.0 / _n;
  return pixelOf((col + 0.5) * c, (row + 0.5) * c);
}

QRect AgentLayerTest::compartmentRect(int row, int col, int margin) const
{
  const double c = 99.0 / _n;
  // The higher row edge is the upper one on screen. For (2, 3) with n = 10 and no margin, the
  // rectangle runs from (165, 346) to (209, 391), both inclusive.
  const QPoint topLeft = pixelOf(col * c, (row + 1) * c);
  const QPoint bottomRight = pixelOf((col + 1) * c, row * c);
  return QRect(topLeft, bottomRight).adjusted(margin, margin, -margin, -margin);
}

int countNear(const QImage& image, const QRect& rect, int r, int g, int b, int tolerance)
{
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
    {
      // Callers may probe past the image's edge; such pixels count as no match.
      if (!image.valid(x, y))
        continue;
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
          std::abs(c.blue() - b) <= tolerance)
        ++n;
    }
  return n;
}

// Averages all three channels, so pure red gives 85. The rectangle must lie inside the image; an
// empty one gives 0.
double meanBrightness(const QImage& image, const QRect& rect)
{
  double sum = 0;
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
    {
      const QColor c = image.pixelColor(x, y);
      sum += c.red() + c.green() + c.blue();
      ++n;
    }
  return n ? sum / (3 * n) : 0;
}
