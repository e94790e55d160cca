// The drug-delivery particles a macrophage holds. This build has no particle
// class yet: a macrophage never holds a particle, and anything that would
// need one reports that it is not available.

#include "model/agent/mac.h"

#include "model/core/grid2d.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"

#include <stdexcept>
#include <string>

namespace
{
[[noreturn]] void unavailable(const char* where)
{
  throw std::runtime_error(std::string(where) + ": delivery particles are not available in this build");
}
}  // namespace

void Mac::createHeldParticles(int n, int, YbGrid&)
{
  if (n > 0)
    unavailable("Mac constructor");
}

void Mac::deleteParticles(std::vector<Delivery*>& list)
{
  // Never filled in this build.
  list.clear();
}

void Mac::cloneParticles(const std::vector<Delivery*>& from, std::vector<Delivery*>&)
{
  if (!from.empty())
    unavailable("Mac::clone");
}

void Mac::repointParticles(const std::vector<AntibioticSimulationGrid*>&) {}
void Mac::releaseParticleDrugs(double) {}
void Mac::stepHeldParticles(YbSimulation&) {}
void Mac::updateHeldParticles() {}
void Mac::countHeldParticles(Stats&) const {}

void Mac::addToDeliveryQueue(YbSimulation& sim, Delivery* d)
{
  sim.getDeliveryListQueue().push_back(d);
}

bool Mac::findDeliverySpace(YbSimulation&, int, Pos2D&) const
{
  unavailable("Mac::disperseDelivery");
}

void Mac::disperseDelivery(YbSimulation&)
{
  if (!intDelivery.empty())
    unavailable("Mac::disperseDelivery");
}

double Mac::probUptakeCharge(Delivery*) const
{
  unavailable("Mac::probUptakeCharge");
}

double Mac::probUptakeLigand(Delivery*) const
{
  unavailable("Mac::probUptakeLigand");
}

double Mac::probUptakeSize(Delivery*) const
{
  unavailable("Mac::probUptakeSize");
}

double Mac::probUptake(Delivery*) const
{
  unavailable("Mac::probUptake");
}

bool Mac::canUptakeDelivery(YbGrid& grid, Pos2D&, Delivery*&)
{
  const Pos2D& dim = grid.getRange();
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
    if (grid.hasAgentType(AgentType::Delivery, mooreNeighbour(dim, pos, k)) > 0)
      unavailable("Mac::canUptakeDelivery");
  return false;
}

void Mac::attemptDeliveryUptake(YbGrid& grid)
{
  Pos2D where;
  Delivery* which = nullptr;
  canUptakeDelivery(grid, where, which);
}

void Mac::uptakeExtDelivery(YbGrid&, Delivery*)
{
  unavailable("Mac::uptakeExtDelivery");
}
