// Macrophage movement, the drugs inside it (consumption, decay, dispersal,
// the copy into the drug records' grids) and the small Moore-block queries.

#include "model/agent/mac.h"

#include "model/core/grid2d.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace
{
// The two volumes add up to the 1.285e-11 that updateIntracellularAndTotalGrids divides by, so a
// change to either must be made there too. In move they turn the O2 of a compartment into the
// share of a cell: 8 units outside give 4.85 inside.
constexpr double MAC_VOLUME = 4.85e-12;       // L
constexpr double COMPARTMENT_VOLUME = 8e-12;  // L

// A period is a divisor: 0 or less would make every step (or none) a move.
int checkedPeriod(int period, const char* name)
{
  if (period < 1)
  {
    std::ostringstream msg;
    msg << "Mac::move: " << name << " is " << period << ", it must be at least 1";
    throw std::runtime_error(msg.str());
  }
  return period;
}

// C / (C + K), 0 for 0 / 0 (no drug with a half-saturation of 0).
double saturation(double c, double k)
{
  const double d = c + k;
  return d == 0.0 ? 0.0 : c / d;
}
}  // namespace

// Steps between two moves, by current state. The polarised states take the active period once
// their scaling factor passes the age-transition threshold: with a threshold of 0.75, an M1 cell
// needs a pro factor above 0.75 and an M2 cell an anti factor below 0.25. The result is 0 or at
// least 1, since checkedPeriod throws on anything smaller.
int Mac::movementPeriod() const
{
  const Params& p = *ZereParam::getInstance();
  const double thr = p.MacPheno_Mac_thresholdAgeTransition;
  const int rest = p.Core_Mac_movementRest;
  const int act = p.Core_Mac_movementAct;
  switch (state)
  {
    case MAC_RESTING:
    case MAC_M0: return checkedPeriod(rest, "Core.Mac.movementRest");
    case MAC_INFECTED: return checkedPeriod(p.Core_Mac_movementInf, "Core.Mac.movementInf");
    case MAC_ACTIVE: return checkedPeriod(act, "Core.Mac.movementAct");
    case MAC_M1:
      return m1m2ScalingFactorPro > thr ? checkedPeriod(act, "Core.Mac.movementAct")
                                        : checkedPeriod(rest, "Core.Mac.movementRest");
    case MAC_M2:
      return m1m2ScalingFactorAnti < 1 - thr ? checkedPeriod(act, "Core.Mac.movementAct")
                                             : checkedPeriod(rest, "Core.Mac.movementRest");
    case MAC_M1M2:
      return (m1m2ScalingFactorPro > thr || m1m2ScalingFactorAnti < 1 - thr)
                 ? checkedPeriod(act, "Core.Mac.movementAct")
                 : checkedPeriod(rest, "Core.Mac.movementRest");
    default: return 0;  // chronically infected and dead cells stay
  }
}

void Mac::move(YbGrid& grid, int time)
{
  // Moves are counted from birth, so cells born at different times do not all move in the same
  // step: born at 7 with a period of 3, a cell tries at 10, 13 and 16. The test for 0 must stand
  // first, as it guards the division.
  const int period = movementPeriod();
  if (period == 0 || (time - birthTime) % period != 0)
    return;

  const Params& p = *ZereParam::getInstance();
  const Pos2D dest = moveAgent(grid, Sensed{true, true, false, true}, p.Core_Mac_movementBonusFactor);
  const double admission = grid.canMoveMac(dest);
  bool go;
  // Without drug delivery only an admission of exactly 1 lets the cell go, and no random number is
  // drawn. With it, 0.3 passes on a draw of 0.3 or less, and an admission of 0 is refused before
  // the draw. Reordering these tests would shift the random sequence of the run.
  if (!grid.getDDTSDynamics())
    go = admission == 1.0;
  else
    go = admission > 0.0 && admission >= g_Rand.getReal();
  if (!go)
    return;

  // The grid may still refuse (the admission value is a probability in
  // drug-delivery mode); the cell then keeps its slot and its position.
  if (moveTo(grid, dest, false))
    nutrients._O2 = grid.getNutrients(dest)._O2 / COMPARTMENT_VOLUME * MAC_VOLUME;
}

