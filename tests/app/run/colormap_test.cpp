/*
 * Checks the colour maps through their common interface: a value goes in, is reversed and binned,
 * passes the map's formula and then the hue, saturation and value offsets. makeMap() gives a fresh
 * map by type number and colourOf() reads one colour from it, so settings made on one map can't
 * reach the next case. The tests cover defaults, exact colours, extreme input, the factory, and
 * the binning and HSV helpers on their own.
 */
#include "vis/common/blackwhite.h"
#include "vis/common/colormapfactory.h"
#include "vis/common/coolwarm.h"
#include "vis/common/fire.h"
#include "vis/common/fixed.h"
#include "vis/common/greenred.h"
#include "vis/common/rainbow.h"
#include "vis/common/singlecolor-blue.h"
#include "vis/common/singlecolor-green.h"
#include "vis/common/singlecolor-red.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Type 5 red here, as the granuloma border has it.
std::unique_ptr<ColorMap> makeMap(int type)
{
  // The factory's own type 5 is white, which has no saturation, so a hue offset would not show on
  // it. Red lets the offset cases see a change.
  if (type == 5)
    return std::make_unique<ColorMapFixed>(QColor(255, 0, 0));
  // newColorMap() returns a raw pointer that the caller owns.
  return std::unique_ptr<ColorMap>(newColorMap(type));
}

struct Rgb
{
  float r, g, b;
};

Rgb colourOf(const ColorMap& m, float v)
{
  // Starts outside the colour range, so a channel that map() leaves unwritten shows up as -1.
  Rgb c{-1, -1, -1};
  m.map(v, c.r, c.g, c.b);
  return c;
}

