/*
 * Checks how MtbFba::readLookupTable turns a table file into the static fbaTable and its counts,
 * spacings and file name. The tests build table texts with the support helpers, write them into
 * the fixture's directory, read them and compare the static state or the error text. Because that
 * state is process-wide, each read replaces what the one before left, so fault cases load a good
 * table first to show whether the failure clears or keeps it. Header, entry, decompression and NUL
 * faults empty the table, while a file refused before reading leaves it alone.
 */
#include "model/mtb/mtbfba.h"

#include "tests/model/mtb/mtbfbatestsupport.h"
#include "tests/support/errorof.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace mtbfbatest;

namespace
{
// Two points in every dimension: 32 entries, a complete file has 35 lines.
const TableSpec SMALL = {{2, 2, 2, 2, 2}, {0.5, 0.25, 0.125, 1.0, 2.0}, false};

// The range is half open, so entries(SMALL, 0, 31) gives entries 0 to 30, one short of the 32 the
// header promises. Each entry brings its own line break.
std::string entries(const TableSpec& t, long long from, long long to)
{
  std::string text;
  for (long long r = from; r < to; ++r)
    text += tableEntry(t, r);
  return text;
}

// Called after a failed read to show that nothing of the earlier table survives. The five point
// counts are checked through their sum.
void expectEmptyTable()
{
  EXPECT_EQ(MtbFba::nrFbaFluxItems, 0);
  EXPECT_EQ(MtbFba::nrFbaMembers, 0);
  EXPECT_EQ(MtbFba::nrEtaIntervals + MtbFba::nrO2Intervals + MtbFba::nrGlucoseIntervals + MtbFba::nrTagIntervals +
                MtbFba::nrReserveIntervals,
            0);
  EXPECT_EQ(MtbFba::reserveIntervalSize, 0.0);
  EXPECT_EQ(MtbFba::lookupFile, "");
  EXPECT_TRUE(MtbFba::fbaTable.empty());
}

// The whole text goes out in one gzwrite, whose length is an unsigned, which suits the small
// tables here. The file is complete only after gzclose has flushed it, so it must be closed before
// a test reads it.
void gzipTo(const std::string& path, const std::string& text)
{
  gzFile f = gzopen(path.c_str(), "wb");
  gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
  gzclose(f);
}
}  // namespace

TEST_F(MtbFbaTest, ReadsATableWithEitherHeaderLayout)
{
  TableSpec ten = SMALL;
  // Only the line breaks between the header's numbers change. Both files carry the same entries,
  // so the two reads must agree.
  ten.tenLines = true;
  const std::string oneName = write("one.txt", tableText(SMALL));
  const std::string tenName = write("ten.txt", tableText(ten));

  MtbFba::readLookupTable(oneName);
  // This must be a copy, since the second read replaces the static table that it is compared with.
  const std::vector<MtbFba::FbaFluxItem> one = MtbFba::fbaTable;
  EXPECT_EQ(MtbFba::lookupFile, oneName);
  EXPECT_EQ(MtbFba::nrFbaMembers, 6);
  EXPECT_EQ(MtbFba::nrFbaFluxItems, 32);
  EXPECT_EQ(MtbFba::nrO2Intervals, 2);
  EXPECT_EQ(MtbFba::etaIntervalSize, 0.5);
  EXPECT_EQ(MtbFba::reserveIntervalSize, 2.0);

  MtbFba::readLookupTable(tenName);
  // Stops the test on a size mismatch, because the loop below indexes both tables with the same r.
  ASSERT_EQ(MtbFba::fbaTable.size(), one.size());
  for (std::size_t r = 0; r < one.size(); ++r)
  {
    EXPECT_EQ(MtbFba::fbaTable[r].growthRate, one[r].growthRate);
    EXPECT_EQ(MtbFba::fbaTable[r].reserveConsumption, one[r].reserveConsumption);
  }
  // Entry 31 is the far corner: every level at its last point.
  const double far[5] = {0.5, 0.25, 0.125, 1.0, 2.0};
  // With two points per dimension, 31 is 11111 in binary, so each level is 1 times its spacing.
  // Field 0 is then -0.015625 + 0.00390625 + 0.00390625 + 0.0078125 + 0.0625 + 0.25 = 0.3125. The
  // sums are exact in binary and the text has 17 digits, so exact comparison holds.
  EXPECT_EQ(one[31].growthRate, tableValue(0, far));
  EXPECT_EQ(one[31].reserveProduction, tableValue(1, far));
  EXPECT_EQ(one[31].TAGdelta, tableValue(4, far));
}

