// The legacy edition places no fibroblasts and no dendritic cells: it has
// neither kind.

#include "model/engine/ybsimulation.h"

void YbSimulation::placeInitFibroblasts(const boost::property_tree::ptree&, bool) {}

void YbSimulation::placeRandomDendriticCellsAndFibroblasts(int&, int) {}
