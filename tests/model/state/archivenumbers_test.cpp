// The saved-state number facets against the library facets they stand in
// for: the same text for every value and stream setting the archive uses
// (and the settings it does not), the same value, characters taken and
// state bits for every text.

#include "model/state/archivenumget.h"
#include "model/state/archivenumput.h"

#include <gtest/gtest.h>

#include <boost/math/special_functions/nonfinite_num_facets.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The locale owns the facet and deletes it with its last copy. The facet takes the place of the
// classic one with the same id, so this serves writers and readers alike.
template <class Facet>
std::locale withFacet()
{
  return std::locale(std::locale::classic(), new Facet);
}

// Double values spread over the whole range: the bit patterns of a fixed
// sequence, plus the edges.
std::vector<double> values()
{
  std::vector<double> v = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           1e-300,
                           4.9406564584124654e-324,
                           2.2250738585072014e-308,
                           1.7976931348623157e308,
                           123456789.0,
                           0.5,
                           1e22,
                           1e23,
                           5e-324,
                           9.999999999999999e22,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN()};
  // Must not be zero: the shifts and xors below would then yield zero for ever. Being fixed, it
  // makes a failure repeat with the same values.
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 5000; ++i)
  {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    double d;
    // Takes the 64 bits as they are, so NaN payloads and extreme exponents occur as well.
    std::memcpy(&d, &x, sizeof d);
    v.push_back(d);
    // Adds a value of everyday size with only float precision: the remainder is at most 1000002,
    // so the quotient stays between 0 and about 1023.5.
    v.push_back(static_cast<double>(static_cast<float>(static_cast<double>(x % 1000003) / 977.0)));
  }
  return v;
}

// Applies the settings directly before the value because a width holds for one insertion only; any
// output in between would use it up.
template <class Facet>
std::string written(double value, void (*settings)(std::ostream&))
{
  std::ostringstream os;
  os.imbue(withFacet<Facet>());
  settings(os);
  os << value;
  return os.str();
}

// One row of stream settings; the label names the row when a comparison fails. The function is a
// plain pointer, so the lambdas in the table cannot capture anything.
struct Settings
{
  const char* label;
  void (*apply)(std::ostream&);
};

// 17 and 9 digits after the point in scientific form give one digit more than a double and a float
// need to read back unchanged. The rows with width, sign and uppercase cover padding and flags
// that a writer could easily ignore.
const Settings settings[] = {
    {"scientific 17 (a double)", [](std::ostream& os) { os << std::setprecision(17) << std::scientific; }},
    {"scientific 9 (a float)", [](std::ostream& os) { os << std::setprecision(9) << std::scientific; }},
    {"scientific 0", [](std::ostream& os) { os << std::setprecision(0) << std::scientific; }},
    {"default", [](std::ostream&) {}},
    {"fixed 3", [](std::ostream& os) { os << std::setprecision(3) << std::fixed; }},
    {"scientific, width 30", [](std::ostream& os) { os << std::setprecision(17) << std::scientific << std::setw(30); }},
    {"scientific, showpos and uppercase",
     [](std::ostream& os) { os << std::setprecision(17) << std::scientific << std::showpos << std::uppercase; }},
};
}  // namespace

// Runs each row over all 10019 values: 19 edges and two for each of the 5000 rounds. The failing
// value is printed in hexfloat, which shows it exactly.
TEST(ArchiveNumbers, TheWriterWritesTheLibraryFacetsText)
{
  for (const Settings& s : settings)
    for (double v : values())
      ASSERT_EQ(written<ArchiveNumPut>(v, s.apply), written<boost::math::nonfinite_num_put<char>>(v, s.apply))
          << s.label << " " << std::hexfloat << v;
}

namespace
{
// What one extraction leaves behind. The value is kept as bits because a NaN never equals itself
// as a double, while 0.0 and -0.0 would compare equal.
struct Read
{
  std::uint64_t bits;
  std::ios_base::iostate state;
  std::string rest;
};

// Reads one number from text through the given facet. Blanks are not skipped, so for " 1" the
// facet meets the blank itself.
template <class Facet>
Read read(const std::string& text)
{
  std::istringstream is(text);
  is.imbue(withFacet<Facet>());
  is >> std::noskipws;
  // A known start value: if a facet stores nothing, the bits show 12345.0 instead of an
  // indeterminate value.
  double v = 12345.0;
  is >> v;
  Read r;
  std::memcpy(&r.bits, &v, sizeof v);
  // Taken before clear(), which would wipe the fail and end-of-file bits.
  r.state = is.rdstate();
  is.clear();
  // What the facet did not consume: for "1.5</item>" a reader that stops at the markup leaves
  // "</item>".
  r.rest = std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
  return r;
}
}  // namespace

TEST(ArchiveNumbers, TheReaderTakesWhatTheLibraryFacetTakes)
{
  // Besides plain numbers these cover incomplete exponents, second points, results beyond either
  // end of the double range, signs, words for non-finite values and markup straight after a digit.
  std::vector<std::string> texts = {"0",
                                    "00012",
                                    "1.5",
                                    ".5",
                                    "5.",
                                    ".",
                                    "1e5",
                                    "1E5",
                                    "1e+05",
                                    "1e-05",
                                    "1e",
                                    "1e+",
                                    "1e+x",
                                    "1.5.3",
                                    "1e5.3",
                                    "1e5e6",
                                    "0e0",
                                    "00.000e-0001",
                                    "1.7976931348623157e308",
                                    "1.8e308",
                                    "1e999",
                                    "1e-400",
                                    "4.9e-324",
                                    "2.4703282292062327e-324",
                                    "123456789012345678901234567890",
                                    "1.5</item>",
                                    "7<",
                                    "3.0e+00 ",
                                    "-1.5",
                                    "+2",
                                    "--1",
                                    "nan",
                                    "-nan",
                                    "inf",
                                    "-inf",
                                    "infinity",
                                    "nanq",
                                    "x",
                                    "",
                                    " 1",
                                    "0x10",
                                    "1,5",
                                    "9.99999999999999999999e22",
                                    "0.000000000000000000000000000000000000001e-290"};
  // Adds the spread values as the library writes them with 17 digits, followed by a closing tag,
  // so the reader must stop at "<" and not at the end of the text.
  for (double v : values())
  {
    std::ostringstream os;
    os.imbue(withFacet<boost::math::nonfinite_num_put<char>>());
    os << std::setprecision(17) << std::scientific << v << "</x>";
    texts.push_back(os.str());
  }
  for (const std::string& t : texts)
  {
    const Read fast = read<ArchiveNumGet>(t);
    const Read library = read<boost::math::nonfinite_num_get<char>>(t);
    // The three checks are separate because readers can agree on the value and still differ in the
    // state bits or in how far they read.
    ASSERT_EQ(fast.bits, library.bits) << "\"" << t << "\"";
    ASSERT_EQ(fast.state, library.state) << "\"" << t << "\"";
    ASSERT_EQ(fast.rest, library.rest) << "\"" << t << "\"";
  }
}
