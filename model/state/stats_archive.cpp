#include "model/state/archive.h"

#include "model/stats/stats.h"
#include "model/stats/statsreset.h"

#include <boost/serialization/array.hpp>

#include <array>
#include <cstddef>

using boost::serialization::make_nvp;

// The outcome statuses in the library's fixed-array form (its "elems":
// "count", then one "item" per status), read as ints and each refused before
// it becomes a status. The library finds this by the statuses' type, before
// its own array form. A count below the length reads the leading ones only.
template <class Archive, std::size_t N>
void serialize(Archive& ar, std::array<YbStatus, N>& statuses, const unsigned int)
{
  int numbers[N];
  for (std::size_t i = 0; i < N; ++i)
    numbers[i] = statuses[i];
  ar& make_nvp("elems", numbers);
  if constexpr (Archive::is_loading::value)
  {
    for (std::size_t i = 0; i < N; ++i)
      statuses[i] = statecheck::toEnum("_stats Status", numbers[i], YB_CONTAINMENT, YB_NONE);
  }
}

template <class Archive>
void Stats::serialize(Archive& ar, const unsigned int)
{
#define YB_STATS_GROUP(edition, title)
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) \
  YB_ROW_IN(edition, if (StatsReset::reset != StatsReset::timing) ar& make_nvp(#name, _##name);)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) YB_ROW_IN(edition, ar& make_nvp(#name, _##name);)
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)
#include "model/stats/stats.def"
#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
#undef YB_STATS_GROUP
  serializeOwn(ar);
}

YB_INSTANTIATE_ARCHIVES(Stats)
