#ifndef YB_GUI_STATTEXT_H
#define YB_GUI_STATTEXT_H

#include "model/engine/statsindex.h"
#include "model/engine/ybstatus.h"

#include <QString>

#include <array>
#include <cstddef>

// How the statistics panel writes a value of the record: ints as decimal
// integers, doubles in fixed notation with two decimals (the same text in any
// locale, no digit grouping), texts as they are, an outcome status as its
// code, arrays as "(" their elements joined by "," ")".
QString toString(int value);
QString toString(double value);
QString toString(const char* text);
QString toString(YbStatus status);

template <class T, std::size_t N>
QString toString(const std::array<T, N>& values)
{
  QString text(QLatin1Char('('));
  for (std::size_t i = 0; i < N; ++i)
  {
    if (i > 0)
      text += QLatin1Char(',');
    text += toString(values[i]);
  }
  text += QLatin1Char(')');
  return text;
}

// The element names of an array indexed by Index joined by "," (no spaces,
// none after the last): what an array row shows as its value tooltip.
template <class Index>
QString indexNameList()
{
  QString list;
  for (int i = 0; i < StatsIndexTraits<Index>::size; ++i)
  {
    if (i > 0)
      list += QLatin1Char(',');
    list += QString::fromLatin1(StatsIndexTraits<Index>::names[i]);
  }
  return list;
}

#endif
