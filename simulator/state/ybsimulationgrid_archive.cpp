#include "model/grid/ybsimulationgrid.h"

// The simulator's state keeps the groups' locations.
void YbSimulationGrid::completeOwnLoad() {}