// Consumption by the active intracellular bacteria comes first, then exponential decay acts on
// what is left. Cells in states other than the two infected ones have decay only.
void Mac::consumeDrugs(double dt)
{
  const bool infected = state == MAC_INFECTED || state == MAC_CINFECTED;
  const double n = infected ? intMtb->getCount(MtbStateDef::MTB_ACTIVE) : 0.0;
  for (AntibioticConcentration* e : abxConcentrationList)
  {
    const AntibioticSimulationGrid& r = *e->getAbxgrid();
    double c = e->getConcentration();
    if (infected)
    {
      const double u = r.getConsumptionRate() * saturation(c, r.getConsumptionHalfSat()) * dt * n * r.getMW();
      // The cap keeps a long step from taking more than there is: with c at 2 and u at 3, the
      // result is 0 and not -1.
      c = c - std::min(c, u);
    }
    c = c * std::exp(-r.getDegRateConstInt() * dt);
    e->setConcentration(c);
  }
}

void Mac::disperseDrugs(YbGrid& grid, bool disperse)
{
  if (!disperse)
    return;
  const Pos2D& dim = grid.getRange();
  for (AntibioticConcentration* e : abxConcentrationList)
  {
    // Each of the block's compartments gets an equal share, 0.1 from a concentration of 0.9. The
    // shares add up to the whole only as long as the 9 agrees with MOORE_COUNT.
    const double q = e->getConcentration() / 9;
    AntibioticGrid& g = *e->getAbxgrid()->getCurrentGrid();
    for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
      g.addFreeConcentration(mooreNeighbour(dim, pos, k), q);
    // Emptying the cell's entry keeps a second call from adding the same drug to the grid again.
    e->setConcentration(0.0);
  }
}

double Mac::getExtMtbInMoore(const YbGrid& grid) const
{
  const Pos2D& dim = grid.getRange();
  double sum = 0.0;
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
    sum += grid.getExtMtb(mooreNeighbour(dim, pos, k))->getCount(MtbStateDef::MTB_ACTIVE);
  return sum;
}

// Picks one caseated compartment of the block at random, each equally likely, and reports how many
// there are in count. Both outputs are left untouched when the result is false.
bool Mac::returnCasCountMoore(const YbGrid& grid, Pos2D& where, int& count)
{
  const Pos2D& dim = grid.getRange();
  Pos2D found[GridSpec2D::MOORE_COUNT];
  int n = 0;
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const Pos2D q = mooreNeighbour(dim, pos, k);
    if (grid.isCaseated(q))
      found[n++] = q;
  }
  // Leaving here keeps the draw below from being asked for the empty range 0 to -1, and uses up no
  // random number.
  if (n == 0)
    return false;
  where = found[g_Rand.getInt(0, n - 1)];
  count = n;
  return true;
}

void Mac::printMtbLocations(YbGrid& grid)
{
  std::cout << "======================= Printing Mtb locations - intra =========================" << std::endl;
  grid.printLocation(static_cast<int>(grid.plainIndex(pos)), pos, *intMtb);
}

void Mac::updateIntracellularAndTotalGrids()
{
  for (AntibioticConcentration* e : abxConcentrationList)
  {
    AntibioticSimulationGrid& d = *e->getAbxgrid();
    const AntibioticGrid& g = *d.getCurrentGrid();
    const std::size_t i = g.plainIndex(pos);
    const double ci = e->getConcentration();
    const double cf = g.getFreeConcentration(pos);
    const double cc = g._casBnd_grid[i];
    d.getIntracellularGrid()[i] = ci;
    // Concentrations are turned into amounts by volume before they are added, because the cell and
    // its compartment differ in size. Dividing by the joint volume gives the mean: a concentration
    // of 1 in the cell alone contributes 4.85 / 12.85, about 0.38, to the total.
    double amount = MAC_VOLUME * ci + COMPARTMENT_VOLUME * cf + COMPARTMENT_VOLUME * cc;
    addEpithelialBound(amount, g, i, COMPARTMENT_VOLUME);
    d.getTotalGrid()[i] = amount / 1.285e-11;
  }
}
