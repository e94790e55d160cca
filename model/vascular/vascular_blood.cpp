/*
 * Advances the blood-side compartments of each drug by one time step and stores the results in the
 * drug's record. stepDrugBlood chooses a model of three, four or five state entries; the matching
 * updateBloodODE overload packs the values into the drug's state vector, takes one step through
 * stepBlood and unpacks them. The stepper, error vector, derivative objects and parameter arrays
 * are static and shared by all drugs, so drugs must be stepped one after another. With
 * ddtsDynamics on, updateIntMacConc then splits the stepped lung amount with the macrophages.
 */
#include "model/vascular/vascular.h"

#include "model/agentbase/modelswitches.h"
#include "model/core/odesolvers.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/vascular/bloodfunc.h"

#include <cmath>
#include <memory>

namespace
{
// The process-wide stepper of the blood models and the method it was built for.
std::unique_ptr<ODESolvers::Stepper>& sharedStepper()
{
  static std::unique_ptr<ODESolvers::Stepper> stepper;
  return stepper;
}
// Has a meaning only once a stepper exists: getStepper tests the pointer first, so the start value
// is never compared.
ODESolvers::ODEMethod g_stepperMethod = ODESolvers::ODEMethod(-1);

// The steppers' error estimate, sized for the five-entry state vectors (the
// embedded methods require one of the state's length).
std::valarray<double>& errorVector(std::size_t n)
{
  static std::valarray<double> yerr;
  if (yerr.size() != n)
    yerr.resize(n);
  return yerr;
}

void stepBlood(Vascular& vascular, ODESolvers::DerivativeFunc& f, std::valarray<double>& y, double dt,
               ODESolvers::ODEMethod method, double** params)
{
  ODESolvers::Stepper* stepper = vascular.getStepper(method, static_cast<int>(y.size()));
  double hio = dt;
  // The callers' dt is in seconds and the integration interval in hours: 30 s becomes 30 / 3600 =
  // 0.00833, so the rates must be per hour.
  stepper->step(y, f, 0.0, dt / 3600.0, hio, errorVector(y.size()), params);
}
}  // namespace

// Keeps one stepper until another method is asked for. The method alone decides on a rebuild; dim
// counts only in the call that builds.
ODESolvers::Stepper* Vascular::getStepper(ODESolvers::ODEMethod method, int dim)
{
  std::unique_ptr<ODESolvers::Stepper>& stepper = sharedStepper();
  if (!stepper || g_stepperMethod != method)
  {
    // Created before the old stepper is released, so if createStepper throws, the stored stepper
    // and g_stepperMethod still match.
    std::unique_ptr<ODESolvers::Stepper> fresh(ODESolvers::createStepper(method, static_cast<std::size_t>(dim)));
    stepper = std::move(fresh);
    g_stepperMethod = method;
  }
  return stepper.get();
}

BloodFunc* Vascular::getDerivFunc()
{
  static BloodFunc f;
  return &f;
}

BloodFuncZere* Vascular::getDerivFuncZere()
{
  static BloodFuncZere f;
  return &f;
}

BloodFuncTwoComp* Vascular::getDerivFuncTwoComp()
{
  static BloodFuncTwoComp f;
  return &f;
}

void Vascular::updateBloodODE(double& blood, double& abs1, double& periph, double kAbs, double q, double Vc, double Vp,
                              double CL, double MW, double dt, ODESolvers::ODEMethod method, std::valarray<double>& y)
{
  y[0] = abs1;
  y[1] = periph;
  // The model works on amounts, so the concentration is multiplied by MW and Vc here and divided
  // by both after the step; neither may be 0.
  y[2] = blood * MW * Vc;
  static double* params[5];
  // Parameters are passed by position as addresses of this call's own copies. They dangle after
  // the return, so the array is refilled on every call.
  params[0] = &kAbs, params[1] = &q, params[2] = &Vc, params[3] = &Vp, params[4] = &CL;
  stepBlood(*this, *getDerivFuncTwoComp(), y, dt, method, params);
  abs1 = y[0];
  periph = y[1];
  blood = y[2] / MW / Vc;
}

void Vascular::updateBloodODE(double& blood, double& abs1, double& abs2, double& periph, double kAbs, double q,
                              double Vc, double Vp, double CL, double MW, double dt, ODESolvers::ODEMethod method,
                              std::valarray<double>& y)
{
  y[0] = abs1;
  y[1] = abs2;
  y[2] = periph;
  y[3] = blood * MW * Vc;
  static double* params[5];
  params[0] = &kAbs, params[1] = &q, params[2] = &Vc, params[3] = &Vp, params[4] = &CL;
  stepBlood(*this, *getDerivFunc(), y, dt, method, params);
  abs1 = y[0];
  abs2 = y[1];
  periph = y[2];
  blood = y[3] / MW / Vc;
}

