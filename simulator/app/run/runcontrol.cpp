#include "app/run/runcontrol.h"

#include "model/engine/ybsimulation.h"

RunControl::RunControl(MainInterface* itfc, const boost::property_tree::ptree& paramTree) : RunControl(itfc, &paramTree)
{
}

void RunControl::reloadDrugParameters(YbSimulation& model) const
{
  model.getCurrentGrid().loadAntibioticParameters(*_paramTree);
}
