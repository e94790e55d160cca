/*
 * Checks the configured time steps against the limits of the chosen diffusion method, and installs
 * the replaceable parts the simulation owns: the diffusion solver, the recruitment strategy and
 * two outcome tests. A setter given a method that is already in place keeps the existing object;
 * otherwise the replacement is built first and the old object deleted afterwards, so a failed
 * construction leaves the model as it was. The solver has to be installed before the time steps
 * are checked, because its method scales the limits. The outcome tests work on the shared
 * statistics, and an empty test slot is skipped.
 */
#include "model/engine/ybsimulation.h"

#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/diffusion/ybdiffusionfft.h"
#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/areatest.h"
#include "model/engine/mtbtest.h"
#include "model/engine/ttest.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/recruitment/recruitmentlnode.h"
#include "model/recruitment/recruitmentprob.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
const double AGENT_TIMESTEP = 600.0;  // seconds
const char* const REDEFINE = "*** ERROR: --Redefine the timesteps in the parameter file";

// The comparison has no tolerance: 600 / 30 gives 20 and passes, 600 / 7 gives about 85.7 and
// fails.
bool whole(double x)
{
  double integral;
  return std::modf(x, &integral) == 0.0;
}

// The warning on standard error, then the one refusal of every limit check.
[[noreturn]] void refuse(const char* warning)
{
  std::cerr << warning << std::endl;
  throw std::runtime_error(REDEFINE);
}

// Numerator of the diffusion limits in timestepSync, so a larger factor permits a longer step. A
// method that is neither listed nor an FFT one falls out of the switch and throws.
double accuracyFactor(DiffusionMethod method)
{
  switch (method)
  {
    case DIFF_REC_EQ_SWAP: return 0.5;
    case DIFF_ADE_SWAP: return 2.0;
    default:
      if (isFFTMethod(method))
        return 10000.0;
  }
  throw std::runtime_error("Invalid Diffusion Method - Checking Timesteps");
}

// Time steps that do not divide each other evenly: every such line, then one error.
void checkNesting(double dtDiff, double dtMol)
{
  std::ostringstream lines;
  if (!whole(AGENT_TIMESTEP / dtDiff))
    lines << "Diffusion time step of " << dtDiff << " seconds must be able to sync with (evenly divide into) the "
          << AGENT_TIMESTEP << " seconds agent time step.\n";
  if (!whole(AGENT_TIMESTEP / dtMol))
    lines << "Molecular time step of " << dtMol << " seconds must be able to sync with (evenly divide into) the "
          << AGENT_TIMESTEP << " seconds agent time step.\n";
  // Not implied by the two checks above: steps of 60 and 40 seconds both divide 600, yet 60 / 40
  // is 1.5 and is refused.
  if (!whole(dtDiff / dtMol))
    lines << "Molecular time step of " << dtMol << " seconds must be able to sync with (evenly divide into)"
          << " the diffusion time step of " << dtDiff << " seconds.\n";
  if (!lines.str().empty())
    throw std::runtime_error("\nUnsupported Time Steps:\n" + lines.str() +
                             "Redefine the timesteps in the parameter file.");
}

// The share of a compartment a source exchanges in half a sub-step.
double permeabilityShare(double dtDiff, double permeability)
{
  // The constants multiply out to 1000 * dtDiff * permeability, so at a step of 30 seconds the
  // share reaches the refused value of 1 at a permeability of about 3.3e-5.
  return 0.5 * dtDiff * (permeability * 1.6e-05) / 1000.0 / 8e-12;
}
}  // namespace

