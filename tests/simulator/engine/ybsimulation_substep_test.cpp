// TGF-beta activation in the agent time step when the bound receptors exceed
// the free ones.

#include "model/engine/ybsimulation.h"

#include "model/grid/ybgrid.h"
#include "tests/model/engine/substeptestsupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST_F(SubStepTest, TgfbOccupancyAboveOneTurnsAllInactiveTgfbAtMost)
{
  params().Core_Mac_tgfbActivationFraction = 0.05;
  params().Molecular_TNF_Mac_saturationFracNFkBTNF = 10.0;
  std::unique_ptr<YbSimulation> sim = model(false);
  sim->setTgfbrDynamics(TGFB_COARSE);
  const Pos2D p(1, 2);
  testagents::TestMac* mac = addMac(*sim, p, 0);
  // Twice as many bound as free receptors: occupancy 2 would be kept at 1.
  mac->surfTNFR1 = 1000.0;
  mac->surfBoundTNFR1 = 2000.0;
  sim->getCurrentGrid().setTGFBInactive(p, 1000.0);
  sim->activateTGFB(true);
  EXPECT_EQ(sim->getCurrentGrid().getTGFBInactive(p), 0.0);
  EXPECT_EQ(sim->getCurrentGrid().getTGFBActive(p), 1000.0);
}
