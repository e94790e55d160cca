/*
 * Loads the antibiotic parameters of the given model's current grid again from the held parameter
 * tree.
 */
#include "app/run/runcontrol.h"

#include "model/engine/ybsimulation.h"

void RunControl::reloadDrugParameters(YbSimulation& model) const
{
  model.getCurrentGrid().loadAntibioticParameters(*_paramTree);
}