// Unlike blood, lung enters and leaves the state vector without conversion, because it is already
// held as an amount.
void Vascular::updateBloodODE(double& blood, double& abs1, double& abs2, double& periph, double& lung, double kAbs,
                              double q, double qZere, double Vc, double Vp, double VZere, double CL, double elimABS,
                              double permCoeff, double degRateConst, double MW, double dt, ODESolvers::ODEMethod method,
                              std::valarray<double>& y)
{
  y[0] = abs1;
  y[1] = abs2;
  y[2] = periph;
  y[3] = blood * MW * Vc;
  y[4] = lung;
  static double* params[10];
  params[0] = &kAbs, params[1] = &q, params[2] = &qZere, params[3] = &Vc, params[4] = &Vp;
  params[5] = &VZere, params[6] = &CL, params[7] = &elimABS, params[8] = &permCoeff, params[9] = &degRateConst;
  stepBlood(*this, *getDerivFuncZere(), y, dt, method, params);
  abs1 = y[0];
  abs2 = y[1];
  periph = y[2];
  blood = y[3] / MW / Vc;
  lung = y[4];
}

// Pools the drug of the lung and its macrophages, then divides it so that the inside concentration
// is cellUptake times the outside one.
void Vascular::updateIntMacConc(const YbGrid& grid, double& lung, double& intracellular, double cellUptake,
                                double degRateConstInt, double volDistZere, double dt)
{
  const double n = static_cast<double>(grid.getRange().x) * static_cast<double>(grid.getRange().y);
  const double macs = n * _PARAM(Core_Mac_initDensity);
  const double vl = _PARAM(DDTS_PK_zereVolume);
  // Scales the grid's macrophage count from the grid volume, n compartments of 8e-12 L, up to the
  // volume vl, then multiplies by 4.85e-12 L per macrophage. A density of 0.1 gives vmac =
  // 0.060625 * vl.
  const double vmac = macs * vl / (n * 8e-12) * 4.85e-12;
  // Total amount over effective volume. With vl = 1, vmac = 0.06, cellUptake = 10, an outside
  // concentration of 1.6 and nothing inside, c = 1.6 / 1.6 = 1; the inside then holds 10 * 0.06 =
  // 0.6 and the total stays 1.6.
  const double c = (lung / volDistZere * vl + intracellular * vmac) / (vmac * cellUptake + vl);
  lung = volDistZere * c;
  // Degradation acts on the macrophage share only, and after the split, so it cannot disturb the
  // balance above.
  intracellular = cellUptake * c * std::exp(-degRateConstInt * dt);
}

void Vascular::stepDrugBlood(const ModelSwitches& switches, YbGrid& grid, double dt, ODESolvers::ODEMethod method)
{
  for (AntibioticSimulationGrid* d : grid.getAntibioticSimulationGridList())
  {
    double blood = d->getBloodConcentration(), abs1 = d->getAbsComp1Concentration();
    double abs2 = d->getAbsComp2Concentration(), periph = d->getPerCompConcentration();
    if (switches.ddtsDynamics)
    {
      double lung = d->getZereCompConcentration(), intMac = d->getIntMacConcentration();
      updateBloodODE(blood, abs1, abs2, periph, lung, d->getDdts_kAbs(), d->getDdts_q(), d->getDdts_q_Zere(),
                     d->getDdts_volDistCentral(), d->getDdts_volDistPeriph(), d->getDdts_volDistZere(),
                     d->getDdts_clearance(), d->getDdts_elim_ABS(), d->getPermCoeff(), d->getDegRateConst(), d->getMW(),
                     dt, method, d->getInitvector());
      // Must follow the blood step, since it redistributes the lung amount which that step has
      // just produced.
      updateIntMacConc(grid, lung, intMac, d->getCellUptake(), d->getDegRateConstInt(), d->getDdts_volDistZere(), dt);
      d->setZereCompConcentration(lung);
      d->setIntMacConcentration(intMac);
    }
    else if (d->getName() == "INH" || d->getName() == "RIF")
      updateBloodODE(blood, abs1, abs2, periph, d->getKAbs(), d->getQ(), d->getVolDistCentral(), d->getVolDistPeriph(),
                     d->getClearance(), d->getMW(), dt, method, d->getInitvector());
    else
      updateBloodODE(blood, abs1, periph, d->getKAbs(), d->getQ(), d->getVolDistCentral(), d->getVolDistPeriph(),
                     d->getClearance(), d->getMW(), dt, method, d->getInitvector());
    d->setBloodConcentration(blood);
    d->setAbsComp1Concentration(abs1);
    // In the three-entry model abs2 was not passed on, so this stores the value read above
    // unchanged.
    d->setAbsComp2Concentration(abs2);
    d->setPerCompConcentration(periph);
  }
}
