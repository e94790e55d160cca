/*
 * Checks the rules for time steps and the exchange of the simulation's parts: diffusion method,
 * recruitment method and outcome tests. The fixture builds one model, and sync() writes both steps
 * into the shared ZereParam instance before calling timestepSync, so the values stay set for
 * whatever runs next. Choosing the method already in place keeps the object, and a refused choice
 * leaves the old one installed; the tests compare pointers to show this.
 */
#include "model/engine/ybsimulation.h"

#include "model/core/edition.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ttest.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/params/zereparam.h"
#include "tests/model/engine/simulationtestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"
#include "tests/support/modelswitchesfor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Accuracy and stability failures share this error and print their reasons to stderr. Steps that
// are not positive or do not nest carry the whole reason in the error instead.
const std::string REDEFINE = "*** ERROR: --Redefine the timesteps in the parameter file";

// The model starts with DIFF_ADE_SWAP, without recruitment and with empty outcome slots; several
// tests rely on that. The diffusivities are set before model() because the limits checked below
// depend on them.
class TimestepTest : public SimulationTest
{
protected:
  TimestepTest()
  {
    Params& p = params();
    p.Core_diffusivityTNF = 5.2e-08;  // as shipped
    p.Fba_O2_diffusivityO2 = 2e-05;
    p.Fba_O2_vascularPermeabilityO2 = 1e-06;
    sim = model();
  }

  // The error of timestepSync at the given steps, and what it printed.
  std::string sync(double dtDiff, double dtMol, std::string* printed = nullptr)
  {
    ZereParam::getInstance()->Core_timestepDiffusion = dtDiff;
    ZereParam::getInstance()->Core_timestepMolecular = dtMol;
    testing::internal::CaptureStderr();
    // errorOf turns a thrown error into its message, so the capture begun above is also ended when
    // timestepSync refuses the steps.
    const std::string what = errorOf([&] { sim->timestepSync(); });
    const std::string err = testing::internal::GetCapturedStderr();
    if (printed)
      *printed = err;
    return what;
  }

  std::unique_ptr<YbSimulation> sim;
};
}  // namespace

TEST_F(TimestepTest, Nesting)
{
  std::string printed;
  // 600 / 6 = 100 and 6 / 6 = 1: equal steps count as nested.
  EXPECT_EQ(sync(6, 6, &printed), "<no error>");
  EXPECT_EQ(printed, "");
  // 600 / 9 is not whole, while 9 / 3 = 3 and 600 / 3 = 200 are, so just the diffusion step is
  // named.
  EXPECT_EQ(sync(9, 3, &printed),
            "\nUnsupported Time Steps:\nDiffusion time step of 9 seconds must be able to sync with (evenly divide "
            "into) the 600 seconds agent time step.\nRedefine the timesteps in the parameter file.");
  EXPECT_EQ(printed, "");
  // Neither 600 / 7 nor 600 / 3.5 is whole, and both are reported in one error. 7 / 3.5 = 2, so
  // there is no complaint about the two steps between themselves.
  EXPECT_EQ(sync(7, 3.5),
            "\nUnsupported Time Steps:\n"
            "Diffusion time step of 7 seconds must be able to sync with (evenly divide into) the 600 seconds agent "
            "time step.\n"
            "Molecular time step of 3.5 seconds must be able to sync with (evenly divide into) the 600 seconds agent "
            "time step.\n"
            "Redefine the timesteps in the parameter file.");
  // Both steps divide 600 (100 and 150 times), but 6 / 4 = 1.5.
  EXPECT_EQ(sync(6, 4),
            "\nUnsupported Time Steps:\nMolecular time step of 4 seconds must be able to sync with (evenly divide "
            "into) the diffusion time step of 6 seconds.\nRedefine the timesteps in the parameter file.");
}

