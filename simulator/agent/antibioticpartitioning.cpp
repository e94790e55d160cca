// The split of a drug, compartment by compartment, between the free pool,
// caseum, epithelium and the compartment's macrophage: the algebraic
// equilibrium (steady state) or a few steps of the rate equations (dynamic).
// Only the current drug grid and the macrophages' drug amounts are written;
// the grid itself is only read, so a caller's grid copy shares every write.

#include "model/drugs/antibioticsimulationgrid.h"

#include "model/agent/mac.h"
#include "model/agent/zerefunc.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/gridantibioticpartitioningfunc.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace
{
constexpr double VC = 8e-12;     // compartment volume, L
constexpr double VM = 4.85e-12;  // macrophage volume, L

// The state, error and parameter storage of the dynamic step, shared by all
// drug records and sized once.
std::valarray<double>& partitionState()
{
  static std::valarray<double> y(0.0, 4);
  return y;
}
std::valarray<double>& partitionError()
{
  static std::valarray<double> e(0.0, 4);
  return e;
}

// A new free concentration enters with the same change on both sweep copies.
void setFree(AntibioticGrid& g, std::size_t j, double value)
{
  const double d = value - g._grid[j];
  g._u_grid[j] += d;
  g._v_grid[j] += d;
  g._grid[j] = value;
}

struct Compartment
{
  Pos2D p;
  std::size_t padded;
  std::size_t plain;
  int nKillings;
  AntibioticConcentration* mac;  // the macrophage's entry of this drug, or null
};

Compartment compartment(const YbGrid& grid, const AntibioticGrid& g, int x, int y, unsigned int drugIndex)
{
  Compartment c;
  c.p = Pos2D(x, y);
  c.padded = g.paddedIndex(c.p);
  c.plain = g.plainIndex(c.p);
  c.nKillings = grid.getNKillings(c.p);
  Mac* mac = grid.getMac(c.p);
  // A list shorter than the drug index fails the range check.
  c.mac = mac ? mac->getAbxConcentrationList().at(drugIndex) : nullptr;
  return c;
}
void steadyStateCaseum(AntibioticGrid& g, std::size_t plain, std::size_t padded, int nKillings,
                       AntibioticConcentration* mac, double caseumUnboundFraction, double cellUptake)
{
  const Params& par = *ZereParam::getInstance();
  double f = 1.0;
  if (nKillings > 0)
  {
    double r = static_cast<double>(par.Core_nrKillingsCaseation) / static_cast<double>(nKillings);
    if (r < 1.0)
      r = 1.0;
    const double s = 1 / r;
    f = 1 / (1 - s + s / caseumUnboundFraction);
  }
  const double k = mac ? cellUptake * VM / VC : 0.0;
  const double A = mac ? mac->getConcentration() * VM : 0.0;
  const double T = VC * g._grid[padded] + VC * g._casBnd_grid[plain] + A + VC * g._epithBnd_grid[plain];
  const double b = (1 - f) / f;
  const double a = T / (b + 1 + k);
  const double ab = b * a;
  const double ai = k * a;
  const double difference = std::fabs(a + ab + ai - T);
  // Written so that a result that is not a number fails the check too.
  if (!(difference <= 1e-6))
  {
    std::cout << std::setprecision(20) << "mgTotNew: " << a + ab + ai << std::endl
              << "mgTotOld: " << T << std::endl
              << "Difference: " << difference << std::endl;
    throw std::runtime_error("Difference between new and old total antibiotics is > 1e-6 - caseum binding");
  }
  setFree(g, padded, a / VC);
  g._casBnd_grid[plain] = ab / VC;
  g._epithBnd_grid[plain] = 0.0;
  if (mac)
    mac->setConcentration(ai / VM);
}

void steadyStateEpithelium(AntibioticGrid& g, std::size_t plain, std::size_t padded, double ka)
{
  const double T = g._epithBnd_grid[plain] + g._grid[padded];
  const double F = T / (ka + 1);
  const double E = ka * F;
  const double difference = std::fabs(F + E - T);
  if (!(difference <= 1e-6))
  {
    std::cout << std::setprecision(20) << "totalNew: " << F + E << std::endl
              << "totalOld: " << T << std::endl
              << "Difference: " << difference << std::endl;
    std::printf("totalOld: %a totalNew: %a\n", T, F + E);
    std::fflush(stdout);
    throw std::runtime_error("Difference between new and old total antibiotics is > 1e-6 - epithelium binding");
  }
  setFree(g, padded, F);
  g._epithBnd_grid[plain] = E;
}

void checkEpitheliumRates(const YbGrid& grid, const AntibioticSimulationGrid& drug)
{
  const double rate = drug.getEpitheliumBindingRateConst();
  const double ka = drug.getEpitheliumBindingKa();
  const Pos2D& dim = drug.getDim();
  // Binding to epithelium with no affinity has no unbinding rate: refuse it
  // before anything changes, where a compartment would bind.
  if (!(rate > 0 && ka <= 0))
    return;
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      const Pos2D p(x, y);
      if (!grid.getMac(p) && grid.getNKillings(p) == 0)
      {
        std::ostringstream msg;
        msg << "AntibioticSimulationGrid::partitionAntibioticDynamic: drug " << drug.getName()
            << " binds to epithelium (epitheliumBindingRateConst " << rate << ") with an epitheliumBindingKa of " << ka
            << ", which must be above 0";
        throw std::runtime_error(msg.str());
      }
    }
}

}  // namespace

