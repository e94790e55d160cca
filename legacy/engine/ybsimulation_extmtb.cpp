// The legacy edition's bacteria follow no resistance and are never seeded
// with it, and its drug records keep no epithelium-bound layers.

#include "model/engine/ybsimulation.h"

void YbSimulation::countInitialResistance(MtbGroup&) {}

void YbSimulation::updateResistance(MtbGroup&, bool, const Pos2D&) {}

void YbSimulation::addRandomResistantBugs() {}

void YbSimulation::printEpithelialBoundLayers(const AntibioticSimulationGrid&, const char*) {}
