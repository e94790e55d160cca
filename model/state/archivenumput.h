#ifndef YB_MODEL_STATE_ARCHIVENUMPUT_H
#define YB_MODEL_STATE_ARCHIVENUMPUT_H

#include <boost/math/special_functions/nonfinite_num_facets.hpp>

// The number writer of the saved-state stream (a locale built on the classic
// one). Writes exactly what boost::math::nonfinite_num_put<char> writes:
// "nan", "-nan", "inf", "-inf" for non-finite values, printf's text otherwise.
// A finite double in scientific notation without width, sign or case flags
// (how the archive writes every double) is formatted by std::to_chars,
// which is several times faster than the printf-based standard writer and
// gives the same characters; everything else goes to the library facet.
class ArchiveNumPut : public boost::math::nonfinite_num_put<char>
{
protected:
  iter_type do_put(iter_type out, std::ios_base& str, char fill, double value) const override;
};

#endif