::testing::AssertionResult near(const Rgb& c, const Rgb& want, float tol = 1e-6f)
{
  // NaN fails these comparisons, so a NaN colour is never near anything.
  if (std::fabs(c.r - want.r) <= tol && std::fabs(c.g - want.g) <= tol && std::fabs(c.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << c.r << ", " << c.g << ", " << c.b << ") instead of (" << want.r << ", "
                                       << want.g << ", " << want.b << ")";
}
}  // namespace

TEST(ColorMapTest, ConstructionNamesAndTypes)
{
  // Indexed by type number: the order here must follow the numbers the factory takes.
  const char* names[] = {"Rainbow",        "Grayscale",        "Fire",           "Cool/warm", "Green/Red", "Fixed",
                         "SingleColorRed", "SingleColorGreen", "SingleColorBlue"};
  for (int type = 0; type < 9; ++type)
  {
    const std::unique_ptr<ColorMap> m = makeMap(type);
    EXPECT_EQ(m->getType(), type);
    EXPECT_EQ(m->getName().toStdString(), names[type]);
    EXPECT_FALSE(m->_reverse);
    EXPECT_EQ(m->_bins, 512);
    EXPECT_EQ(m->_hueOffset, 0.0f);
    EXPECT_EQ(m->_saturationOffset, 0.0f);
    EXPECT_EQ(m->_valueOffset, 0.0f);
    EXPECT_EQ(m->_alpha, 0.2f);
  }
}

// The pictures depend on these values: float arithmetic, truncation toward
// zero, the offsets applied after the formula.
TEST(ColorMapTest, ColoursOfTheMaps)
{
  struct Case
  {
    const char* what;
    int type;
    int bins;
    bool reverse;
    float hue, saturation, value;
    float v;
    Rgb want;
  };
  const float third = 1.0f / 3.0f;
  // Binning truncates v * bins and divides by bins: 0.3 with 4 bins gives 1.2, bin 1, 0.25. The
  // value 1 goes to the last bin, 3 / 4 = 0.75. Reversal comes before binning: 1 - 0.3 = 0.7 gives
  // 2.8, bin 2, 0.5, where the other order would give 0.75. The single colour maps stay grey up to
  // 12/512 and take their colour from 13/512 on. The fixed map ignores both the value and the
  // reversal.
  const Case cases[] = {
      {"rainbow 0", 0, 512, false, 0, 0, 0, 0.0f, {0, 0, 0.799999952f}},
      {"rainbow 0.25", 0, 512, false, 0, 0, 0, 0.25f, {0, 0.9f, 1}},
      {"rainbow 0.5", 0, 512, false, 0, 0, 0, 0.5f, {0, 1, 0}},
      {"rainbow 0.75", 0, 512, false, 0, 0, 0, 0.75f, {1, 0.9f, 0}},
      {"rainbow 1", 0, 512, false, 0, 0, 0, 1.0f, {0.80859327f, 0, 0}},
      {"rainbow 0.001 bins to 0", 0, 512, false, 0, 0, 0, 0.001f, {0, 0, 0.799999952f}},
      {"grey 0.3", 1, 512, false, 0, 0, 0, 0.3f, {0.298828125f, 0.298828125f, 0.298828125f}},
      {"grey 4 bins 0.3", 1, 4, false, 0, 0, 0, 0.3f, {0.25f, 0.25f, 0.25f}},
      {"grey 4 bins 0.99", 1, 4, false, 0, 0, 0, 0.99f, {0.75f, 0.75f, 0.75f}},
      {"grey 4 bins 1", 1, 4, false, 0, 0, 0, 1.0f, {0.75f, 0.75f, 0.75f}},
      {"grey 4 bins reversed 0.3", 1, 4, true, 0, 0, 0, 0.3f, {0.5f, 0.5f, 0.5f}},
      {"fire 0.25", 2, 512, false, 0, 0, 0, 0.25f, {0.75f, 0, 0}},
      {"fire 0.5", 2, 512, false, 0, 0, 0, 0.5f, {1, 0.5f, 0}},
      {"fire 0.75", 2, 512, false, 0, 0, 0, 0.75f, {1, 1, 0.25f}},
      {"cool/warm 0.5", 3, 512, false, 0, 0, 0, 0.5f, {1, 1, 1}},
      {"cool/warm 0.25", 3, 512, false, 0, 0, 0, 0.25f, {0.545546f, 0.545455f, 1}},
      {"green/red 0.5", 4, 512, false, 0, 0, 0, 0.5f, {0, 0, 0}},
      {"green/red 0.75", 4, 512, false, 0, 0, 0, 0.75f, {0.454545f, 0, 0}},
      {"single red 0.5", 6, 512, false, 0, 0, 0, 0.5f, {1, third, third}},
      {"single red 12/512 grey", 6, 512, false, 0, 0, 0, 12.0f / 512, {0.0234375f, 0.0234375f, 0.0234375f}},
      {"single red 13/512", 6, 512, false, 0, 0, 0, 13.0f / 512, {1, 0.649740f, 0.649740f}},
      {"single green 0.5", 7, 512, false, 0, 0, 0, 0.5f, {third, 1, third}},
      {"single blue 0.5", 8, 512, false, 0, 0, 0, 0.5f, {third, third, 1}},
      {"fixed -3", 5, 512, false, 0, 0, 0, -3.0f, {1, 0, 0}},
      {"fixed 0.5", 5, 512, false, 0, 0, 0, 0.5f, {1, 0, 0}},
      {"fixed 7", 5, 512, true, 0, 0, 0, 7.0f, {1, 0, 0}},
      {"fixed hue 1/3", 5, 512, false, third, 0, 0, 0.5f, {0, 1, 0}},
      {"rainbow hue 0.5", 0, 512, false, 0.5f, 0, 0, 0.5f, {1, 0, 1}},
      {"rainbow saturation -1", 0, 512, false, 0, -1, 0, 0.0f, {0.8f, 0.8f, 0.8f}},
      {"rainbow value -0.5", 0, 512, false, 0, 0, -0.5f, 0.5f, {0, 0.5f, 0}},
  };
  for (const Case& c : cases)
  {
    // A new map for each case, so that only the settings written below differ from the defaults.
    const std::unique_ptr<ColorMap> m = makeMap(c.type);
    m->_bins = c.bins;
    m->_reverse = c.reverse;
    m->_hueOffset = c.hue;
    m->_saturationOffset = c.saturation;
    m->_valueOffset = c.value;
    EXPECT_TRUE(near(colourOf(*m, c.v), c.want)) << c.what;
  }
}

TEST(ColorMapTest, ValueOffsetMinusOneIsBlackForEveryMap)
{
  for (int type = 0; type < 9; ++type)
    for (float v : {0.0f, 0.3f, 0.5f, 1.0f})
    {
      const std::unique_ptr<ColorMap> m = makeMap(type);
      // No colour has a value above 1, so the sum is 0 or less and must be clamped: rainbow at 0
      // has 0.8, and 0.8 - 1 = -0.2 has to end as black, not as a negative channel.
      m->_valueOffset = -1;
      EXPECT_TRUE(near(colourOf(*m, v), {0, 0, 0})) << "type " << type << " at " << v;
    }
}

TEST(ColorMapTest, ReversedZeroIsOne)
{
  for (int type = 0; type < 9; ++type)
  {
    const std::unique_ptr<ColorMap> plain = makeMap(type);
    const std::unique_ptr<ColorMap> reversed = makeMap(type);
    // Reversal maps v to 1 - v, so 0 must fall in the same last bin as a plain 1.
    reversed->_reverse = true;
    EXPECT_TRUE(near(colourOf(*reversed, 0.0f), colourOf(*plain, 1.0f))) << "type " << type;
  }
}

// A constant positive field normalises as 0/0: NaN takes the colour of 0;
// products beyond the int range are clamped before the truncation.
TEST(ColorMapTest, NotANumberAndHugeValues)
{
  for (int type = 0; type < 9; ++type)
  {
    const std::unique_ptr<ColorMap> m = makeMap(type);
    EXPECT_TRUE(near(colourOf(*m, std::numeric_limits<float>::quiet_NaN()), colourOf(*m, 0.0f))) << type;
    // 4194304 * 512 is 2^31, one more than the largest 32-bit int, so it is the smallest power of
    // two that needs the clamp with the default bins.
    for (float v : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), 4194304.0f})
    {
      const Rgb c = colourOf(*m, v);
      EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)) << type << " at " << v;
    }
  }
  ColorMapRainbow rainbow;
  // Only 1 itself is put in the last bin, 511/512, which gives 0.8086 red. Larger values go on to
  // the end of the formula, 0.8.
  EXPECT_TRUE(near(colourOf(rainbow, 1e30f), {0.8f, 0, 0}, 1e-6f));
  EXPECT_TRUE(near(colourOf(rainbow, -1e30f), {0, 0, 0.8f}, 1e-6f));
}

