// Sources and guards of the agent time step not seen through its agents:
// the oxygen exchange of the metabolic model and a drug-delivery dosing
// interval that cannot divide the time. (TGF-beta activation: the
// simulator's own tests.)

#include "model/engine/ybsimulation.h"

#include "model/grid/ybgrid.h"
#include "model/vascular/vascular.h"
#include "tests/model/engine/substeptestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <memory>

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
