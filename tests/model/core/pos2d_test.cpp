#include "model/core/pos2d.h"

#include "tests/support/errorof.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>

namespace
{
boost::property_tree::ptree attrs(std::initializer_list<std::pair<const char*, const char*>> kv)
{
  boost::property_tree::ptree t;
  for (const auto& p : kv)
    t.put(p.first, p.second);
  return t;
}
}  // namespace

TEST(Pos2DTest, DefaultOrderAndPrint)
{
  EXPECT_EQ(Pos2D(), Pos2D(-1, -1));
  std::map<Pos2D, int> m{{Pos2D(2, 1), 3}, {Pos2D(2, 0), 2}, {Pos2D(1, 9), 1}};
  int expected = 1;
  for (const auto& kv : m)
    EXPECT_EQ(kv.second, expected++);
  std::ostringstream os;
  os << Pos2D(12, -3);
  EXPECT_EQ(os.str(), "(12, -3)");
  EXPECT_EQ(Pos2D::parse(Pos2D(-7, 40).toStr()), Pos2D(-7, 40));
}

TEST(Pos2DTest, ParsesLenientSpacingAndSigns)
{
  const std::pair<const char*, Pos2D> cases[] = {
      {"(3,4)", {3, 4}},
      {"(3, 4)", {3, 4}},
      {"  (  3  ,  4  )  ", {3, 4}},
      {"(+3,+4)", {3, 4}},
      {"(-3,4)", {-3, 4}},
      {"(0,-0)", {0, 0}},
      {"(2147483647,-2147483648)", {2147483647, -2147483647 - 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pos2D::parse(c.first), c.second) << c.first;
}

TEST(Pos2DTest, MalformedTextsNameTheirFault)
{
  const std::pair<std::string, std::string> cases[] = {
      {"(- 3,4)", "Data error: Bad x coordinate in (- 3,4)"},
      {"3,4", "Form error: missing ( or extra characters before ( in 3,4"},
      {"", "Form error: missing ( or extra characters before ( in "},
      {"(3a,4)", "Form error: comma missing or extra digits in x-coordinate (3a,4)"},
      {"(3,)", "Data error: Bad y coordinate in (3,)"},
      {"(3,4", "Form error: missing ) or extra digits in y-coordinate in (3,4"},
      {"(3,4)x", "Form error: extra characters after ) (3,4)x"},
      {"(99999999999,4)", "Data error: Bad x coordinate in (99999999999,4)"},
      {"(1,2147483648)", "Data error: Bad y coordinate in (1,2147483648)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorOf([&] { Pos2D::parse(c.first); }), c.second) << c.first;
}

TEST(Pos2DTest, ReadsParameterFileAttributes)
{
  const Pos2D dim(100, 100), center(50, 50);
  EXPECT_EQ(Pos2D(attrs({{"pos", "center"}}), center, dim), center);
  EXPECT_EQ(Pos2D(attrs({{"pos", "(1, 2)"}, {"offset", "(3,4)"}}), center, dim), Pos2D(4, 6));
  EXPECT_EQ(Pos2D(attrs({{"row", " 7 "}, {"col", "8"}}), center, dim), Pos2D(7, 8));

  const std::pair<boost::property_tree::ptree, std::string> bad[] = {
      {attrs({{"pos", "center"}, {"offset", "(-60,0)"}}), "X Coordinate out of bounds,  x + offset = -10"},
      {attrs({{"pos", "(1,2)"}, {"row", "3"}}), "Row error - can't have row with pos"},
      {attrs({{"pos", "(1,2)"}, {"col", "3"}}), "Col error - can't have col with pos"},
      {attrs({}), "Row error - missing or invalid data"},
      {attrs({{"col", "2"}}), "Row error - missing or invalid data"},
      {attrs({{"row", "2"}, {"col", "2x"}}), "Column error - missing or invalid data"},
      {attrs({{"row", "100"}, {"col", "200"}}), "X Coordinate out of bounds,  x coordinate = 100"},
      {attrs({{"row", "-1"}, {"col", "2"}}), "X Coordinate out of bounds,  x coordinate = -1"},
      {attrs({{"row", "5"}, {"col", "100"}}), "Y Coordinate out of bounds,  y coordinate = 100"},
      {attrs({{"pos", "(1,x)"}}), "Data error: Bad y coordinate in (1,x)"},
  };
  for (const auto& b : bad)
    EXPECT_EQ(errorOf([&] { Pos2D(b.first, center, dim); }), b.second);
}
