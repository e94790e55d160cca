#ifndef YB_MODEL_PARAMS_ZEREPARAM_H
#define YB_MODEL_PARAMS_ZEREPARAM_H

#include "model/params/params.h"

// The process-wide parameter set. Created by the first getInstance call
// (start-up, with the command-line grid size) and never destroyed; later
// calls ignore their argument. A first call without a grid size (a read
// before start-up made the set, whose derived areas would be wrong) throws
// std::runtime_error. Takes no lock: start-up creates it before any other
// thread exists.
class ZereParam
{
public:
  static Params* getInstance(const Pos2D& dim = Pos2D(-1, -1))
  {
    if (!_pInstance)
      create(dim);
    return _pInstance;
  }

  static Params* _pInstance;

private:
  static void create(const Pos2D& dim);
};

// Plain member read of a parameter by its source identifier.
#define _PARAM(id) (ZereParam::getInstance()->id)

#endif