TEST_F(MtbFbaTest, EntryTokensFollowStrtod)
{
  // A last line without a line break is read completely; a word is 0.0, a
  // numeric beginning is that number; seven names take seven values.
  std::string text = tableHeader(SMALL);
  // A seventh name raises the number of values that each entry line must hold from 6 to 7. The
  // search runs from the end because the name wanted is the last one in the header.
  text.replace(text.rfind("reserveConsumption"), 18, "reserveConsumption extra");
  // Entries 0 to 30 lose their line break, gain a seventh value and get the break back. The
  // hand-written line below is then entry 31, which completes the 32.
  for (long long r = 0; r < 31; ++r)
    text += tableEntry(SMALL, r).substr(0, tableEntry(SMALL, r).size() - 1) + " 7\n";
  // The tokens fill the fields in order, and the final 9 belongs to the added name. The text ends
  // without a line break, so a reader that needs one would lose this entry.
  text += "word 2.5abc -1e-3 .5 +4 0x10 9";
  MtbFba::readLookupTable(write("tokens.txt", text));
  EXPECT_EQ(MtbFba::nrFbaMembers, 7);
  const MtbFba::FbaFluxItem& last = MtbFba::fbaTable.at(31);
  EXPECT_EQ(last.growthRate, 0.0);
  EXPECT_EQ(last.reserveProduction, 2.5);
  EXPECT_EQ(last.O2delta, -1e-3);
  EXPECT_EQ(last.GlcDelta, 0.5);
  EXPECT_EQ(last.TAGdelta, 4.0);
  EXPECT_EQ(last.reserveConsumption, 16.0);
}

TEST_F(MtbFbaTest, EntryFaultsResetTheTable)
{
  struct Case
  {
    const char* what;
    std::string body;
    std::string message;
  };
  std::string fiveOnLine7 = entries(SMALL, 0, 32);
  const std::size_t line7 = [&]
  {
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k)
      at = fiveOnLine7.find('\n', at) + 1;
    return at;
  }();
  fiveOnLine7.erase(fiveOnLine7.rfind(' ', fiveOnLine7.find('\n', line7)),
                    fiveOnLine7.find('\n', line7) - fiveOnLine7.rfind(' ', fiveOnLine7.find('\n', line7)));
  const Case cases[] = {
      {"one line too many", entries(SMALL, 0, 32) + tableEntry(SMALL, 0),
       "FILE ERROR: Too many entries in lookup table for number of indices.\n"
       "FILE ERROR: Expected 35 lines, Encountered 36 lines.\n"},
      {"one line short", entries(SMALL, 0, 31),
       "FILE ERROR: Not enough entries in lookup table for number of indices.\n"
       "FILE ERROR: Expected 35 lines, Encountered 34 lines.\n"},
      {"five values on line 7", fiveOnLine7,
       "FILE ERROR: Bad or not enough input for one of the FbaFluxItem members \n"
       ".. on line 7 found 5 items, expected 6 items.\n"},
      {"a trailing empty line", entries(SMALL, 0, 32) + "\n",
       "FILE ERROR: Bad or not enough input for one of the FbaFluxItem members \n"
       ".. on line 36 found 0 items, expected 6 items.\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A loaded table is needed before each fault. Otherwise the emptiness check would pass without
    // the failing read having reset anything.
    MtbFba::readLookupTable(write("good.txt", tableText(SMALL)));
    const std::string name = write("bad.txt", tableHeader(SMALL) + c.body);
    EXPECT_EQ(errorOf([&] { MtbFba::readLookupTable(name); }), c.message);
    expectEmptyTable();
  }
}

