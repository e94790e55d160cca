#include "model/agent/fibroblast.h"
#include "model/state/archive.h"

template <class Archive>
void Fibroblast::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Agent", boost::serialization::base_object<Agent>(*this));
  ar& make_nvp("state", state);
  ar& make_nvp("nextState", nextState);
  ar& make_nvp("timeBecameMyo", timeBecameMyo);
  ar& make_nvp("proliferationTime", proliferationTime);
  ar& make_nvp("divisionCount", divisionCount);
  // The fibroblast's own receptor-model total, apart from the one inside "Agent".
  ar& make_nvp("cumulativeBoundTGFB", cumulativeBoundTGFB);
  ar& make_nvp("cumulativeBoundIL10", cumulativeBoundIL10);
  ar& make_nvp("TGFB1R", TGFB1R);
  ar& make_nvp("TGFB1Rint", TGFB1Rint);
  ar& make_nvp("TGFB1R_TGFB1A", TGFB1R_TGFB1A);
  ar& make_nvp("TGFB1R_TGFB1Aint", TGFB1R_TGFB1Aint);
  ar& make_nvp("cumulativeTGFB1R_TGFB1Aint", cumulativeTGFB1R_TGFB1Aint);
  ar& make_nvp("cumulativeASMA", cumulativeASMA);
  ar& make_nvp("IL10int", IL10int);
}

YB_INSTANTIATE_ARCHIVES(Fibroblast)
