// The legacy edition's macrophage and its bacteria under drugs: no
// dendritic cells, no drug bound to the epithelium, bacteria that never turn
// resistant nor pump drugs out, and a record without counts by state.

#include "model/agent/mac.h"

AgentType Mac::concentrationListType() const
{
  return AgentType::Mac;
}

void Mac::addEpithelialBound(double&, const AntibioticGrid&, std::size_t, double) {}

void Mac::updateEffluxPumps(bool, int) {}

void Mac::countResistantAndEfflux() const {}

void Mac::countIntMtbByState(Stats&, int, double) const {}

// The legacy record gathers the macrophages' bacteria at their state update;
// the reset after the recruitment would clear them here.
void Mac::countBacteriaAsNew(Stats&) const {}
