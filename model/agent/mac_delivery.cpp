// The drug-delivery particles a macrophage holds: creation, copies, their
// step inside the cell, their release into it, uptake from the grid and
// their return to the grid when the cell dies.

#include "model/agent/mac.h"

#include "model/agent/delivery.h"
#include "model/agent/deliveryuptake.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/grid2d.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace
{
// Particles already waiting on the simulation's queue for compartment q,
// including those this dispersal has just promised there.
int promisedTo(const std::vector<Delivery*>& queue, const Pos2D& q)
{
  int n = 0;
  for (const Delivery* d : queue)
    if (d->getPosition() == q)
      ++n;
  return n;
}

int emptySlots(const YbGrid& grid, const Pos2D& q)
{
  int n = 0;
  for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
    if (!grid.getAgent(q, static_cast<int>(k)))
      ++n;
  return n;
}

[[noreturn]] void noSpace()
{
  throw std::runtime_error("Mac::disperseDelivery -- There is no space ANYWHERE to add drug delivery particles");
}
}  // namespace

void Mac::createHeldParticles(int n, int birthTime_, YbGrid& grid)
{
  for (int i = 0; i < n; ++i)
  {
    std::unique_ptr<Delivery> d(new Delivery(birthTime_, pos, Delivery::DELIVERY_INT, grid));
    intDelivery.push_back(d.get());
    d.release();
  }
}

void Mac::deleteParticles(std::vector<Delivery*>& list)
{
  for (Delivery* d : list)
    delete d;
  list.clear();
}

void Mac::cloneParticles(const std::vector<Delivery*>& from, std::vector<Delivery*>& to)
{
  to.reserve(to.size() + from.size());
  for (const Delivery* held : from)
  {
    std::unique_ptr<Agent> copy(held->clone());
    to.push_back(static_cast<Delivery*>(copy.get()));
    copy.release();
  }
}

void Mac::repointParticles(const std::vector<AntibioticSimulationGrid*>& drugs)
{
  for (Delivery* d : intDelivery)
    d->updateAllDeliveryIntervalAbxConcList(drugs);
}

void Mac::releaseParticleDrugs(double dt)
{
  for (Delivery* d : intDelivery)
  {
    const int type = ZereParam::getInstance()->DDTS_releaseType;
    if (type == 1)
      d->secreteIntoMac(dt, 0.0, abxConcentrationList);
    else if (type == 2 || type == 3)
      d->secreteIntoMac(dt, dt, abxConcentrationList);
    else
      throw std::runtime_error("Invalid Delivery Release Type - Macrophage Secrete");
  }
}

void Mac::stepHeldParticles(const StepContext& context)
{
  for (Delivery* d : intDelivery)
    d->computeNextState(context);
}

void Mac::updateHeldParticles()
{
  for (Delivery* d : intDelivery)
  {
    d->updateState();
    d->setPosition(pos);
  }
  const auto dead = std::remove_if(intDelivery.begin(), intDelivery.end(),
                                   [](Delivery* d)
                                   {
    if (d->getState() != Delivery::DELIVERY_DEAD)
      return false;
    delete d;
    return true;
  });
  intDelivery.erase(dead, intDelivery.end());
}

void Mac::countHeldParticles(Stats& stats) const
{
  for (const Delivery* d : intDelivery)
    d->updateStatistics(stats);
}

void Mac::addToDeliveryQueue(const StepContext& context, Delivery* d)
{
  context.deliveryQueue.push_back(d);
}

bool Mac::findDeliverySpace(const StepContext& context, int reach, Pos2D& where) const
{
  const YbGrid& grid = context.grid;
  const Pos2D& dim = grid.getRange();
  const std::vector<Delivery*>& queue = context.deliveryQueue;
  std::vector<Pos2D> kept;
  for (int r = 1; r <= reach; ++r)
  {
    if (r >= 2)
      std::cout << "Mac::disperseDelivery, extending MOORE radius to " << r << std::endl;
    kept.clear();
    for (int i = pos.x - r; i <= pos.x + r; ++i)
    {
      for (int j = pos.y - r; j <= pos.y + r; ++j)
      {
        const Pos2D q(((i % dim.x) + dim.x) % dim.x, ((j % dim.y) + dim.y) % dim.y);
        // A compartment takes no more particles than it has slots left, the
        // ones already promised to it by this or an earlier dispersal included.
        if (grid.canAddDelivery(q) && promisedTo(queue, q) < emptySlots(grid, q))
          kept.push_back(q);
      }
    }
    if (!kept.empty())
    {
      where = kept[static_cast<std::size_t>(g_Rand.getInt(0, static_cast<int>(kept.size()) - 1))];
      return true;
    }
  }
  return false;
}