TEST_F(MtbFbaTest, HeaderFaultsResetTheTable)
{
  struct Case
  {
    const char* what;
    std::string header;
    std::string message;
  };
  // The 29 labels are the words around the numbers: 2 for the eta count, 3 for each of the other 4
  // counts and 3 for each of the 5 spacings, so 2 + 12 + 15.
  const std::string bad = "FILE ERROR: Bad or incomplete lookup table header, expected 29 labels and 10 numbers.\n";
  // SMALL's header with number k (counts 0-4, spacings 5-9) replaced.
  auto headerWith = [](int k, const std::string& text)
  {
    std::string numbers[10];
    headerNumbers(SMALL, numbers);
    numbers[k] = text;
    return headerText(numbers, false);
  };
  // These files hold a header and no entries, so the expected messages also show that header
  // faults are reported ahead of missing entries. A count of 2147483648 still parses and is
  // refused for the size of the table, while 99999999999999999999 does not fit 64 bits and is
  // refused as a bad number.
  const Case cases[] =
      {
          {"too few tokens", "eta_intervals count: 2 Number of O2_intervals: 2\n", bad},
          {"empty file", "", bad},
          {"a count that is not a whole integer", headerWith(1, "2x"), bad},
          {"a spacing that is not a number", headerWith(7, "wide"), bad},
          {"a spacing with a tail", headerWith(7, "0.5kg"), bad},
          {"no eta points", headerWith(0, "0"),
           "FILE ERROR: Number of eta intervals in lookup table header is 0, it must be at least 1.\n"},
          {"negative O2 points", headerWith(1, "-3"),
           "FILE ERROR: Number of O2 intervals in lookup table header is -3, it must be at least 1.\n"},
          {"no glucose points", headerWith(2, "0"),
           "FILE ERROR: Number of glucose intervals in lookup table header is 0, it must be at least 1.\n"},
          {"no TAG points", headerWith(3, "0"),
           "FILE ERROR: Number of TAG intervals in lookup table header is 0, it must be at least 1.\n"},
          {"no reserve points", headerWith(4, "0"),
           "FILE ERROR: Number of reserve intervals in lookup table header is 0, it must be at least 1.\n"},
          {"zero O2 spacing", headerWith(6, "0"),
           "FILE ERROR: Size of O2 intervals in lookup table header is 0, it must be a positive number.\n"},
          {"negative eta spacing", headerWith(5, "-0.5"),
           "FILE ERROR: Size of eta intervals in lookup table header is -0.5, it must be a positive number.\n"},
          {"infinite reserve spacing", headerWith(9, "inf"),
           "FILE ERROR: Size of reserve intervals in lookup table header is inf, it must be a positive number.\n"},
          {"NaN TAG spacing", headerWith(8, "nan"),
           "FILE ERROR: Size of TAG intervals in lookup table header is nan, it must be a positive number.\n"},
          {"a count beyond int", headerWith(3, "2147483648"),
           "FILE ERROR: Lookup table header gives more than 2147483647 entries.\n"},
          {"a product beyond int",
           [&]
           {
    std::string numbers[10];
    headerNumbers(SMALL, numbers);
    // Each count fits an int by itself, and only the product, 2^35, is too large. Cut to 32 bits
    // it would be 0, so the product has to be checked in a wider type.
    numbers[0] = numbers[2] = "65536";  // 2^32 x 8 entries
    return headerText(numbers, true);
           }(),
           "FILE ERROR: Lookup table header gives more than 2147483647 entries.\n"},
          {"a count beyond 64 bits", headerWith(0, "99999999999999999999"), bad},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    MtbFba::readLookupTable(write("good.txt", tableText(SMALL)));
    const std::string name = write("bad.txt", c.header);
    EXPECT_EQ(errorOf([&] { MtbFba::readLookupTable(name); }), c.message);
    expectEmptyTable();
  }
}

