/*
 * Moves nutrients, bacteria groups and single bacteria between memory and a saved state, with one
 * serialize function for both directions. A derived class passes its base first as a nested
 * element and then its own fields, so MtbNumberFbaGroup encloses MtbNumberGroup, which encloses
 * MtbGroup. Elements are read back in the order they were written, so the order and the names of
 * these calls are part of the file format.
 */
#include "model/state/archive.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentfbagroup.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/mtb/nutrients.h"

using boost::serialization::base_object;
using boost::serialization::make_nvp;

template <class Archive>
void Nutrients::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("_O2", _O2);
  ar& make_nvp("_glucose", _glucose);
  ar& make_nvp("_tag", _tag);
}

template <class Archive>
void MtbGroup::serialize(Archive& ar, const unsigned int)
{
  enumElement(ar, "_groupType", _groupType, MTB_NUMBERS, MTB_AGENTS, "MtbGroup _groupType");
  serializeOwn(ar);
}

template <class Archive>
void MtbNumberGroup::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("MtbGroup", base_object<MtbGroup>(*this));
  ar& make_nvp("mtb", mtb);
  ar& make_nvp("growthRate", growthRate);
}

template <class Archive>
void MtbNumberFbaGroup::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("MtbNumberGroup", base_object<MtbNumberGroup>(*this));
  ar& make_nvp("reserve", reserve);
  serializeOwn(ar);
}

template <class Archive>
void MtbAgentGroup::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("MtbGroup", base_object<MtbGroup>(*this));
  if constexpr (Archive::is_loading::value)
  {
    // The group owns its bacteria: the ones it held go.
    deleteMtb(mtb[MtbStateDef::MTB_ACTIVE]);
    deleteMtb(mtb[MtbStateDef::MTB_DEAD]);
    // The lists are emptied after the deletion, as they would otherwise still hold the deleted
    // bacteria when the loaded ones are read.
    mtb[MtbStateDef::MTB_ACTIVE].clear();
    mtb[MtbStateDef::MTB_DEAD].clear();
  }
  ar& make_nvp("mtb", mtb);
}

template <class Archive>
void MtbAgentFbaGroup::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("MtbAgentGroup", base_object<MtbAgentGroup>(*this));
}

template <class Archive>
void Mtb::serialize(Archive& ar, const unsigned int)
{
  ar& make_nvp("Agent", base_object<Agent>(*this));
  enumElement(ar, "state", state, MTB_ACTIVE, MTB_DEAD, "Mtb state");
  enumElement(ar, "nextState", nextState, MTB_ACTIVE, MTB_DEAD, "Mtb nextState");
  ar& make_nvp("biomass", biomass);
  ar& make_nvp("reserve", reserve);
  ar& make_nvp("storedGrowthRate", storedGrowthRate);
  ar& make_nvp("mtbTracking", mtbTracking);
  ar& make_nvp("reserveProduction", reserveProduction);
  ar& make_nvp("reserveConsumption", reserveConsumption);
  ar& make_nvp("O2delta", O2delta);
  ar& make_nvp("GlcDelta", GlcDelta);
  ar& make_nvp("TAGdelta", TAGdelta);
  ar& make_nvp("biomassDegRate", biomassDegRate);
  ar& make_nvp("effectiveGrowthRate", effectiveGrowthRate);
  // Two calls with different SavedPoint values are needed because own fields have two places in
  // the element order: here, between effectiveGrowthRate and generationTime, and below, between
  // parentID and _decayClock.
  serializeOwn(ar, SavedPoint::afterGrowthRate);
  ar& make_nvp("generationTime", generationTime);
  ar& make_nvp("nrDivisions", nrDivisions);
  ar& make_nvp("parentID", parentID);
  serializeOwn(ar, SavedPoint::afterParent);
  ar& make_nvp("_decayClock", _decayClock);
}

// The serialize templates are defined in this source file, so they are instantiated here for other
// sources to link against; a further class needs a row too.
YB_INSTANTIATE_ARCHIVES(Nutrients)
YB_INSTANTIATE_ARCHIVES(MtbGroup)
YB_INSTANTIATE_ARCHIVES(MtbNumberGroup)
YB_INSTANTIATE_ARCHIVES(MtbNumberFbaGroup)
YB_INSTANTIATE_ARCHIVES(MtbAgentGroup)
YB_INSTANTIATE_ARCHIVES(MtbAgentFbaGroup)
YB_INSTANTIATE_ARCHIVES(Mtb)
