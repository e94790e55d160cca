#include "app/run/runcontrol.h"

void RunControl::reloadDrugParameters(YbSimulation&) const {}
