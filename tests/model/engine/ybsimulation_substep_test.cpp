// Sources and guards of the agent time step not seen through its agents:
// the oxygen exchange of the metabolic model, TGF-beta activation when the
// bound receptors exceed the free ones, and a drug-delivery dosing interval
// that cannot divide the time.

#include "model/engine/ybsimulation.h"

#include "model/grid/ybgrid.h"
#include "model/recruitment/recruitmentmethod.h"
#include "model/vascular/vascular.h"
#include "tests/model/engine/simulationtestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/modelswitchesfor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class SubStepTest : public SimulationTest
{
protected:
  SubStepTest()
  {
    Params& p = params();
    p.Core_timestepDiffusion = 6;
    p.Core_timestepMolecular = 6;
    p.Fba_O2_bloodConcentration = 1e-4;
    p.Fba_O2_vascularPermeabilityO2 = 1e-5;
    p.Fba_O2_permCoeffO2 = 1.0;
    p.Fba_O2_diffusivityO2 = 0.0;
    p.Fba_O2_degRateConstO2 = 0.0;
  }

  static std::unique_ptr<YbSimulation> model(bool fba)
  {
    auto sim =
        std::unique_ptr<YbSimulation>(new YbSimulation(Pos2D(6, 5), 2, bacteriaSwitches(false, fba), 10, 10, 10));
    sim->setRecruitmentMethod(RECR_PROB, nullptr, 288, false);
    return sim;
  }
};
}  // namespace

TEST_F(SubStepTest, WithFbaOxygenIsExchangedTwiceASubStepForHalfOfIt)
{
  const Pos2D source(4, 1);
  std::unique_ptr<YbSimulation> sim = model(true);
  sim->getCurrentGrid().getSources().push_back(source);
  // The same exchange on a twin model, called directly: 200 times 3 s.
  std::unique_ptr<YbSimulation> twin = model(true);
  twin->getCurrentGrid().getSources().push_back(source);
  for (int i = 0; i < 200; ++i)
    twin->getVascular()->solveVascularSourcesNutr(twin->getCurrentGrid(), 3.0);
  ASSERT_GT(twin->getCurrentGrid().getO2(source), 0.0);

  sim->solve(false);
  EXPECT_EQ(sim->getCurrentGrid().getO2(source), twin->getCurrentGrid().getO2(source));
  // Elsewhere the level the model started from: oxygen does not move here.
  EXPECT_EQ(sim->getCurrentGrid().getO2(Pos2D(1, 1)), twin->getCurrentGrid().getO2(Pos2D(1, 1)));

  // Without FBA no oxygen enters.
  std::unique_ptr<YbSimulation> plain = model(false);
  plain->getCurrentGrid().getSources().push_back(source);
  plain->solve(false);
  EXPECT_EQ(plain->getCurrentGrid().getO2(source), 0.0);
}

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

TEST_F(SubStepTest, DrugDeliveryRefusesADosingIntervalBelowOne)
{
  for (int interval : {0, -3})
  {
    params().DDTS_dosageStartTime = 0;
    params().DDTS_dosageInterval = interval;
    std::unique_ptr<YbSimulation> sim = model(false);
    sim->setDDTSDynamics(true);
    sim->getCurrentGrid().setDDTSDynamics(true);
    EXPECT_EQ(errorOf([&] { sim->solve(false); }),
              "YbSimulation::solve: DDTS.dosageInterval must be > 0 with drug delivery, it is " +
                  std::to_string(interval));
  }
}
