// Saved states are not part of this build yet: both directions refuse.

#include "model/engine/ybsimulation.h"

#include <stdexcept>

void YbSimulation::save(std::ostream&) const
{
  throw std::runtime_error("YbSimulation::save: saved states are not available in this build");
}

void YbSimulation::load(std::istream&, const std::function<void(const YbSimulation&)>&)
{
  throw std::runtime_error("YbSimulation::load: saved states are not available in this build");
}
