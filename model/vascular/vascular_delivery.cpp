// The delivery particles that stand for the lung outside the grid: their
// step, release into the lung compartments and macrophage uptake.

#include "model/vascular/vascular.h"

#include "model/agent/delivery.h"
#include "model/agent/deliveryuptake.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// The release type is the same for the whole list, so an invalid one throws at the first particle,
// before anything is released. An empty list is not checked.
void releaseIntoLung(const Vascular::DeliveryList& list, double dt)
{
  for (Delivery* d : list)
  {
    const int type = _PARAM(DDTS_releaseType);
    if (type == 1)
      d->secreteIntoZere(dt, 0.0);
    else if (type == 2 || type == 3)
      d->secreteIntoZere(dt, dt);
    else
      throw std::runtime_error("Invalid Delivery Release Type - Delivery Secrete");
  }
}

// The list owns its particles. remove_if tests each element once, so deleting inside the test
// frees a dead particle once; the leftover tail is erased without being dereferenced.
void removeDead(Vascular::DeliveryList& list)
{
  const auto dead = std::remove_if(list.begin(), list.end(),
                                   [](Delivery* d)
                                   {
    if (d->getState() != Delivery::DELIVERY_DEAD)
      return false;
    delete d;
    return true;
  });
  list.erase(dead, list.end());
}
}  // namespace

void Vascular::computeDeliveryNextState(const StepContext& context)
{
  for (Delivery* d : _deliveryList)
    d->computeNextState(context);
  for (Delivery* d : _intDeliveryList)
    d->computeNextState(context);
}

// Dead particles are removed only after both lists have been updated, so one that dies in this
// update is gone when the call returns.
void Vascular::updateState()
{
  for (Delivery* d : _deliveryList)
    d->updateState();
  for (Delivery* d : _intDeliveryList)
    d->updateState();
  removeDead(_deliveryList);
  removeDead(_intDeliveryList);
}

void Vascular::solveZereDelivery(double dt)
{
  releaseIntoLung(_deliveryList, dt);
}

void Vascular::solveIntZereDelivery(double dt)
{
  releaseIntoLung(_intDeliveryList, dt);
}

// Moves the particle's count part of the way to its target. With an uptake probability of 0.03, f
// is 0.3: from 0 towards 100 the count becomes 30, then 51.
double Vascular::updateIntDelivery(Delivery* particle)
{
  const double n = particle->getNumIntDelivery();
  const double target = (1 - _PARAM(DDTS_doseFraction)) * _PARAM(DDTS_particleDoseZere);
  double f = 10.0 * probUptake(particle);
  // Negated so that NaN is also set to 1. Any probability from 0.1 up reaches the target in one
  // call.
  if (!(f < 1.0))
    f = 1.0;
  particle->setNumIntDelivery(n + (target - n) * f);
  return particle->getNumIntDelivery();
}

double Vascular::probUptake(Delivery* particle) const
{
  return DeliveryUptake::probability(*particle);
}

double Vascular::probUptakeCharge(Delivery* particle) const
{
  return DeliveryUptake::charge(*particle);
}

double Vascular::probUptakeLigand(Delivery* particle) const
{
  return DeliveryUptake::ligand(*particle);
}

double Vascular::probUptakeSize(Delivery* particle) const
{
  return DeliveryUptake::size(*particle);
}
