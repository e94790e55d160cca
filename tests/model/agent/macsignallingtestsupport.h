#ifndef YB_TESTS_MODEL_AGENT_MACSIGNALLINGTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_MACSIGNALLINGTESTSUPPORT_H

// The macrophage signalling tests' fixture: a macrophage at the centre of a
// small model whose compartment holds a fake bacteria group.

#include "model/core/rand.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <memory>

class MacSignallingTest : public mactest::MacTest
{
protected:
  using FakeGroup = mactest::FakeGroup;
  using MacProbe = mactest::MacProbe;

  MacSignallingTest() : m(mac(Pos2D(2, 2))), ext(extGroup(Pos2D(2, 2))) {}

  // doNFkB takes exactly one real draw.
  void nfkb(int t, bool counterForm)
  {
    Rand expected = g_Rand;
    expected.getReal();
    m->doNFkB(grid(), stats(), t, counterForm, false, false);
    EXPECT_TRUE(g_Rand == expected) << "one draw at step " << t;
  }

  std::unique_ptr<MacProbe> m;
  FakeGroup* ext;
};

#endif
