#include "model/agentbase/agent.h"
#include "model/state/archive.h"

namespace
{
// Writes or reads each intracellular value that the edition saves, in the
// order of the agent's numbers (their table says which are saved).
template <class Archive>
struct PropertyElements
{
  Archive& ar;

  template <class T>
  void visit(const char* name, const T& value, const char*)
  {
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
  serializeOwn(ar);
  PropertyElements<Archive> elements{ar};
  visitSavedNumbers(elements);
  ar& make_nvp("_lasttimestep", _lasttimestep);
}

YB_INSTANTIATE_ARCHIVES(Agent)
