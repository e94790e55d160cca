/*
 * Reads one double from the saved-state stream. do_get sends input that starts with neither a
 * digit nor a point to the library facet; for the rest, takeNumber collects the characters and
 * std::from_chars converts them. The result is kept only if the whole text was used, and an
 * out-of-range number is converted again through a classic-locale stream.
 */
#include "model/state/archivenumget.h"

#include <charconv>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace
{
bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

// The standard conversion of the taken characters: strtod's value, failure
// (0) unless all of them form the number, the largest value for overflow.
void convertAsTheStandardReader(const std::string& text, std::ios_base::iostate& err, double& value)
{
  std::istringstream is(text);
  is.imbue(std::locale::classic());
  is >> value;
  if (is.fail() || is.peek() != std::istringstream::traits_type::eof())
    err |= std::ios_base::failbit;
}
}  // namespace

ArchiveNumGet::iter_type ArchiveNumGet::takeNumber(iter_type in, iter_type end, std::string& text)
{
  bool found = false;
  while (in != end && *in == '0')
  {
    // A run of zeros is kept as one: "000.5" becomes "0.5".
    if (!found)
      text += '0';
    found = true;
    ++in;
  }
  bool point = false;
  bool exponent = false;
  while (in != end)
  {
    const char c = *in;
    if (isDigit(c))
    {
      text += c;
      found = true;
    }
    else if (c == '.' && !point && !exponent)
    {
      text += '.';
      point = true;
    }
    else if ((c == 'e' || c == 'E') && !exponent && found)
    {
      text += 'e';
      exponent = true;
      if (++in == end)
        break;
      // Without a sign, the character after the "e" has not been taken yet, so the loop looks at
      // it again without advancing.
      if (*in != '+' && *in != '-')
        continue;
      text += *in;
    }
    else
      break;
    ++in;
  }
  return in;
}

ArchiveNumGet::iter_type ArchiveNumGet::do_get(iter_type in, iter_type end, std::ios_base& str,
                                               std::ios_base::iostate& err, double& value) const
{
  if (in == end || !(isDigit(*in) || *in == '.'))
    return boost::math::nonfinite_num_get<char>::do_get(in, end, str, err, value);
  std::string text;
  text.reserve(32);
  in = takeNumber(in, end, text);
  const char* first = text.data();
  const char* last = first + text.size();
  double read = 0;
  const std::from_chars_result r = std::from_chars(first, last, read);
  // For "1e" from_chars stops after the 1, so r.ptr falls short of last and the read fails with 0.
  if (r.ec == std::errc() && r.ptr == last)
    value = read;
  else if (r.ec == std::errc::result_out_of_range)
    convertAsTheStandardReader(text, err, value);
  else
  {
    value = 0;
    err |= std::ios_base::failbit;
  }
  if (in == end)
    err |= std::ios_base::eofbit;
  return in;
}
