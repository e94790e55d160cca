#include "model/params/zereparam.h"

#include <stdexcept>

Params* ZereParam::_pInstance;

void ZereParam::create(const Pos2D& dim)
{
  if (dim.x < 1 || dim.y < 1)
    throw std::runtime_error("ZereParam::getInstance: the parameter set is read before start-up made it (grid size " +
                             dim.toStr() + ")");
  // If construction throws, new frees the storage and the pointer stays null.
  _pInstance = new Params(dim);
}
