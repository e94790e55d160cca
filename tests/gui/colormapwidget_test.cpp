// The colour bar as the visualisation window shows it: a real window, the
// bar found by name, grabbed, pixels checked per column.
#include "tests/gui/guitest.h"

#include "vis/common/blackwhite.h"
#include "vis/common/colormapfactory.h"
#include "vis/common/colormapwidget.h"
#include "vis/common/coolwarm.h"
#include "vis/common/fire.h"
#include "vis/common/fixed.h"
#include "vis/common/greenred.h"
#include "vis/common/rainbow.h"
#include "vis/common/singlecolor-blue.h"
#include "vis/common/singlecolor-green.h"
#include "vis/common/singlecolor-red.h"

#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace
{
class ColorMapWidgetTest : public GuiTest
{
protected:
  // A window holding one bar of the given size, shown; returns the grab.
  QImage showBar(ColorMap* map, int width, int height = 35)
  {
    _window = std::make_unique<QWidget>();
    auto* bar = new ColorMapWidget(_window.get());
    bar->setObjectName("colorMapWidget");
    bar->setGeometry(0, 0, width, height);
    _window->resize(width, height);
    bar->_pColorMap = map;
    showAndExpose(*_window);
    ColorMapWidget* found = child<ColorMapWidget>(*_window, "colorMapWidget");
    return found ? found->grab().toImage() : QImage();
  }

  std::unique_ptr<QWidget> _window;
};

::testing::AssertionResult opaque(const QImage& image)
{
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).alpha() != 255)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") not opaque";
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(ColorMapWidgetTest, RainbowOneColumnPerBin)
{
  ColorMapRainbow rainbow;
  const QImage grab = showBar(&rainbow, 512);
  ASSERT_EQ(grab.width(), 512);
  for (int y : {0, 17, 34})
  {
    EXPECT_TRUE(pixelNear(grab, 0, y, 0, 0, 204, 1));
    EXPECT_TRUE(pixelNear(grab, 256, y, 0, 255, 0, 1));
    EXPECT_TRUE(pixelNear(grab, 511, y, 206, 0, 0, 1));
  }
  EXPECT_TRUE(opaque(grab));
}

// Each of four bins fills its whole quarter, the first one included.
TEST_F(ColorMapWidgetTest, GreyFourBinsFillTheirColumns)
{
  ColorMapBlackWhite grey;
  grey._bins = 4;
  const QImage grab = showBar(&grey, 400);
  const int levels[] = {0, 64, 128, 191};
  for (int x = 0; x < 400; ++x)
    for (int y : {0, 34})
      ASSERT_TRUE(pixelNear(grab, x, y, levels[x / 100], levels[x / 100], levels[x / 100], 0)) << "column " << x;
  saveScreenshot(grab, "colorbar-grey-4-bins");
}

TEST_F(ColorMapWidgetTest, OneBinNoMapAndNoBins)
{
  ColorMapRainbow one;
  one._bins = 1;
  QImage grab = showBar(&one, 300);
  for (int x : {0, 1, 150, 298, 299})
    EXPECT_TRUE(pixelNear(grab, x, 20, 0, 0, 204, 1)) << "column " << x;
  EXPECT_TRUE(opaque(grab));

  grab = showBar(nullptr, 300);
  for (int x : {0, 150, 299})
    EXPECT_TRUE(pixelNear(grab, x, 20, 0, 0, 0, 0)) << "column " << x;
  EXPECT_TRUE(opaque(grab));

  // A count below 1 paints nothing, and does not crash.
  ColorMapRainbow none;
  none._bins = 0;
  showBar(&none, 300);
}

// The nine maps, one bar each, in one picture to look at.
TEST_F(ColorMapWidgetTest, TheNineBars)
{
  std::vector<std::unique_ptr<ColorMap>> maps;
  for (int type = 0; type < 9; ++type)
    maps.emplace_back(newColorMap(type));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  for (const auto& m : maps)
  {
    auto* bar = new ColorMapWidget(&window);
    bar->setFixedSize(512, 35);
    bar->_pColorMap = m.get();
    layout->addWidget(bar);
  }
  showAndExpose(window);
  const QImage grab = window.grab().toImage();
  saveScreenshot(grab, "colorbar-nine-maps");
  // Rainbow, fire and the white fixed map at their middle columns.
  EXPECT_TRUE(pixelNear(grab, 256, 17, 0, 255, 0, 1));
  EXPECT_TRUE(pixelNear(grab, 256, 2 * 39 + 17, 255, 128, 0, 1));
  EXPECT_TRUE(pixelNear(grab, 10, 5 * 39 + 17, 255, 255, 255, 0));
}
