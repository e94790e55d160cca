/*
 * Builds the model and its display copy with identical arguments, so both have the same size,
 * switches and sample counts.
 */
#include "app/run/simulation.h"

#include "model/engine/ybsimulation.h"

#include <memory>

void Simulation::buildCopies(const Pos2D& dim, int maxAgents, const ModelSwitches& built,
                             const StatsSampleCounts& samples)
{
  const int growthRate = static_cast<int>(samples.growthRate);
  const int biomass = static_cast<int>(samples.biomass);
  const int reserve = static_cast<int>(samples.reserve);
  // Held by a unique_ptr until the display copy exists, so an exception from the second
  // constructor frees the first model.
  std::unique_ptr<YbSimulation> model(new YbSimulation(dim, maxAgents, built, growthRate, biomass, reserve));
  _pDisplaySimulation = new YbSimulation(dim, maxAgents, built, growthRate, biomass, reserve);
  _pModelSimulation = model.release();
}
