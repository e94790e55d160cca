/*
 * Checks the bytes a CSV writer puts out for single cells. Each entry of a table holds a call on
 * the writer and the text it must give; encode() runs it on a fresh stream. The same table is run
 * twice, under the usual global locale and under one with a decimal comma.
 */
#include "app/common/csvstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace
{
// A writer with no columns of its own: only the cell encoding is under test.
class CellWriter : public oCSVStream
{
public:
  explicit CellWriter(std::ostringstream* s) : oCSVStream(s, "seed", "cells.csv", 1) {}
  void outputHeader(const YbSimulation&) override {}
  void saveRow(const YbSimulation&) override {}
};

struct Cell
{
  const char* what;
  std::function<void(CellWriter&)> write;
  const char* expected;
};

std::string encode(const Cell& cell)
{
  // The stream is handed to the writer, and its text is copied out while the writer still exists.
  auto* s = new std::ostringstream;
  CellWriter w(s);
  cell.write(w);
  return s->str();
}

// Each cell ends with its own comma, the last of a line too. Text is quoted and its inner quotes
// doubled: two quotes become four, six with the outer pair. Reals keep six significant digits,
// integers all of theirs.
const Cell CELLS[] =
    {
        {"quote doubled", [](CellWriter& w) { w << std::string("A\"B"); }, "\"A\"\"B\","},
        {"two quotes", [](CellWriter& w) { w << std::string("\"\""); }, "\"\"\"\"\"\","},
        {"text literal", [](CellWriter& w) { w.write("Mac"); }, "\"Mac\","},
        {"NaN", [](CellWriter& w) { w.write(std::numeric_limits<double>::quiet_NaN()); }, "NaN,"},
        {"large real", [](CellWriter& w) { w.write(1234567.0); }, "1.23457e+06,"},
        {"large integer", [](CellWriter& w) { w.write(1234567); }, "1234567,"},
        {"one third", [](CellWriter& w) { w.write(1.0 / 3.0); }, "0.333333,"},
        {"infinity", [](CellWriter& w) { w.write(std::numeric_limits<double>::infinity()); }, "inf,"},
        {"tenth", [](CellWriter& w) { w.write(0.1); }, "0.1,"},
        {"line end",
         [](CellWriter& w)
         {
  w.write(2.5);
  w.endLine();
         },
         "2.5,\n"},
};
}  // namespace

TEST(CsvCells, EncodeEachKind)
{
  for (const Cell& cell : CELLS)
    EXPECT_EQ(encode(cell), cell.expected) << cell.what;
}

// A global locale with a decimal comma must not change a single byte.
TEST(CsvCells, SameBytesUnderACommaLocale)
{
  struct CommaPunct : std::numpunct<char>
  {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale owns the facet and deletes it. Streams take the global locale when they are made,
  // so encode() must run after this line.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  for (const Cell& cell : CELLS)
    EXPECT_EQ(encode(cell), cell.expected) << cell.what;
  std::locale::global(previous);
}
