#ifndef YB_TESTS_MODEL_STATE_YBSIMULATIONLOADTESTSUPPORT_H
#define YB_TESTS_MODEL_STATE_YBSIMULATIONLOADTESTSUPPORT_H

// The fixture of the model's loads, shared by the editions' cases and the
// simulator's own.

#include "tests/model/state/savedstatetestsupport.h"

#include <memory>
#include <string>

class LoadTest : public savedstatetest::SavedStateTest
{
protected:
  LoadTest() : _source(shippedModel())
  {
    for (int i = 0; i < 2; ++i)
      _source->solve(false);
    _text = savedstatetest::saveText(*_source);
    // The model to load into has been elsewhere: other time, other draws.
    _target = shippedModel();
    _target->solve(false);
    g_Rand.getReal();
  }

  std::unique_ptr<YbSimulation> _source;
  std::string _text;
  std::unique_ptr<YbSimulation> _target;
};

#endif