// Throws at the first limit that is broken and changes nothing in the model. The drug records must
// already be in the current grid, or their limits are not taken into account.
void YbSimulation::timestepSync()
{
  const double dtDiff = _PARAM(Core_timestepDiffusion);
  const double dtMol = _PARAM(Core_timestepMolecular);
  // Written as a negated comparison so that NaN is refused along with zero and negative steps,
  // before either value is used as a divisor.
  if (!(dtDiff > 0.0) || !(dtMol > 0.0))
  {
    std::ostringstream msg;
    msg << "YbSimulation::timestepSync, " << (dtDiff > 0.0 ? "Core.timestepMolecular" : "Core.timestepDiffusion")
        << " must be greater than 0, not " << (dtDiff > 0.0 ? dtMol : dtDiff);
    throw std::runtime_error(msg.str());
  }
  checkNesting(dtDiff, dtMol);

  const double factor = accuracyFactor(_pDiffusion->getMethod());
  // k is 500,000, and a limit is factor / (diffusivity * k). For a diffusivity of 1e-8 that gives
  // 100 seconds with DIFF_REC_EQ_SWAP (factor 0.5) and 400 seconds with DIFF_ADE_SWAP (factor 2).
  const double k = 2.0 / (0.002 * 0.002);
  // The tiny start value keeps the division for limitDrug defined when there are no drug records;
  // the limit is then so large that the drug check passes.
  double maxD = 1e-50;
  double maxP = 0.0;
  const std::vector<AntibioticSimulationGrid*>& drugs = getCurrentGrid().getAntibioticSimulationGridList();
  for (const AntibioticSimulationGrid* drug : drugs)
  {
    // The largest diffusivity gives the shortest permitted step, so checking the maximum covers
    // the other drugs too.
    maxD = std::max(maxD, drug->getDiffusivity());
    maxP = std::max(maxP, drug->getVascularPermeability());
  }
  const double limitTNF = factor / (_PARAM(Core_diffusivityTNF) * k);
  const double limitDrug = factor / (maxD * k);
  const double limitO2 = factor / (k * _PARAM(Fba_O2_diffusivityO2));

  // A step equal to the limit is refused as well, here and in the drug and oxygen checks.
  if (dtDiff >= limitTNF)
    refuse("\nWarning:\n--The diffusion time step is higher than its approximate accuracy limit\n");
  if (!drugs.empty() || _switches.ddtsDynamics)
  {
    if (dtDiff >= limitDrug)
      refuse("\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for diffusing "
             "drugs\n");
    if (permeabilityShare(dtDiff, maxP) >= 1.0)
      refuse("\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for drug "
             "permeability\n");
  }
  if (_switches.useFba)
  {
    if (dtDiff >= limitO2)
      refuse("\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for diffusing "
             "oxygen\n");
    if (permeabilityShare(dtDiff, _PARAM(Fba_O2_vascularPermeabilityO2)) >= 1.0)
      refuse("\nWarning:\n--The diffusion time step is larger than its approximate accuracy limit for oxygen "
             "permeability\n");
  }
  // Both bounds are themselves accepted: a molecular step of exactly 30 seconds passes, and so
  // does one equal to the diffusion step.
  if (dtMol > 30.0 || dtMol > dtDiff)
    refuse("\nUnsupported Molecular Time Step:\n--The solution is unstable at time steps greater than 30s\n--The "
           "molecular time step must be smaller than the diffusion time step\n");
}

// Asking for the current method returns early and keeps the solver object. An invalid method
// throws before the old solver is deleted.
void YbSimulation::setDiffusionMethod(DiffusionMethod method)
{
  if (_pDiffusion && _pDiffusion->getMethod() == method)
    return;
  std::unique_ptr<YbDiffusion> solver;
  switch (method)
  {
    case DIFF_REC_EQ_SWAP: solver.reset(new YbDiffusionFTCS_Swap()); break;
    case DIFF_ADE_SWAP:
      if (_PARAM(Core_timestepDiffusion) > adeWarningTimestep())
        std::cerr << "*** WARNING: This diffusion method is inaccurate for timesteps greater than 30 seconds"
                  << std::endl;
      solver.reset(new YbDiffusionADE_Swap());
      break;
    default:
      if (!isFFTMethod(method))
      {
        std::ostringstream msg;
        msg << "Invalid diffusion method: " << static_cast<int>(method);
        throw std::runtime_error(msg.str());
      }
      // The FFT solver is built for the grid's dimensions, unlike the two swap solvers, which take
      // no arguments.
      solver.reset(new YbDiffusionFFT(getCurrentGrid().getRange(), method));
  }
  delete _pDiffusion;
  _pDiffusion = solver.release();
  // Long steps are merely reported here; timestepSync is what refuses them.
  if (method == DIFF_REC_EQ_SWAP && _PARAM(Core_timestepDiffusion) > 12.0)
    std::cerr << "*** WARNING: This diffusion method is unstable for timesteps greater than 12 seconds" << std::endl;
}

