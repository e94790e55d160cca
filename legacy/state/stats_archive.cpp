#include "model/state/archive.h"

#include "model/stats/stats.h"

using boost::serialization::make_nvp;

// After the table's elements: intMtbFreq and the nine bacterial histograms.
template <class Archive>
void Stats::serializeOwn(Archive& ar)
{
  // The histograms keep the lengths they were saved with.
  ar& make_nvp("intMtbFreq", _intMtbFreq);
#define YB_STATS_HISTOGRAM_ELEMENT(member, Acc) ar& make_nvp(#member, _##member);
  YB_STATS_LEGACY_HISTOGRAMS(YB_STATS_HISTOGRAM_ELEMENT)
#undef YB_STATS_HISTOGRAM_ELEMENT
}

template void Stats::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void Stats::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
