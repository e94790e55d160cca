#include "model/agent/mac.h"
#if !YB_LEGACY
#include "model/agent/dcellzere.h"
#endif
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/delivery.h"
#include "model/mtb/mtbgroup.h"
#include "model/state/archive.h"

template <class Archive>
void Mac::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Agent", boost::serialization::base_object<Agent>(*this));
#define YB_MAC_FIELD(type, member, newCell, loadedCell) ar& make_nvp(#member, member);
#define YB_MAC_OWNED(type, member) ar& make_nvp(#member, member);
#include "model/agent/macfields.def"
}

#if !YB_LEGACY
template <class Archive>
void DCellZere::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Mac", boost::serialization::base_object<Mac>(*this));
  ar& make_nvp("_stimulated", _stimulated);
  ar& make_nvp("_exitTime", _exitTime);
  ar& make_nvp("_stressProfile", _stressProfile);
}

YB_INSTANTIATE_ARCHIVES(Mac)
YB_INSTANTIATE_ARCHIVES(DCellZere)
#endif
