#include "model/agentbase/agent.h"
#include "model/core/edition.h"
#include "model/state/archive.h"

#include <cstring>

namespace
{
// Writes or reads each intracellular value the property list names, in its
// order; the derived distance from the centre is not a member and is skipped.
template <class Archive>
struct PropertyElements
{
  Archive& ar;

  template <class T>
  void visit(const char* name, const T& value, const char*)
  {
    if (std::strcmp(name, "DistanceFromCenter") == 0)
      return;
    // The legacy edition binds no TGF-beta.
    if (LEGACY_EDITION && std::strcmp(name, "cumulativeBoundTGFB") == 0)
      return;
    // The property list hands out the members of the agent being written or
    // read, which is never a const object.
    ar& boost::serialization::make_nvp(name, const_cast<T&>(value));
  }
};
}  // namespace

template <class Archive>
void Agent::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("id", id);
  ar& make_nvp("birthTime", birthTime);
  ar& make_nvp("deathTime", deathTime);
  ar& make_nvp("pos", pos);
  ar& make_nvp("deactivationTime", deactivationTime);
  ar& make_nvp("trackMolecularDynamics", trackMolecularDynamics);
  // The legacy edition has no dendritic cells to leave the lung.
  if constexpr (!LEGACY_EDITION)
    ar& make_nvp("exitedZere", exitedZere);
  PropertyElements<Archive> elements{ar};
  visitProperties(elements);
  ar& make_nvp("_lasttimestep", _lasttimestep);
}

YB_INSTANTIATE_ARCHIVES(Agent)
