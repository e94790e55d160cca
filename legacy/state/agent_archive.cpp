#include "model/agentbase/agent.h"
#include "model/state/archive.h"

// The legacy edition has no dendritic cells to leave the lung.
template <class Archive>
void Agent::serializeOwn(Archive&)
{
}

template void Agent::serializeOwn<yb_archive::OArchive>(yb_archive::OArchive&);
template void Agent::serializeOwn<yb_archive::IArchive>(yb_archive::IArchive&);
