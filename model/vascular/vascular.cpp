/*
 * Creates, copies and destroys the blood amounts together with the two particle lists the object
 * owns. Copying takes two stages: the copy constructor takes over the amounts and leaves both
 * lists empty, then clone fills them with new particles. Sharing the pointers instead would make
 * two destructors delete the same particles.
 */
#include "model/vascular/vascular.h"

#include "model/agent/delivery.h"

#include <memory>

Vascular::Vascular()
  : _bloodConcentrationIL10(0.0),
    _bloodConcentrationTNF(0.0),
    _bloodConcentrationEtan(0.0),
    _bloodConcentrationInfliximab(0.0),
    _bloodConcentrationEtanTNF(0.0),
    _bloodConcentrationIfx1TNF(0.0),
    _bloodConcentrationIfx2TNF(0.0),
    _bloodConcentrationIfx3TNF(0.0),
    _deliveryList(),
    _intDeliveryList(),
    _sitesStep(-1),
    _sites()
{
}

// The particle lists are filled by clone itself.
Vascular::Vascular(const Vascular& other)
  : _bloodConcentrationIL10(other._bloodConcentrationIL10),
    _bloodConcentrationTNF(other._bloodConcentrationTNF),
    _bloodConcentrationEtan(other._bloodConcentrationEtan),
    _bloodConcentrationInfliximab(other._bloodConcentrationInfliximab),
    _bloodConcentrationEtanTNF(other._bloodConcentrationEtanTNF),
    _bloodConcentrationIfx1TNF(other._bloodConcentrationIfx1TNF),
    _bloodConcentrationIfx2TNF(other._bloodConcentrationIfx2TNF),
    _bloodConcentrationIfx3TNF(other._bloodConcentrationIfx3TNF),
    _deliveryList(),
    _intDeliveryList(),
    _sitesStep(-1),
    _sites()
{
}

// A particle may stand in one list only, and once, or it would be deleted twice.
Vascular::~Vascular()
{
  for (Delivery* d : _deliveryList)
    delete d;
  for (Delivery* d : _intDeliveryList)
    delete d;
}

namespace
{
// Room is made first, so that a clone is never left unlisted; a failure
// leaves the clones made so far to the list's owner.
void cloneParticles(const Vascular::DeliveryList& from, Vascular::DeliveryList& to)
{
  to.reserve(from.size());
  // Entries must not be null, since clone is called on each; the cast is unchecked and relies on
  // clone returning a Delivery.
  for (const Delivery* d : from)
    to.push_back(static_cast<Delivery*>(d->clone()));
}
}  // namespace

Vascular* Vascular::clone() const
{
  // If copying a particle throws, the unique_ptr destroys the partial copy, whose destructor
  // deletes the clones already listed.
  std::unique_ptr<Vascular> copy(new Vascular(*this));
  cloneParticles(_deliveryList, copy->_deliveryList);
  cloneParticles(_intDeliveryList, copy->_intDeliveryList);
  return copy.release();
}
