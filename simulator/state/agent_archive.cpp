#include "model/agentbase/agent.h"
#include "model/state/archive.h"

// Whether a dendritic cell has left the lung.
template <class Archive>
void Agent::serializeOwn(Archive& ar)
{
  ar& boost::serialization::make_nvp("exitedZere", exitedZere);
}

template void Agent::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void Agent::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
