#include "model/agent/dcellzere.h"
#include "model/state/archive.h"

template <class Archive>
void DCellZere::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Mac", boost::serialization::base_object<Mac>(*this));
  ar& make_nvp("_stimulated", _stimulated);
  ar& make_nvp("_exitTime", _exitTime);
  ar& make_nvp("_stressProfile", _stressProfile);
}

YB_INSTANTIATE_ARCHIVES(DCellZere)
