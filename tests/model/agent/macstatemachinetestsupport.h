#ifndef YB_TESTS_MODEL_AGENT_MACSTATEMACHINETESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_MACSTATEMACHINETESTSUPPORT_H

// The macrophage state machine tests' fixture: a model at step 100 whose
// centre compartment holds a fake bacteria group, and placed macrophages
// there.

#include "model/core/rand.h"
#include "tests/model/agent/mactestsupport.h"

#include <memory>
#include <vector>

class MacStateMachineTest : public mactest::MacTest
{
protected:
  using FakeGroup = mactest::FakeGroup;
  using MacProbe = mactest::MacProbe;

  MacStateMachineTest() : here(2, 2), ext(extGroup(here)) { sim->setTime(100); }

  // A placed macrophage in state s whose bacteria are a fake group of n.
  MacProbe* cell(Mac::State s, double n = 0.0)
  {
    owned.push_back(mac(here, s, s == Mac::MAC_INFECTED || s == Mac::MAC_CINFECTED ? 1.0 : 0.0));
    MacProbe* m = owned.back().get();
    m->setGroup(new FakeGroup(n));
    placed(owned.back());
    return m;
  }
  FakeGroup& group(MacProbe* m) { return *static_cast<FakeGroup*>(m->intMtb); }

  // g_Rand advanced by n reals.
  static Rand after(int n)
  {
    Rand r = g_Rand;
    for (int i = 0; i < n; ++i)
      r.getReal();
    return r;
  }

  // Makes the TNF test of apoptosis succeed for every cell (one draw each).
  void tnfKills()
  {
    Params& p = *ZereParam::getInstance();
    p.Core_thresholdApoptosisTNF = 0.0;
    p.Core_kApoptosis = 1e6;
    p.Core_saturationApoptosisTNF = 1e30;
    grid().setTNF(here, 1e6);
  }

  const Pos2D here;
  FakeGroup* ext;
  std::vector<std::unique_ptr<MacProbe>> owned;
};

#endif