ODESolvers::Stepper* AntibioticSimulationGrid::getStepper(ODESolvers::ODEMethod method, int dim)
{
  static StepperCache cache;
  return cache.get(method, dim > 0 ? static_cast<std::size_t>(dim) : 0u);
}

ODESolvers::DerivativeFunc* AntibioticSimulationGrid::getDerivFunc()
{
  static GridAntibioticPartitioningFunc f;
  return &f;
}

void AntibioticSimulationGrid::partitionAntibiotic(YbGrid& grid, unsigned int drugIndex, int nMolecularSteps,
                                                   ODESolvers::ODEMethod method)
{
  if (_partitionUsingSteadyState != 0)
    partitionAntibioticSteadyState(grid, drugIndex);
  else
    partitionAntibioticDynamic(grid, drugIndex, nMolecularSteps, method);
}

void AntibioticSimulationGrid::partitionAntibioticSteadyState(YbGrid& grid, unsigned int drugIndex)
{
  AntibioticGrid& g = *_currentGrid;
  for (int x = 0; x < _dim.x; ++x)
    for (int y = 0; y < _dim.y; ++y)
    {
      const Compartment c = compartment(grid, g, x, y, drugIndex);
      if (c.mac || c.nKillings != 0)
        steadyStateCaseum(g, c.plain, c.padded, c.nKillings, c.mac, _caseumUnboundFraction, _cellUptake);
      else
        steadyStateEpithelium(g, c.plain, c.padded, _epitheliumBindingKa);
    }
}

