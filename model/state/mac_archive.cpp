#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/mtb/mtbgroup.h"
#include "model/state/archive.h"

template <class Archive>
void Mac::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Agent", boost::serialization::base_object<Agent>(*this));
  // A field is saved in the editions of its row (the legacy edition has no
  // TGF-beta secretion to reduce, so its state lacks that field).
#define YB_MAC_FIELD(savedIn, type, member, newCell, loadedCell) YB_ROW_IN(savedIn, ar& make_nvp(#member, member);)
#define YB_MAC_OWNED(savedIn, type, member) YB_ROW_IN(savedIn, ar& make_nvp(#member, member);)
#include "model/agent/macfields.def"
  if constexpr (Archive::is_loading::value)
    completeOwnLoad();
}

YB_INSTANTIATE_ARCHIVES(Mac)
