#ifndef YB_TESTS_MODEL_ENGINE_SUBSTEPTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_SUBSTEPTESTSUPPORT_H

// Small models for the sources and guards of the agent time step: time
// steps that nest, and oxygen that enters through the sources only.

#include "model/engine/ybsimulation.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/engine/simulationtestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modelswitchesfor.h"

#include <memory>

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
    std::unique_ptr<YbSimulation> sim =
        editionbuild::simulation(Pos2D(6, 5), 2, bacteriaSwitches(false, fba), 10, 10, 10);
    sim->setRecruitmentMethod(RECR_PROB, nullptr, 288, false);
    return sim;
  }
};

#endif
