#ifndef YB_TESTS_MODEL_ENGINE_PHASESTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_PHASESTESTSUPPORT_H

// Small models for the phases of the agent time step: 100 diffusion
// sub-steps of 6 s, chemokines that stay where they are released, and a
// macrophage that records the time step of every call it is asked for.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/engine/simulationtestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modelswitchesfor.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace phasestest
{
// A macrophage that records the time step of every secretion, degradation
// and oxygen uptake it is asked for.
class CountingMac : public testagents::TestMac
{
public:
  explicit CountingMac(const Pos2D& p) : TestMac(p) { intMtb = new MtbNumberGroup(); }

  void secrete(YbGrid&, const StepSwitches&, double dt) override { secreted.push_back(dt); }
  // Every call is to be seen, also those a quiet cell would not need.
  bool secretesNothingMore(bool, TgfbrDynamicsMethod) const override { return false; }
  using TestMac::solveDegradation;
  void solveDegradation(YbGrid&, double dt, bool, bool) override { degraded.push_back(dt); }
  void consumeO2(YbGrid&, double dt) override { tookO2.push_back(dt); }
  Agent* clone() const override { return new CountingMac(*this); }

  std::vector<double> secreted;
  std::vector<double> degraded;
  std::vector<double> tookO2;
};
}  // namespace phasestest

class PhasesTest : public SimulationTest
{
protected:
  PhasesTest()
  {
    Params& p = params();
    // 100 diffusion sub-steps of 6 s, one molecular step each.
    p.Core_timestepDiffusion = 6;
    p.Core_timestepMolecular = 6;
    p.Core_nrKillingsCaseation = 10;
    p.Core_Mac_dCCL2 = 6;
    p.Core_Mac_dCCL5 = 6;
    p.Core_Mac_dCXCL9 = 12;
    p.Core_dAttractant = 0;
#if !YB_LEGACY
    p.Core_degRateTGFBInactive = 1e-4;
#endif
    p.Core_diffusivityChemokines = 0;
    p.Core_ChemokinekDeg = 0;
  }

  std::unique_ptr<YbSimulation> model(bool fba)
  {
    std::unique_ptr<YbSimulation> sim =
        editionbuild::simulation(Pos2D(6, 5), 2, bacteriaSwitches(false, fba), 10, 10, 10);
    sim->setRecruitmentMethod(RECR_PROB, nullptr, 288, false);
    return sim;
  }

  phasestest::CountingMac* addCountingMac(YbSimulation& sim, const Pos2D& p)
  {
    phasestest::CountingMac* mac = new phasestest::CountingMac(p);
    sim.getMacList().push_back(mac);
    sim.getCurrentGrid().setAgent(p, 0, mac);
    sim.getNextGrid().setAgent(p, 0, mac);
    return mac;
  }

  static void caseate(YbGrid& grid, const Pos2D& p)
  {
    grid.setIndexedValue(YbGrid::N_KILLINGS, p, 10.0);
  }
};

#endif