TEST_F(TimestepTest, NonPositiveStepsAreRefused)
{
  // The sign needs a check of its own: 0 cannot be a divisor, and -6 divides 600 without
  // remainder.
  EXPECT_EQ(sync(0, 6), "YbSimulation::timestepSync, Core.timestepDiffusion must be greater than 0, not 0");
  EXPECT_EQ(sync(-6, 6), "YbSimulation::timestepSync, Core.timestepDiffusion must be greater than 0, not -6");
  EXPECT_EQ(sync(6, 0), "YbSimulation::timestepSync, Core.timestepMolecular must be greater than 0, not 0");
  EXPECT_EQ(sync(6, -3), "YbSimulation::timestepSync, Core.timestepMolecular must be greater than 0, not -3");
}

TEST_F(TimestepTest, AccuracyLimits)
{
  std::string printed;
  sim->setDiffusionMethod(DIFF_REC_EQ_SWAP);
  // 20 divides 600 and 5 divides 20, so nesting passes and the accuracy limit alone refuses the
  // steps. With this method the limit lies between 12 and 20 seconds; DIFF_ADE_SWAP below accepts
  // 20 and 30.
  EXPECT_EQ(sync(20, 5, &printed), REDEFINE);
  EXPECT_EQ(printed, "\nWarning:\n--The diffusion time step is higher than its approximate accuracy limit\n\n");
  EXPECT_EQ(sync(12, 6), "<no error>");
  sim->setDiffusionMethod(DIFF_ADE_SWAP);
  EXPECT_EQ(sync(20, 5), "<no error>");
  EXPECT_EQ(sync(30, 30), "<no error>");

  // Molecular ceiling and order.
  EXPECT_EQ(sync(60, 60 / 1.0, &printed), REDEFINE);
  EXPECT_EQ(printed,
            "\nUnsupported Molecular Time Step:\n--The solution is unstable at time steps greater than 30s\n--The "
            "molecular time step must be smaller than the diffusion time step\n\n");
  // A molecular step longer than the diffusion step already fails the nesting check, because 3 / 6
  // is not whole, so the limits are not reached and the error is not REDEFINE.
  EXPECT_EQ(sync(3, 6), "\nUnsupported Time Steps:\nMolecular time step of 6 seconds must be able to sync with "
                        "(evenly divide into) the diffusion time step of 3 seconds.\nRedefine the timesteps in the "
                        "parameter file.");
}

TEST_F(TimestepTest, OxygenAndDrugLimits)
{
  std::string printed;
  // Oxygen limit with ADE: 2 / (5e5 x 2e-5) = 0.2 s.
  EXPECT_EQ(sync(6, 6), "<no error>");  // no metabolic lookup: not checked
  ZereParam::getInstance()->Core_timestepDiffusion = 6;
  // sync() only drives the fixture's model, so this second one, whose switches bring in the oxygen
  // check, is called directly. Its 6 seconds are far above the 0.2 worked out above.
  std::unique_ptr<YbSimulation> fba =
      editionbuild::simulation(Pos2D(4, 4), 2, bacteriaSwitches(false, true), 10, 10, 10);
  testing::internal::CaptureStderr();
  EXPECT_EQ(errorOf([&] { fba->timestepSync(); }), REDEFINE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for diffusing "
            "oxygen\n\n");

  // Drug checks run with drug delivery even without drug records, and pass.
  sim->setDDTSDynamics(true);
  EXPECT_EQ(sync(6, 6), "<no error>");

  AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(6, 5), 1e-5, 0.0);
  // Both grids list the same record, so the setters called on drug below change what either grid
  // sees.
  sim->getCurrentGrid().getAntibioticSimulationGridList().push_back(drug);
  sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  EXPECT_EQ(sync(6, 6, &printed), REDEFINE);  // 2 / (5e5 x 1e-5) = 0.4 s
  EXPECT_EQ(printed, "\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for "
                     "diffusing drugs\n\n");
  // The diffusion limit rises to 2 / (5e5 x 1e-8) = 400 s, which leaves permeability as the only
  // possible reason for a refusal.
  drug->setDiffusivity(1e-8);
  drug->setVascularPermeability(2e-4);  // 0.5 x 6 x 3.2e-9 / 1000 / 8e-12 = 1.2
  EXPECT_EQ(sync(6, 6, &printed), REDEFINE);
  EXPECT_EQ(printed, "\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for drug "
                     "permeability\n\n");
  // Halving the permeability halves the ratio from 1.2 to 0.6, which is accepted.
  drug->setVascularPermeability(1e-4);  // 0.6
  EXPECT_EQ(sync(6, 6), "<no error>");
}

