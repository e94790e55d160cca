#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "tests/support/modeltest.h"
#include "vis/common/colormap.h"
#include "vis/common/greenred.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class MainInterfaceTest : public ModelTest
{
protected:
  MainInterfaceTest()
    : _itfc(Pos2D(GRID_SIZE, GRID_SIZE), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10})
  {
  }
  MainInterface _itfc;
};
}  // namespace

// Smoke, glyphs, iso-lines, height plot, border; the border opaque red at
// alpha 0.9. The maps are the interface's to delete (the sanitizer build
// sees a leak otherwise).
TEST_F(MainInterfaceTest, ColourMapsOfTheLayers)
{
  const ColorMap* maps[] = {_itfc.getSmokeColorMap(), _itfc.getGlyphColorMap(), _itfc.getIsolinesColorMap(),
                            _itfc.getHeightColorMap(), _itfc.getGranulomaColorMap()};
  const int types[] = {0, 1, 0, 0, 5};
  for (int i = 0; i < 5; ++i)
  {
    ASSERT_NE(maps[i], nullptr) << i;
    EXPECT_EQ(maps[i]->getType(), types[i]) << i;
    EXPECT_EQ(maps[i]->_alpha, i == 4 ? 0.9f : 0.2f) << i;
  }
  float r, g, b;
  _itfc.getGranulomaColorMap()->map(0.5f, r, g, b);
  EXPECT_EQ(r, 1.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(b, 0.0f);
}

TEST_F(MainInterfaceTest, ASetterDeletesTheMapItReplaces)
{
  _itfc.setSmokeColorMap(new ColorMapGreenRed());
  EXPECT_EQ(_itfc.getSmokeColorMap()->getType(), 4);
  ColorMap* same = _itfc.getGlyphColorMap();
  _itfc.setGlyphColorMap(same);  // setting the held map keeps it
  EXPECT_EQ(_itfc.getGlyphColorMap(), same);
  EXPECT_EQ(same->getType(), 1);
}
