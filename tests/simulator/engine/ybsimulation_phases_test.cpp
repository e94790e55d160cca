// TGF-beta activation in the agent time step follows the receptors'
// occupancy.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/engine/phasestestsupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST_F(PhasesTest, TgfbActivationFollowsTheOccupancy)
{
  params().Core_Mac_tgfbActivationFraction = 0.05;
  params().Molecular_TNF_Mac_saturationFracNFkBTNF = 1.0;
  std::unique_ptr<YbSimulation> sim = model(false);
  sim->setTgfbrDynamics(TGFB_COARSE);
  const Pos2D p(1, 2);
  testagents::TestMac* mac = addMac(*sim, p, 0);
  // Occupancy 500 / 1000 = 0.5 with the receptor equations.
  mac->surfTNFR1 = 1000.0;
  mac->surfBoundTNFR1 = 500.0;
  sim->getCurrentGrid().setTGFBInactive(p, 1000.0);
  sim->activateTGFB(true);
  EXPECT_DOUBLE_EQ(sim->getCurrentGrid().getTGFBInactive(p), 475.0);
  EXPECT_DOUBLE_EQ(sim->getCurrentGrid().getTGFBActive(p), 525.0);

  // No receptors: occupancy 0, so only the base fraction turns active.
  mac->surfTNFR1 = 0.0;
  sim->getCurrentGrid().setTGFBInactive(p, 1000.0);
  sim->getCurrentGrid().setTGFBActive(p, 0.0);
  sim->activateTGFB(true);
  EXPECT_DOUBLE_EQ(sim->getCurrentGrid().getTGFBActive(p), 50.0);
}
