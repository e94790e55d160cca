#ifndef YB_TESTS_MODEL_AGENT_TGAMTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_TGAMTESTSUPPORT_H

// The Tgam tests' fixture.

#include "model/agent/tgam.h"
#include "tests/model/agent/tcelltestsupport.h"

class TgamTest : public tcelltest::TcellTest
{
protected:
  // A Tgam whose step reaches its state handler.
  Tgam* active(Tgam::State s = Tgam::TGAM_ACTIVE)
  {
    Tgam* t = tgam(centre, s);
    return t;
  }
};

#endif
