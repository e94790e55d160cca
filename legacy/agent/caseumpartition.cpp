#include "model/agent/caseumpartition.h"

#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace
{
// The volumes that turn a concentration into an amount.
constexpr double VC = 8e-12;     // compartment
constexpr double VM = 4.85e-12;  // macrophage
constexpr double TOLERANCE = 1e-20;

void checkAmount(double before, double after)
{
  if (!(std::fabs(after - before) <= TOLERANCE))
    throw std::runtime_error("Difference between new and old total antibiotics is > 1e-20 - caseum binding");
}

double caseationDegree(int nKillings)
{
  return std::min(1.0, static_cast<double>(nKillings) / static_cast<double>(_PARAM(Core_nrKillingsCaseation)));
}

// One drug of one compartment: its grid, indexes and macrophage entry.
struct Pools
{
  AntibioticGrid& g;
  std::size_t padded;
  std::size_t plain;
  AntibioticConcentration* mac;  // null without a macrophage

  double free() const { return g._grid[padded]; }
  double& bound() const { return g._casBnd_grid[plain]; }
  void setFree(double c) const
  {
    const double d = c - g._grid[padded];
    g._u_grid[padded] += d;
    g._v_grid[padded] += d;
    g._grid[padded] = c;
  }
};

// Calls part(pools, drug) for every drug of every compartment, in the order
// of both partitions.
template <class Part>
void forEachPool(YbGrid& grid, Part&& part)
{
  const std::vector<AntibioticSimulationGrid*>& drugs = grid.getAntibioticSimulationGridList();
  const Pos2D& dim = grid.getRange();
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      const Pos2D p(x, y);
      Mac* mac = grid.getMac(p);
      const int n = grid.getNKillings(p);
      for (std::size_t i = 0; i < drugs.size(); ++i)
      {
        AntibioticGrid& g = *drugs[i]->getCurrentGrid();
        const Pools pools{g, g.paddedIndex(p), g.plainIndex(p), mac ? mac->getAbxConcentrationList().at(i) : nullptr};
        part(pools, *drugs[i], n);
      }
    }
}
}  // namespace

void partitionAntibioticsSteadyState(YbGrid& grid)
{
  forEachPool(grid,
              [](const Pools& c, const AntibioticSimulationGrid& drug, int n)
              {
    double l = 1.0;
    if (n >= 1)
    {
      const double f = caseationDegree(n);
      l = 1 / (1 - f + f / drug.getCaseumUnboundFraction());
    }
    const double C = c.free();
    const double B = c.bound();
    const double Mm = c.mac ? c.mac->getConcentration() * VM : 0.0;
    const double T = C * VC + B * VC + Mm;
    const double A = c.mac ? drug.getCellUptake() * VM / VC : 0.0;
    // With nothing unbound (an unbound fraction of 0 in caseum) the share
    // (1 - l) / l is infinite: everything is bound.
    double F = 0.0;
    double Fb = T;
    if (l != 0.0)
    {
      F = T / ((1 - l) / l + 1 + A);
      Fb = F * (1 - l) / l;
    }
    checkAmount(T, F + Fb + A * F);
    c.setFree(F / VC);
    c.bound() = Fb / VC;
    if (c.mac)
      c.mac->setConcentration(A * F / VM);
  });
}

void partitionAntibioticsDynamic(YbGrid& grid, double dt)
{
  forEachPool(grid,
              [dt](const Pools& c, const AntibioticSimulationGrid& drug, int n)
              {
    const double U = c.mac ? drug.getCellUptake() : 0.0;
    const double Mm = c.mac ? c.mac->getConcentration() * VM : 0.0;
    const double C = c.free();
    const double B = c.bound();
    const double Ceq = (C * VC + Mm) / (U * VM + VC);
    if (c.mac)
      c.mac->setConcentration(U * Ceq);
    const double f = caseationDegree(n);
    const double dB = dt * (drug.getCaseumBindingRateConst() * f * Ceq - drug.getCaseumUnbindingRateConst() * B);
    const double Cnew = Ceq - dB;
    const double Bnew = B + dB;
    c.setFree(Cnew);
    c.bound() = Bnew;
    checkAmount(B * VC + Mm + C * VC, Cnew * VC + Bnew * VC + (U * Ceq) * VM);
  });
}
