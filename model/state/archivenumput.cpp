/*
 * Writes one double to the saved-state stream, through std::to_chars when the stream's format is
 * plain scientific and through the library facet otherwise.
 */
#include "model/state/archivenumput.h"

#include <algorithm>
#include <charconv>
#include <cmath>

ArchiveNumPut::iter_type ArchiveNumPut::do_put(iter_type out, std::ios_base& str, char fill, double value) const
{
  const std::ios_base::fmtflags flags = str.flags();
  const std::streamsize precision = str.precision();
  const bool plain = (flags & std::ios_base::floatfield) == std::ios_base::scientific &&
                     (flags & (std::ios_base::showpos | std::ios_base::uppercase | std::ios_base::showpoint)) == 0;
  // The precision limit keeps the text within the buffer, at most 48 of 64 characters; to_chars
  // does not pad, so a set width goes to the library.
  if (!plain || str.width() != 0 || !std::isfinite(value) || precision < 0 || precision > 40)
    return boost::math::nonfinite_num_put<char>::do_put(out, str, fill, value);
  // Sign, digit, point, 40 digits, "e-308".
  char text[64];
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof(text), value, std::chars_format::scientific, static_cast<int>(precision));
  return std::copy(text, r.ptr, out);
}
