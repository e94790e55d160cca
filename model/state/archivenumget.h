#ifndef YB_MODEL_STATE_ARCHIVENUMGET_H
#define YB_MODEL_STATE_ARCHIVENUMGET_H

#include <boost/math/special_functions/nonfinite_num_facets.hpp>

// The number reader of the saved-state stream (a locale built on the classic
// one). Reads exactly what boost::math::nonfinite_num_get<char> reads, with
// the same value, the same characters taken and the same state bits. A
// double starting with a digit or a point (how the archive writes every
// finite double but the few negative ones) is taken by the standard reader's
// rules and converted by std::from_chars instead of strtod; a value out of
// range falls back to the standard conversion. Everything else (signs,
// "nan", "inf") goes to the library facet.
class ArchiveNumGet : public boost::math::nonfinite_num_get<char>
{
protected:
  iter_type do_get(iter_type in, iter_type end, std::ios_base& str, std::ios_base::iostate& err,
                   double& value) const override;

private:
  // The standard reader's characters of an unsigned number: leading zeros
  // as one, digits, one point before any exponent, "e" or "E" after a
  // digit with an optional sign.
  static iter_type takeNumber(iter_type in, iter_type end, std::string& text);
};

#endif
