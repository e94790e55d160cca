#include "app/run/runcontrol.h"

RunControl::RunControl(MainInterface* itfc) : RunControl(itfc, nullptr) {}

void RunControl::reloadDrugParameters(YbSimulation&) const {}
