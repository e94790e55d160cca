/*
 * Saves and loads the T cells. Tcell passes its Agent part and the shared fields; Tgam, Tcyt and
 * Treg each pass the Tcell part first and then their own states and flags, giving elements nested
 * three deep. The order of the calls is the order in the file, for reading as for writing.
 */
#include "model/agent/tcell.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/state/archive.h"

template <class Archive>
void Tcell::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Agent", boost::serialization::base_object<Agent>(*this));
  ar& make_nvp("proliferationTime", proliferationTime);
  ar& make_nvp("divisionCount", divisionCount);
  ar& make_nvp("cognate", cognate);
  ar& make_nvp("macInteractionStat", macInteractionStat);
  ar& make_nvp("exposedMacInteractionStat", exposedMacInteractionStat);
  ar& make_nvp("totalExposedMacInteractions", totalExposedMacInteractions);
}

template <class Archive>
void Tgam::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Tcell", boost::serialization::base_object<Tcell>(*this));
  ar& make_nvp("state", state);
  ar& make_nvp("nextState", nextState);
  ar& make_nvp("transitionTime", transitionTime);
  ar& make_nvp("AntigenStim", AntigenStim);
  ar& make_nvp("DownRegulated", DownRegulated);
  ar& make_nvp("ICOS", ICOS);
  // The element name has a hyphen, which a C++ member name cannot have, so it differs from the
  // member and must stay as it is for existing files.
  ar& make_nvp("IFN-gProducer", IFNgProducer);
  ar& make_nvp("TNFProducer", TNFProducer);
}

template <class Archive>
void Tcyt::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("Tcell", boost::serialization::base_object<Tcell>(*this));
  ar& make_nvp("state", state);
  ar& make_nvp("nextState", nextState);
  ar& make_nvp("TNFProducer", TNFProducer);
}

template <class Archive>
void Treg::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  // Beyond the shared Tcell part, only the current and the next state are saved for this class.
  ar& make_nvp("Tcell", boost::serialization::base_object<Tcell>(*this));
  ar& make_nvp("state", state);
  ar& make_nvp("nextState", nextState);
}

// Tcell is listed too, because the three derived classes serialize it as their base.
YB_INSTANTIATE_ARCHIVES(Tcell)
YB_INSTANTIATE_ARCHIVES(Tgam)
YB_INSTANTIATE_ARCHIVES(Tcyt)
YB_INSTANTIATE_ARCHIVES(Treg)
