#ifndef YB_TESTS_SUPPORT_STATSFILL_H
#define YB_TESTS_SUPPORT_STATSFILL_H

#include "model/params/zereparam.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/stats.h"

// Gives every visible field of a statistics record a value of its own:
// running from first, one per scalar and array element in table order, ints
// as the number, doubles as the number + 0.25, outcome statuses as the
// number mod 7; the simulator's extents count first + 1, + 2, + 3. Fields the record
// derives (the growth-rate ranges of its MtbStats) are not touched.
namespace statsfill
{
// Makes the parameter set a record reads (for the default grid, as start-up
// does) unless it exists; a fixture's first member.
struct ParameterSet
{
  ParameterSet() { ZereParam::getInstance(Pos2D(100, 100)); }
};

template <class T>
T value(int k)
{
  return static_cast<T>(k) + static_cast<T>(0.25);
}
template <>
inline int value<int>(int k)
{
  return k;
}
template <>
inline YbStatus value<YbStatus>(int k)
{
  return static_cast<YbStatus>(k % 7);
}

inline void fill(Stats& s, int first)
{
  int k = first;
#define YB_STATS_GROUP(edition, title)
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) YB_ROW_IN(edition, s.set##Acc(value<type>(k++));)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, for (int i = 0; i < StatsIndexTraits<Index>::size; ++i) s.set##Acc(i, value<type>(k++));)
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)
#include "model/stats/stats.def"
#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
#undef YB_STATS_GROUP
#if !YB_LEGACY
  int count = first;
  for (GranulomaExtent* extent : s.getGranulomaExtent())
    extent->setCompartmentCount(++count);
#endif
}

// Sets the growth-rate ranges a record takes from the parameters at its
// construction (offset added to each bound), and puts them back when it goes.
class GrowthRanges
{
public:
  explicit GrowthRanges(double offset)
    : _params(*ZereParam::getInstance()),
      _saved{_params.Mtb_Numbers_growthRateIntMtbMin, _params.Mtb_Numbers_growthRateIntMtbMax,
             _params.Mtb_Numbers_growthRateExtMtbMin, _params.Mtb_Numbers_growthRateExtMtbMax}
  {
    _params.Mtb_Numbers_growthRateIntMtbMin = 0.1 + offset;
    _params.Mtb_Numbers_growthRateIntMtbMax = 0.2 + offset;
    _params.Mtb_Numbers_growthRateExtMtbMin = 0.05 + offset;
    _params.Mtb_Numbers_growthRateExtMtbMax = 0.3 + offset;
  }
  ~GrowthRanges()
  {
    _params.Mtb_Numbers_growthRateIntMtbMin = _saved[0];
    _params.Mtb_Numbers_growthRateIntMtbMax = _saved[1];
    _params.Mtb_Numbers_growthRateExtMtbMin = _saved[2];
    _params.Mtb_Numbers_growthRateExtMtbMax = _saved[3];
  }
  GrowthRanges(const GrowthRanges&) = delete;
  GrowthRanges& operator=(const GrowthRanges&) = delete;

private:
  Params& _params;
  double _saved[4];
};
}  // namespace statsfill

#endif