void Mac::disperseDelivery(const StepContext& context)
{
  const Pos2D& dim = context.grid.getRange();
  const int reach = std::max(std::max(pos.x, pos.y), std::max(dim.x - 1 - pos.x, dim.y - 1 - pos.y));
  for (Delivery* held : intDelivery)
  {
    Pos2D where;
    if (reach < 1 || !findDeliverySpace(context, reach, where))
      noSpace();
    std::unique_ptr<Agent> copy(held->clone());
    Delivery* d = static_cast<Delivery*>(copy.get());
    // External now and next: the particle is back on the grid, and the
    // simulation must not take it for an internal one and delete it.
    d->setState(Delivery::DELIVERY_EXT);
    d->setNextState(Delivery::DELIVERY_EXT);
    d->setPosition(where);
    addToDeliveryQueue(context, d);
    copy.release();
  }
  deleteParticles(intDelivery);
}

double Mac::probUptakeCharge(Delivery* d) const
{
  return DeliveryUptake::charge(*d);
}

double Mac::probUptakeLigand(Delivery* d) const
{
  return DeliveryUptake::ligand(*d);
}

double Mac::probUptakeSize(Delivery* d) const
{
  return DeliveryUptake::size(*d);
}

double Mac::probUptake(Delivery* d) const
{
  return DeliveryUptake::probability(*d);
}

bool Mac::canUptakeDelivery(YbGrid& grid, Pos2D& where, Delivery*& which)
{
  // Nearly every step of a run without particles on the grid.
  if (!grid.holdsDelivery())
    return false;
  const Pos2D& dim = grid.getRange();
  Pos2D kept[GridSpec2D::MOORE_COUNT];
  int n = 0;
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const Pos2D q = mooreNeighbour(dim, pos, k);
    if (grid.hasAgentType(AgentType::Delivery, q) > 0)
      kept[n++] = q;
  }
  if (n == 0)
    return false;
  if (intDelivery.size() >= grid.getMaxAgents())
    return false;

  where = kept[g_Rand.getInt(0, n - 1)];
  // The particles of that compartment in slot order; the pick counts them
  // off rather than collecting them.
  const int slots = static_cast<int>(grid.getMaxAgents());
  int j = g_Rand.getInt(0, grid.hasAgentType(AgentType::Delivery, where) - 1);
  for (int k = 0; k < slots; ++k)
  {
    if (grid.slotHolds(where, k, AgentType::Delivery) && j-- == 0)
    {
      which = static_cast<Delivery*>(grid.getAgent(where, k));
      return true;
    }
  }
  return false;
}

void Mac::attemptDeliveryUptake(YbGrid& grid)
{
  Pos2D where;
  Delivery* which = nullptr;
  if (!canUptakeDelivery(grid, where, which))
    return;
  // The draw comes before the probability, which draws nothing.
  const double u = g_Rand.getReal();
  if (probUptake(which) > u)
    uptakeExtDelivery(grid, which);
}

void Mac::uptakeExtDelivery(YbGrid& grid, Delivery* d)
{
  std::unique_ptr<Agent> copy(d->clone());
  Delivery* held = static_cast<Delivery*>(copy.get());
  intDelivery.push_back(held);
  copy.release();
  // The original leaves the grid and the simulation deletes it once it is
  // internal; the copy turns internal at this cell's state update.
  grid.removeAgent(d);
  d->setNextState(Delivery::DELIVERY_INT);
  held->setNextState(Delivery::DELIVERY_INT);
}
