#include "model/drugs/drugmtbstat.h"
#include "model/state/archive.h"

using boost::serialization::make_nvp;

template <class Archive>
void DrugMtbStat::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("_extMtb", _extMtb);
  ar& make_nvp("_nonrepExtMtb", _nonrepExtMtb);
  ar& make_nvp("_intMtb", _intMtb);
  ar& make_nvp("_totMtb", _totMtb);
}

YB_INSTANTIATE_ARCHIVES(DrugMtbStat)
