/*
 * Heap-copies a record through a virtual call; subclasses without an override are sliced.
 */
#include "model/mtb/nutrients.h"

Nutrients* Nutrients::clone() const
{
  return new Nutrients(*this);
}
