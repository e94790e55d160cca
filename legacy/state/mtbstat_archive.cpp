/*
 * Saves and loads the histogram settings through one template, so writing and reading share a
 * single element order. Moving or renaming an element changes the saved form and breaks reading of
 * states already written.
 */
#include "legacy/stats/mtbstat.h"
#include "model/state/archive.h"

template <class Archive>
void MtbStat::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("growthRateSamples", growthRateSamples);
  ar& make_nvp("biomassSamples", biomassSamples);
  ar& make_nvp("reserveSamples", reserveSamples);
  ar& make_nvp("minExtGrowthRate", minExtGrowthRate);
  ar& make_nvp("maxExtGrowthRate", maxExtGrowthRate);
  ar& make_nvp("minIntGrowthRate", minIntGrowthRate);
  ar& make_nvp("maxIntGrowthRate", maxIntGrowthRate);
  ar& make_nvp("minTotGrowthRate", minTotGrowthRate);
  ar& make_nvp("maxTotGrowthRate", maxTotGrowthRate);
}

YB_INSTANTIATE_ARCHIVES(MtbStat)