TEST_F(MtbFbaTest, GzipOnlyForTheExactEnding)
{
  const std::string text = tableText(SMALL);
  gzipTo(_dir + "/table.txt.gz", text);
  MtbFba::readLookupTable(_dir + "/table.txt.gz");
  EXPECT_EQ(MtbFba::nrFbaFluxItems, 32);

  // Plain text under names that do not end in exactly ".gz".
  const char* const plain[] = {"table.txt.GZ", "table.gz.txt", "table"};
  for (const char* name : plain)
  {
    SCOPED_TRACE(name);
    // Without the reset, the 32 entries of the previous read could satisfy the check below.
    MtbFba::resetMtbFba();
    MtbFba::readLookupTable(write(name, text));
    EXPECT_EQ(MtbFba::nrFbaFluxItems, 32);
  }

  // A stream that does not decompress is no short file.
  std::string zipped;
  {
    // Takes the packed bytes as they are on disk, so the broken files can be cut from a valid
    // stream.
    std::ifstream in(_dir + "/table.txt.gz", std::ios::binary);
    zipped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  struct Case
  {
    const char* name;
    std::string bytes;
  };
  // By default zlib's gzread passes data without a gzip header through unchanged, so plain.gz
  // needs a check of its own to be refused. The corrupt file keeps the first 10 bytes, the fixed
  // part of a gzip header, so it still looks like gzip and fails in the data behind it.
  const Case broken[] = {{"truncated.gz", zipped.substr(0, zipped.size() / 2)},
                         {"plain.gz", text},
                         {"corrupt.gz", zipped.substr(0, 10) + std::string(zipped.size() - 10, 'x')}};
  for (const Case& c : broken)
  {
    SCOPED_TRACE(c.name);
    const std::string name = write(c.name, c.bytes);
    EXPECT_EQ(errorOf([&] { MtbFba::readLookupTable(name); }),
              "FILE ERROR: Failed to decompress FBA lookup file: " + name + "\n");
    expectEmptyTable();
  }
}

// The table is a text input (model/core/inputfile.h): a file that cannot be
// read, or is past the limit, is refused with the system's reason or its size
// before anything is read and leaves the table as it was; a NUL byte (which
// the reader took for the line's end, and a sparse tail of them for one
// line of gigabytes) is refused where it stands, plain or packed, and the
// table is reset.
TEST_F(MtbFbaTest, TheFileIsATextInput)
{
  const std::string text = tableText(SMALL);
  const std::string huge = write("huge.txt", text);
  // 2^30 + 1 is one byte past the limit, the smallest size that must be refused.
  ASSERT_EQ(truncate(huge.c_str(), (1LL << 30) + 1), 0);  // sparse: no room on the disk
  const std::string cannotRead = "Cannot read FBA lookup file '" + _dir;
  const struct
  {
    const char* name;
    std::string error;
  } beforeReading[] = {
      {"/absent.txt.gz", cannotRead + "/absent.txt.gz': No such file or directory"},
      {"/absent.txt", cannotRead + "/absent.txt': No such file or directory"},
      {"/huge.txt", cannotRead + "/huge.txt': it is 1073741825 bytes long, more than the limit of 1073741824 bytes"},
  };
  for (const auto& c : beforeReading)
  {
    SCOPED_TRACE(c.name);
    // Here the good table must outlive the failed read, so both its entry count and its file name
    // are checked afterwards.
    MtbFba::readLookupTable(write("good.txt", text));
    EXPECT_EQ(errorOf([&] { MtbFba::readLookupTable(_dir + c.name); }), c.error);
    EXPECT_EQ(MtbFba::nrFbaFluxItems, 32);
    EXPECT_EQ(MtbFba::lookupFile, _dir + "/good.txt");
  }

  std::string nulOnLine5 = text;
  std::size_t line5 = 0;
  for (int k = 0; k < 4; ++k)
    line5 = nulOnLine5.find('\n', line5) + 1;
  nulOnLine5.insert(line5, 1, '\0');
  write("nul.txt", nulOnLine5);
  gzipTo(_dir + "/nul.txt.gz", nulOnLine5);
  for (const char* name : {"/nul.txt", "/nul.txt.gz"})
  {
    SCOPED_TRACE(name);
    // Reloaded for each name because, unlike the refusals above, a NUL is found during reading and
    // the table is cleared.
    MtbFba::readLookupTable(write("good.txt", text));
    EXPECT_EQ(errorOf([&] { MtbFba::readLookupTable(_dir + name); }),
              cannotRead + name + "': it holds a NUL byte on line 5, so it is no text file");
    expectEmptyTable();
  }

  // A byte-order mark before the header is no part of it.
  gzipTo(_dir + "/bom.txt.gz", "\xEF\xBB\xBF" + text);
  MtbFba::readLookupTable(_dir + "/bom.txt.gz");
  EXPECT_EQ(MtbFba::nrFbaFluxItems, 32);
}

TEST_F(MtbFbaTest, TheShippedTableIsTheScriptOutput)
{
  const std::string source = YB_SOURCE_DIR;
  const std::string made = _dir + "/made.txt";
  // The arguments are the five point counts, the five spacings in the same order, eta first, and
  // the output path.
  const std::string command = "bash " + source + "/scripts/make-lookup-table.sh 2 2 2 2 2 1 0.6 0.15 0.05 0.02 " + made;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(made, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The unpacked text is compared, not the archive, since equal text can be packed into different
  // gzip bytes.
  gzFile f = gzopen((source + "/simulation/Lookup.txt.gz").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string shipped;
  char buf[4096];
  int n;
  // gzread gives 0 at the end and -1 on an error, and both end the loop. A damaged archive
  // therefore shows up as a difference in the text below.
  while ((n = gzread(f, buf, sizeof buf)) > 0)
    shipped.append(buf, static_cast<std::size_t>(n));
  gzclose(f);
  EXPECT_EQ(shipped, expected);

  // It reads, covers eta 0 to 1 and the shipped flux levels, and grows only
  // with O2 and glucose.
  MtbFba::readLookupTable(source + "/simulation/Lookup.txt.gz");
  EXPECT_EQ(MtbFba::nrFbaFluxItems, 32);
  EXPECT_EQ(MtbFba::etaIntervalSize, 1.0);
  EXPECT_EQ(MtbFba::O2IntervalSize, 0.6);
  EXPECT_EQ(MtbFba::glucoseIntervalSize, 0.15);
  EXPECT_EQ(MtbFba::tagIntervalSize, 0.05);
  EXPECT_EQ(MtbFba::reserveIntervalSize, 0.02);
  // By the coefficients in tableValue, a corner with only TAG and reserve gives -0.015625 +
  // 0.003125 + 0.0025 = -0.01. The next corner, with eta 1, O2 and glucose, gives about 0.0109.
  EXPECT_LT(MtbFba::fbaLookup(0, 0, 0, 0.05, 0.02).growthRate, 0.0);
  EXPECT_GT(MtbFba::fbaLookup(1, 0.6, 0.15, 0, 0).growthRate, 0.0);

  // The script's binary-spaced tables read exactly as the formula gives them.
  const std::string exact = _dir + "/exact.txt";
  // Spacings that are powers of two make the levels and their products exact in a double, so the
  // script and the C++ formula can be compared digit by digit. The table has 2 x 4 x 3 x 2 x 2 =
  // 96 entries.
  ASSERT_EQ(std::system(("bash " + source +
                         "/scripts/make-lookup-table.sh --ten-line-header 2 4 3 2 2 0.5 0.25 "
                         "0.125 1 2 " +
                         exact)
                            .c_str()),
            0);
  MtbFba::readLookupTable(exact);
  const TableSpec layout = {{2, 4, 3, 2, 2}, {0.5, 0.25, 0.125, 1.0, 2.0}, true};
  ASSERT_EQ(MtbFba::nrFbaFluxItems, 96);
  for (long long r = 0; r < 96; ++r)
  {
    const std::string line = tableEntry(layout, r);
    MtbFba::FbaFluxItem e = MtbFba::fbaTable[static_cast<std::size_t>(r)];
    EXPECT_EQ(line, tableEntry(layout, r));
    // Writes the six fields back in the order of the member names and compares them with the
    // formula's line. Seventeen digits tell any two different doubles apart. The last dimension
    // runs fastest: entry 13 is O2 level 1 (0.25) and reserve level 1 (2.0), the rest at 0.
    EXPECT_EQ(number(e.growthRate) + " " + number(e.reserveProduction) + " " + number(e.O2delta) + " " +
                  number(e.GlcDelta) + " " + number(e.TAGdelta) + " " + number(e.reserveConsumption) + "\n",
              line)
        << r;
  }
}
