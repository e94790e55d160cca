#include "model/params/zereparam.h"

Params* ZereParam::_pInstance;

void ZereParam::create(const Pos2D& dim)
{
  // If construction throws, new frees the storage and the pointer stays null.
  _pInstance = new Params(dim);
}