TEST(ColorMapTest, FactoryMakesTheNineTypes)
{
  for (int type = 0; type < 9; ++type)
  {
    const std::unique_ptr<ColorMap> m(newColorMap(type));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getType(), type);
  }
  // Without a colour of its own type 5 is white, and a number outside 0 to 8 gives null, which
  // callers have to check.
  const std::unique_ptr<ColorMap> white(newColorMap(5));
  EXPECT_TRUE(near(colourOf(*white, 0.3f), {1, 1, 1}));
  EXPECT_EQ(newColorMap(9), nullptr);
  EXPECT_EQ(newColorMap(-1), nullptr);
}

TEST(ColorMapTest, BinsEdgesAndCountsBelowOne)
{
  ColorMapBlackWhite grey;
  float v = 1.5f;
  // 1.5 * 512 = 768 exactly, and 768 / 512 is 1.5 again. Only the value 1 is moved down into the
  // last bin.
  grey.bin(v);
  EXPECT_EQ(v, 1.5f);  // no clamping
  v = 1.0f;
  grey.bin(v);
  EXPECT_EQ(v, 511.0f / 512.0f);
  // A count below 1 is taken as 1, which avoids a division by zero. With one bin 0.7 truncates to
  // 0, and 1 goes to the last bin, which is also 0.
  grey._bins = 0;
  v = 0.7f;
  grey.bin(v);
  EXPECT_EQ(v, 0.0f);  // one bin
  grey._bins = -5;
  v = 1.0f;
  grey.bin(v);
  EXPECT_EQ(v, 0.0f);
}

TEST(ColorMapTest, HsvConversions)
{
  ColorMapRainbow m;
  float h, s, v;
  m.rgb2hsv(1, 0, 0, h, s, v);
  EXPECT_FLOAT_EQ(h, 0);
  m.rgb2hsv(0, 0, 1, h, s, v);
  EXPECT_NEAR(h, 2.0 / 3, 1e-6);
  // Magenta lies between blue and red: its raw hue is -1/6, and adding 1 gives 5/6.
  m.rgb2hsv(1, 0, 1, h, s, v);
  EXPECT_NEAR(h, 5.0 / 6, 1e-6);  // negative hue wrapped
  // Nearly black: the saturation is set to 0 rather than taken from a division by a tiny maximum,
  // while the value is kept.
  m.rgb2hsv(5e-6f, 0, 0, h, s, v);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(v, 5e-6f);
  float r = -1, g = -1, b = -1;
  m.hsv2rgb(1.0f, 1, 1, r, g, b);  // sector 6 as 0
  EXPECT_TRUE(near({r, g, b}, {1, 0, 0}));
  r = g = b = -1;
  m.hsv2rgb(-0.5f, 1, 1, r, g, b);  // no sector: untouched
  EXPECT_TRUE(near({r, g, b}, {-1, -1, -1}));
  ColorMapFixed red(QColor(255, 0, 0));
  red._hueOffset = 0.5f;
  EXPECT_TRUE(near(colourOf(red, 0), {0, 1, 1}));
  // hsv2rgb() writes nothing for a negative hue, so the map has to wrap the sum first: 0 - 0.25
  // becomes 0.75, halfway between blue and magenta.
  red._hueOffset = -0.25f;
  EXPECT_TRUE(near(colourOf(red, 0), {0.5f, 0, 1}));
}