TEST_F(TimestepTest, DiffusionMethodSelection)
{
  std::string printed;
  YbDiffusion* installed = sim->getDiffusion();
  // Outside the legacy edition 45 s would bring the warning expected further down, so silence here
  // shows that choosing the installed method does nothing at all.
  ZereParam::getInstance()->Core_timestepDiffusion = 45;
  testing::internal::CaptureStderr();
  sim->setDiffusionMethod(DIFF_ADE_SWAP);  // already installed: silent, kept
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sim->getDiffusion(), installed);

  // 12 s is the last step without a warning for this method; 12.5 below is just past it.
  ZereParam::getInstance()->Core_timestepDiffusion = 12;
  testing::internal::CaptureStderr();
  sim->setDiffusionMethod(DIFF_REC_EQ_SWAP);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sim->getDiffusion()->getMethod(), DIFF_REC_EQ_SWAP);

  // The legacy edition warns only above 60 s.
  ZereParam::getInstance()->Core_timestepDiffusion = LEGACY_EDITION ? 61 : 45;
  testing::internal::CaptureStderr();
  sim->setDiffusionMethod(DIFF_ADE_SWAP);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "*** WARNING: This diffusion method is inaccurate for timesteps greater than 30 seconds\n");

  ZereParam::getInstance()->Core_timestepDiffusion = 12.5;
  testing::internal::CaptureStderr();
  // A warning does not refuse the method: this call is a real change, and so warns, only because
  // DIFF_ADE_SWAP was installed above in spite of its own warning.
  sim->setDiffusionMethod(DIFF_REC_EQ_SWAP);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "*** WARNING: This diffusion method is unstable for timesteps greater than 12 seconds\n");

  // The legacy edition's one spectral method.
  const DiffusionMethod spectral = YB_EDITION_TOKEN(DIFF_FFT_ESTIMATE, DIFF_FFT_EXHAUSTIVE);
  sim->setDiffusionMethod(spectral);
  EXPECT_EQ(sim->getDiffusion()->getMethod(), spectral);
  YbDiffusion* fft = sim->getDiffusion();
  // The number is rejected before the installed object is given up, so the pointer taken above
  // still holds.
  EXPECT_EQ(errorOf([&] { sim->setDiffusionMethod(DiffusionMethod(7)); }), "Invalid diffusion method: 7");
  EXPECT_EQ(sim->getDiffusion(), fft);
}

TEST_F(TimestepTest, RecruitmentMethodSelection)
{
  // RECR_LN_ABM is a known method that this build cannot provide, while 5 is no method at all; the
  // messages differ, and both leave the model without recruitment.
  EXPECT_EQ(errorOf([&] { sim->setRecruitmentMethod(RECR_LN_ABM, nullptr); }),
            "This version of the model was not built with the lymph abm recruitment method (RECR_LN_ABM) available.");
  EXPECT_EQ(errorOf([&] { sim->setRecruitmentMethod(RecruitmentMethod(5), nullptr); }),
            "Invalid recruitment method: Invalid recruitment method");
  EXPECT_EQ(sim->getRecruitment(), nullptr);
  sim->setRecruitmentMethod(RECR_PROB, nullptr);
  RecruitmentBase* prob = sim->getRecruitment();
  ASSERT_NE(prob, nullptr);
  EXPECT_EQ(prob->getMethod(), RECR_PROB);
  sim->setRecruitmentMethod(RECR_PROB, nullptr);  // kept, with its state
  EXPECT_EQ(sim->getRecruitment(), prob);
  // The same refusal again, now with a method in place, which must survive it.
  EXPECT_EQ(errorOf([&] { sim->setRecruitmentMethod(RECR_LN_ABM, nullptr); }),
            "This version of the model was not built with the lymph abm recruitment method (RECR_LN_ABM) available.");
  EXPECT_EQ(sim->getRecruitment(), prob);
}

