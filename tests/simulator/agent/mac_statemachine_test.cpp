#include "model/agent/mac.h"

#include "model/core/rand.h"
#include "tests/model/agent/macstatemachinetestsupport.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <memory>

using mactest::DCellProbe;
using mactest::MacProbe;

namespace
{
class DendriticExposureTest : public mactest::MacTest
{
};
}  // namespace

// The dendritic-cell half of MacStateMachineTest.ExposureLooksAtTheUnwrappedBlock.
TEST_F(DendriticExposureTest, AnInfectedDendriticCellNextDoorMarks)
{
  const Pos2D here(2, 2);
  std::unique_ptr<MacProbe> m = mac(here);
  m->checkExposedToMtb(grid());
  EXPECT_FALSE(m->exposedToMtb) << "no bacteria anywhere";

  std::unique_ptr<DCellProbe> dc(
      new DCellProbe(0, Pos2D(1, 2), Mac::MAC_INFECTED, 2.0, false, false, ModelSwitches{}, 0, 0, 0, grid()));
  grid().setAgent(Pos2D(1, 2), 1, dc.get());
  m->checkExposedToMtb(grid());
  EXPECT_TRUE(m->exposedToMtb) << "an infected dendritic cell next door marks";
  grid().setAgent(Pos2D(1, 2), 1, nullptr);
}

// The legacy edition binds no TGF-beta, so its killing is never eased.
TEST_F(MacStateMachineTest, BoundTGFBHalvesTheKillingProbabilityAtMost)
{
  Params& p = *ZereParam::getInstance();
  p.Core_Mac_probKillExtMtbRest = 0.8;
  // A generator whose killing draw (the fourth) lies between 0.4 and 0.8.
  unsigned seed = 1;
  for (;; ++seed)
  {
    Rand r(seed);
    r.getReal();
    r.getReal();
    r.getReal();
    const double u = r.getReal();
    if (u > 0.45 && u < 0.75)
      break;
  }
  for (double bound : {0.0, 50.0, 90.0})
  {
    MacProbe* m = cell(Mac::MAC_RESTING);
    g_Rand = Rand(seed);
    ext->count[0] = 4.0;
    m->cumulativeBoundTGFB = bound;
    m->computeNextState(sim->stepContext());
    EXPECT_EQ(m->nextState, bound == 0.0 ? Mac::MAC_RESTING : Mac::MAC_INFECTED) << "bound TGF-beta " << bound;
    grid().setAgent(here, 0, nullptr);
  }
}
