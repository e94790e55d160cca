/*
 * Sets parameters, builds the cell under them and measures secretion as a difference. The
 * constructor changes the parameters before it creates the macrophage; secreteOnce then reads the
 * grid, lets the cell secrete and subtracts the earlier readings. What the compartment already
 * held thus drops out of the result, and a test may call it repeatedly.
 */
#ifndef YB_TESTS_MODEL_AGENT_MACSECRETIONTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_MACSECRETIONTESTSUPPORT_H

// The macrophage secretion tests' fixture: a macrophage at the centre of a
// small model with distinct secretion rates, and one secretion call that
// reports what it added.

#include "tests/model/agent/mactestsupport.h"
#include "tests/support/stepswitchesfor.h"

#include <memory>

class MacSecretionTest : public mactest::MacTest
{
protected:
  using MacProbe = mactest::MacProbe;

  MacSecretionTest()
  {
    Params& p = *ZereParam::getInstance();
    mactest::setDistinctSecretionRates(p);
    // These come after the shared rates, so they win over values set there for the same
    // parameters.
    p.Core_Mac_dIL10Inf = 7.0;
    p.Molecular_IL10_Mac_IkSynthMacInf = 9.0;
    p.NFkB_c1r = 1.0;
    p.NFkB_epsilon1 = 0.3;
    p.NFkB_epsilon2 = 0.2;
#if !YB_LEGACY
    p.Core_Mac_tgfbBindingRate = 2.0;
    p.Core_Mac_dTGFBInactive = 4.0;
#endif
    p.DDTS_releaseType = 1;
    m = mac(here);
  }

  struct Outcome
  {
    // The first three and counted are changes made by the call; the k values are the cell's own
    // after it, not differences.
    double ccl2, tnf, il10, kSynth, kmRNA, kISynth;
    int counted;
  };
  Outcome secreteOnce(bool nfkbDynamics, bool m1m2, TgfbrDynamicsMethod tgfb = TGFB_NONE, bool tgfbDepletion = false)
  {
    const double ccl2 = grid().getCCL2(here), tnf = grid().getTNF(here), il10 = grid().getIl10(here);
    const int n = grid().getNSecretions(here);
#if YB_LEGACY
    // The legacy edition has no TGF-beta.
    (void)tgfb;
    (void)tgfbDepletion;
    StepSwitches sw;
#else
    StepSwitches sw = tgfbSwitches(tgfb, tgfbDepletion);
#endif
    sw.nfkbDynamics = nfkbDynamics;
    sw.m1m2Dynamics = m1m2;
    m->secrete(grid(), sw, 1.0);
    return Outcome{grid().getCCL2(here) - ccl2,
                   grid().getTNF(here) - tnf,
                   grid().getIl10(here) - il10,
                   m->kSynth,
                   m->kmRNA,
                   m->kISynth,
                   grid().getNSecretions(here) - n};
  }

  const Pos2D here{2, 2};
  std::unique_ptr<MacProbe> m;
};

#endif