namespace
{
// A test that records the calls of the step.
class RecordingTest : public TTest
{
public:
  explicit RecordingTest(std::vector<std::string>& log) : TTest(0.05, 4, 1, "RECORDING"), _log(&log) {}
  void evaluate(int, Stats&, double) override {}
  void update(int time, int index, Stats&) override
  {
    _log->push_back("update " + std::to_string(time) + " " + std::to_string(index));
  }
  OutcomeMethod getMethod() const override { return OUTCOME_NONE; }
  // The copy shares the log pointer, so a clone would write into the same log as its original.
  TTest* clone() const override { return new RecordingTest(*this); }

private:
  // Borrowed from the test, and must outlive every call of update().
  std::vector<std::string>* _log;
};
}  // namespace

TEST_F(TimestepTest, OutcomeMethodSelection)
{
  sim->setOutcomeMethod(0, OUTCOME_NONE, 0.05, 144, 6);
  EXPECT_EQ(sim->getTTest(0), nullptr);
  sim->setOutcomeMethod(0, OUTCOME_MTB, 0.05, 144, 6);
  TTest* mtb = sim->getTTest(0);
  ASSERT_NE(mtb, nullptr);
  EXPECT_EQ(mtb->getMethod(), OUTCOME_MTB);
  // Keeping the object matters because a new one would start without the samples gathered so far.
  sim->setOutcomeMethod(0, OUTCOME_MTB, 0.1, 288, 12);  // same method: settings only
  EXPECT_EQ(sim->getTTest(0), mtb);
  EXPECT_EQ(mtb->getAlpha(), 0.1);
  EXPECT_EQ(mtb->getTestPeriod(), 288);
  EXPECT_EQ(mtb->getSamplePeriod(), 12);

  EXPECT_EQ(errorOf([&] { sim->setOutcomeMethod(0, OutcomeMethod(5), 0.05, 144, 6); }), "Invalid outcome method: 5");
  EXPECT_EQ(sim->getTTest(0), mtb);
  // The valid slots are 0 and 1.
  EXPECT_EQ(errorOf([&] { sim->setOutcomeMethod(2, OUTCOME_AREA, 0.05, 144, 6); }),
            "YbSimulation::setOutcomeMethod, invalid outcome test index: 2");

  sim->setOutcomeMethod(1, OUTCOME_AREA, 0.05, 144, 6);
  ASSERT_NE(sim->getTTest(1), nullptr);
  EXPECT_EQ(sim->getTTest(1)->getMethod(), OUTCOME_AREA);
  // The clone gets outcome tests of its own, so sampling in one simulation cannot alter the
  // other's.
  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  ASSERT_NE(copy->getTTest(0), nullptr);
  EXPECT_NE(copy->getTTest(0), sim->getTTest(0));
  EXPECT_EQ(copy->getTTest(1)->getMethod(), OUTCOME_AREA);

  sim->setOutcomeMethod(0, OUTCOME_NONE, 0.05, 144, 6);
  EXPECT_EQ(sim->getTTest(0), nullptr);
}

TEST_F(TimestepTest, OutcomeTestsRunInSlotOrder)
{
  std::vector<std::string> log;
  // Slot 1 is filled before slot 0, so that the order of slots differs from the order of
  // installation. The first update finds slot 0 empty, skips it and logs "update 12 1"; the second
  // logs slot 0 and then slot 1.
  sim->setOutcomeMethod(1, new RecordingTest(log));
  sim->setTime(12);
  sim->updateT_Test();
  sim->setOutcomeMethod(0, new RecordingTest(log));
  sim->updateT_Test();
  sim->performT_Test();  // one sample or none: no verdict, no failure
  EXPECT_EQ(log, (std::vector<std::string>{"update 12 1", "update 12 0", "update 12 1"}));
}
