/*
 * Reads grid positions from text or parameter attributes, checks them against a grid size and
 * writes them back as text. The attribute constructor takes a base position, checks its range,
 * then adds the optional offset and checks again. Parsing first tries one full pattern; only when
 * that fails are growing prefixes of it tried, to find the part to blame in the exception.
 */
#include "model/core/pos2d.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/regex.hpp>
#include <ostream>
#include <stdexcept>

namespace
{
// Position text form pieces; each diagnostic pattern below is a prefix of the full form.
const char* const OPEN = "^\\s*(\\N{left-parenthesis})";
// Joined in order, the pieces number their groups 1 for the opening parenthesis, 2 and 3 for the
// sign and digits of x, 4 for the comma, 5 and 6 for y, and 7 for the closing one. parse passes
// these numbers on, so a new group here shifts them.
const char* const XNUM = "\\s*(-|\\+)?([[:digit:]]+)";
const char* const COMMA = "\\s*(,)";
const char* const YNUM = "\\s*(-|\\+)?([[:digit:]]+)";
const char* const CLOSE = "\\s*(\\N{right-parenthesis})";

// A coordinate whose digits do not fit an int is reported like a malformed one
// rather than silently wrapped.
int toCoordinate(const boost::smatch& m, int signGroup, int digitGroup, const char* error, const std::string& text)
{
  const std::string digits = m[digitGroup].str();
  long long v = 0;
  for (char c : digits)
  {
    // Stopping at the first value above 2147483648 keeps the long long far from overflow however
    // many digits follow. That limit is one above the largest int so that -2147483648 still
    // passes; the check after the sign rejects the positive value.
    v = v * 10 + (c - '0');
    if (v > 2147483648LL)
      throw std::runtime_error(error + text);
  }
  if (m[signGroup].matched && m[signGroup].str() == "-")
    v = -v;
  if (v > 2147483647LL)
    throw std::runtime_error(error + text);
  return static_cast<int>(v);
}

bool found(const std::string& pattern, const std::string& text)
{
  return boost::regex_search(text, boost::regex(pattern, boost::regex::perl));
}
}  // namespace

Pos2D Pos2D::parse(const std::string& text)
{
  // Static, so the pattern is compiled once, on the first call.
  static const boost::regex full(std::string(OPEN) + XNUM + COMMA + YNUM + CLOSE + "\\s*$", boost::regex::perl);

  boost::smatch m;
  if (boost::regex_match(text, m, full))
    return Pos2D(toCoordinate(m, 2, 3, "Data error: Bad x coordinate in ", text),
                 toCoordinate(m, 5, 6, "Data error: Bad y coordinate in ", text));

  // Each test extends the one before, so the first to fail names the fault. "(3 4)" passes the
  // parenthesis and digit tests and fails at the comma.
  const std::string open = OPEN;
  if (!found(open + ".*", text))
    throw std::runtime_error("Form error: missing ( or extra characters before ( in " + text);
  if (!found(open + "\\s*(-|\\+)?([[:digit:]]).*", text))
    throw std::runtime_error("Data error: Bad x coordinate in " + text);
  if (!found(open + XNUM + COMMA + ".*", text))
    throw std::runtime_error("Form error: comma missing or extra digits in x-coordinate " + text);
  if (!found(open + XNUM + COMMA + YNUM + ".*", text))
    throw std::runtime_error("Data error: Bad y coordinate in " + text);
  if (!found(open + XNUM + COMMA + YNUM + CLOSE + ".*", text))
    throw std::runtime_error("Form error: missing ) or extra digits in y-coordinate in " + text);
  throw std::runtime_error("Form error: extra characters after ) " + text);
}

std::string Pos2D::toStr() const
{
  // parse accepts this form, negative values included.
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

namespace
{
// Wide coordinates: a position plus an offset may lie beyond the int range.
void checkCoordinates(long long x, long long y, const Pos2D& dim, const std::string& name)
{
  // x is tested first, so when both coordinates are out of range the message names x. The upper
  // bound is exclusive: on a grid with dim.x = 10, x = 9 passes and 10 throws.
  if (x < 0 || x >= dim.x)
    throw std::runtime_error("X Coordinate out of bounds, " + std::string(" x ") + name + " = " + std::to_string(x));
  if (y < 0 || y >= dim.y)
    throw std::runtime_error("Y Coordinate out of bounds, " + std::string(" y ") + name + " = " + std::to_string(y));
}
}  // namespace

void Pos2D::checkRange(const Pos2D& dim, const std::string& name) const
{
  checkCoordinates(x, y, dim, name);
}

Pos2D::Pos2D(const boost::property_tree::ptree& attributes, const Pos2D& center, const Pos2D& dim) : x(-1), y(-1)
{
  boost::optional<std::string> pos = attributes.get_optional<std::string>("pos");
  if (pos)
  {
    *this = (*pos == "center") ? center : parse(*pos);
    // Read as a string so that a row that is not a number counts as present too.
    if (attributes.get_optional<std::string>("row"))
      throw std::runtime_error("Row error - can't have row with pos");
    if (attributes.get_optional<std::string>("col"))
      throw std::runtime_error("Col error - can't have col with pos");
  }
  else
  {
    boost::optional<int> row = attributes.get_optional<int>("row");
    boost::optional<int> col = attributes.get_optional<int>("col");
    // get_optional is empty both for an absent attribute and for one that does not convert to int,
    // hence the shared message.
    if (!row)
      throw std::runtime_error("Row error - missing or invalid data");
    if (!col)
      throw std::runtime_error("Column error - missing or invalid data");
    x = *row;
    y = *col;
  }

  checkRange(dim, "coordinate");

  if (boost::optional<std::string> offset = attributes.get_optional<std::string>("offset"))
  {
    // The offset may be negative but has to be in text form; "center" is not accepted here. With a
    // base of (5, 5) on a 10 by 10 grid, "(-2, 3)" gives (3, 8), while "(0, 5)" throws for y = 10.
    const Pos2D o = parse(*offset);
    const long long shiftedX = static_cast<long long>(x) + o.x;
    const long long shiftedY = static_cast<long long>(y) + o.y;
    checkCoordinates(shiftedX, shiftedY, dim, "+ offset");
    // The check has bounded both sums by dim, so they fit an int.
    x = static_cast<int>(shiftedX);
    y = static_cast<int>(shiftedY);
  }
}

std::ostream& operator<<(std::ostream& os, const Pos2D& p)
{
  return os << p.toStr();
}