// The unnamed parameters are ignored. RECR_LN_ABM is refused before the current strategy is looked
// at.
void YbSimulation::setRecruitmentMethod(RecruitmentMethod method, SubmodelOptions*, int, bool)
{
  std::ostringstream msg;
  if (method == RECR_LN_ABM)
  {
    msg << "This version of the model was not built with the lymph abm recruitment method (" << method
        << ") available.";
    throw std::runtime_error(msg.str());
  }
  if (_pRecruitment && _pRecruitment->getMethod() == method)
    return;
  if (method == RECR_PROB)
  {
    std::unique_ptr<RecruitmentBase> strategy(new RecruitmentProb());
    delete _pRecruitment;
    _pRecruitment = strategy.release();
    return;
  }
  if (method == RECR_LN_ODE)
  {
    std::unique_ptr<RecruitmentBase> strategy(new RecruitmentLnODE());
    delete _pRecruitment;
    _pRecruitment = strategy.release();
    return;
  }
  msg << "Invalid recruitment method: " << method;
  throw std::runtime_error(msg.str());
}

namespace
{
void checkTestIndex(int index)
{
  if (index != 0 && index != 1)
    throw std::runtime_error("YbSimulation::setOutcomeMethod, invalid outcome test index: " + std::to_string(index));
}
}  // namespace

void YbSimulation::setOutcomeMethod(int index, OutcomeMethod method, double alpha, int testPeriod, int samplePeriod)
{
  checkTestIndex(index);
  // A reference to the array element, so the assignment at the end replaces the stored pointer
  // itself.
  TTest*& slot = _pTTest[index];
  if (slot && slot->getMethod() == method)
  {
    // The same method keeps its test object and just takes the new settings, rather than starting
    // again with a fresh test.
    slot->setAlpha(alpha);
    slot->setTestPeriod(testPeriod);
    slot->setSamplePeriod(samplePeriod);
    return;
  }
  std::unique_ptr<TTest> test;
  switch (method)
  {
    case OUTCOME_AREA: test.reset(new AreaTest(alpha, testPeriod, samplePeriod)); break;
    case OUTCOME_MTB: test.reset(new MtbTest(alpha, testPeriod, samplePeriod)); break;
    // Leaves test null, so the old test is deleted and the slot becomes empty, which turns this
    // outcome off.
    case OUTCOME_NONE: break;
    default: throw std::runtime_error("Invalid outcome method: " + std::to_string(static_cast<int>(method)));
  }
  delete slot;
  slot = test.release();
}

// Takes ownership of test at once, so it is freed if the index is refused. A null test empties the
// slot.
void YbSimulation::setOutcomeMethod(int index, TTest* test)
{
  std::unique_ptr<TTest> owned(test);
  checkTestIndex(index);
  // Passing the test already stored must not delete it, or the slot would be left pointing at a
  // freed object.
  if (_pTTest[index] != test)
    delete _pTTest[index];
  _pTTest[index] = owned.release();
}

void YbSimulation::updateT_Test()
{
  for (int i = 0; i < 2; ++i)
    if (_pTTest[i])
      _pTTest[i]->update(_time, i, _stats);
}

// The slot index goes along with the shared statistics, as in updateT_Test, so that the two tests
// can be told apart.
void YbSimulation::performT_Test()
{
  for (int i = 0; i < 2; ++i)
    if (_pTTest[i])
      _pTTest[i]->perform(i, _stats);
}