void AntibioticSimulationGrid::partitionAntibioticDynamic(YbGrid& grid, unsigned int drugIndex, int nMolecularSteps,
                                                          ODESolvers::ODEMethod method)
{
  const Params& par = *ZereParam::getInstance();
  checkEpitheliumRates(grid, *this);

  // Half of the diffusion step's molecular time, in ceil(n / 2) equal steps
  // (n / 2 steps of one molecular step each when n is even).
  const int steps = nMolecularSteps > 0 ? (nMolecularSteps + 1) / 2 : 0;
  const double dt = steps > 0 ? nMolecularSteps * par.Core_timestepMolecular / (2.0 * steps) : 0.0;

  double kfc = 0.0;
  double krc = 0.0;
  if (_caseumUnboundFraction != 1.0)
  {
    kfc = _caseumBindingRateConst;
    krc = _caseumUnboundFraction / (1 - _caseumUnboundFraction) * kfc;
  }

  AntibioticGrid& g = *_currentGrid;
  for (int x = 0; x < _dim.x; ++x)
    for (int y = 0; y < _dim.y; ++y)
    {
      const Compartment c = compartment(grid, g, x, y, drugIndex);
      const double caseumLevel =
          std::min(1.0, static_cast<double>(c.nKillings) / static_cast<double>(par.Core_nrKillingsCaseation));
      if (caseumLevel < 0)
      {
        std::cout << "caseumLevel" << caseumLevel << std::endl
                  << "nKillings" << c.nKillings << std::endl
                  << "_PARAM(Core_nrKillingsCaseation)" << par.Core_nrKillingsCaseation << std::endl;
        throw std::runtime_error(
            "nKillings is below 0 or above nrKillingsCaseation - (YbSimulation::partitionAntibioticsDynamic)");
      }
      const bool hasMac = c.mac != nullptr;
      const double kfe = !hasMac && c.nKillings == 0 ? _epitheliumBindingRateConst : 0.0;
      // Nothing binds, nothing unbinds (also where the affinity is 0).
      const double kre = kfe == 0.0 ? 0.0 : kfe / _epitheliumBindingKa;
      const double u = hasMac ? _cellUptake : 0.0;
      const double kout = _cellularKout;
      const double kin = u * kout;
      for (int i = 0; i < steps; ++i)
        updateAntibioticPartitioningODEs(c.mac, c.p, hasMac, method, caseumLevel, kfc, krc, kfe, kre, kin, kout, dt);
    }
}

void AntibioticSimulationGrid::updateAntibioticPartitioningODEs(AntibioticConcentration* macAbxConc, const Pos2D& p,
                                                                bool hasMac, ODESolvers::ODEMethod method,
                                                                double caseumLevel, double kfc, double krc, double kfe,
                                                                double kre, double kin, double kout, double dt)
{
  AntibioticGrid& g = *_currentGrid;
  const std::size_t padded = g.paddedIndex(p);
  const std::size_t plain = g.plainIndex(p);

  std::valarray<double>& y = partitionState();
  y[0] = g._grid[padded];
  y[1] = g._casBnd_grid[plain];
  y[2] = g._epithBnd_grid[plain];
  y[3] = hasMac ? macAbxConc->getConcentration() * VM : 0.0;

  ODESolvers::Stepper* stepper = getStepper(method, 4);
  ODESolvers::DerivativeFunc* f = getDerivFunc();
  double* params[GridAntibioticPartitioningFunc::PARAM_COUNT] = {&caseumLevel, &kfc, &krc, &kfe, &kre, &kin, &kout};
  double h = dt;
  stepper->step(y, *f, 0.0, dt, h, partitionError(), params);

  bool valid = true;
  for (int i = 0; i < 4; ++i)
    valid = valid && y[i] >= 0;  // false for a number that is not one
  if (!valid)
  {
    std::cout << "======================================" << std::endl;
    for (int i = 0; i < 4; ++i)
      std::cout << "inputVector[" << i << "]: " << y[i] << std::endl;
    std::cout << "===================" << std::endl
              << "caseumLevel: " << caseumLevel << std::endl
              << "kfc: " << kfc << std::endl
              << "krc: " << krc << std::endl
              << "kfe: " << kfe << std::endl
              << "kre: " << kre << std::endl
              << "kin: " << kin << std::endl
              << "kout: " << kout << std::endl;
    throw std::runtime_error("Negative or NaN drugs -- YbSimulation::partitionAntibioticsDynamic");
  }
  setFree(g, padded, y[0]);
  g._casBnd_grid[plain] = y[1];
  g._epithBnd_grid[plain] = y[2];
  if (hasMac)
    macAbxConc->setConcentration(y[3] / VM);
}
