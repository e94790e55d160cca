// Drug release from a delivery particle: surface erosion, diffusion through
// the shells, bulk erosion, the three entry points and the four deposits.
#include "model/agent/delivery.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/params/zereparam.h"

#include <cmath>
#include <stdexcept>

namespace
{
// Computes how much of each drug leaves a particle in one interval and adds it to the
// surroundings. The three secrete entry points pick the kinetics by _releaseType. Surface erosion
// walks a drug list, advances each entry's load and clock and deposits each mass at once.
// Diffusion and bulk erosion work on the shells and leave their masses in _released, which
// depositReleased then hands to the deposit of the destination. prepareRelease has to run before
// them, since it sizes and zeroes _released.
const double SPHERE = 4.188790204;   // 4 pi / 3
const double COMPARTMENT_L = 8e-12;  // fluid of a grid compartment
const double MAC_L = 4.85e-12;       // a macrophage
const double COMPARTMENT_UM3 = 8000.0;
const double UM3_L = 1e-15;
}  // namespace

// --- Entry points ------------------------------------------------------------------

void Delivery::secrete(YbGrid&, const StepSwitches&, double dt)
{
  switch (_releaseType)
  {
    // surfaceErosion deposits as it goes and leaves _released at zero, so this case returns
    // instead of going on to depositReleased.
    case 1:
      if (prepareRelease())
        surfaceErosion(dt, *(*_pCurrentDeliveryIntervalAbxConcList)[0], &Delivery::setNewExtAbx);
      return;
    case 2:
      if (!prepareRelease())
        return;
      releaseDiffControl(dt, DIFFUSIVITY_MATRIX, LOCATION_GRID, _noOutside, _released);
      break;
    case 3:
      if (!prepareRelease())
        return;
      releaseBulkErosControl(dt, DIFFUSIVITY_BULK, LOCATION_GRID, _noOutside, _released);
      break;
    default: throw std::runtime_error("Invalid Delivery Release Type - Secrete Ext");
  }
  // Bulk erosion may have emptied these entries by now. That does no harm: the deposit takes only
  // the drug record from an entry, and the mass comes from _released.
  depositReleased(*(*_pCurrentDeliveryIntervalAbxConcList)[0], &Delivery::setNewExtAbx);
}

// For the shell kinetics macDrugs has two parts: it gives the concentration outside the outermost
// shell and then receives the released mass. It must follow the drug order of the shells, because
// both uses index it by drug.
void Delivery::secreteIntoMac(double dtSurf, double dtDiff, std::vector<AntibioticConcentration*>& macDrugs)
{
  switch (_releaseType)
  {
    case 1:
      if (prepareRelease())
        surfaceErosion(dtSurf, macDrugs, &Delivery::setNewIntAbx);
      return;
    case 2:
      if (!prepareRelease())
        return;
      releaseDiffControl(dtDiff, DIFFUSIVITY_INTRACELLULAR, LOCATION_MAC, macDrugs, _released);
      break;
    case 3:
      if (!prepareRelease())
        return;
      releaseBulkErosControl(dtDiff, DIFFUSIVITY_BULK, LOCATION_MAC, macDrugs, _released);
      break;
    default: throw std::runtime_error("Invalid Delivery Release Type - Secrete Into Mac");
  }
  depositReleased(macDrugs, &Delivery::setNewIntAbx);
}

void Delivery::secreteIntoZere(double dtSurf, double dtDiff)
{
  // Location and deposit are chosen from the same test, so the compartment whose concentration
  // drives the diffusion is also the one that gains the mass.
  const bool external = _state == DELIVERY_EXT;
  const DeliveryLocation location = external ? LOCATION_ZERE : LOCATION_ZERE_MAC;
  void (Delivery::*deposit)(AntibioticConcentration&, double) =
      external ? &Delivery::setNewZereCompAbx : &Delivery::setNewIntMacCompAbx;
  switch (_releaseType)
  {
    case 1:
      if (prepareRelease())
        surfaceErosion(dtSurf, *(*_pCurrentDeliveryIntervalAbxConcList)[0], deposit);
      return;
    case 2:
      if (!prepareRelease())
        return;
      releaseDiffControl(dtDiff, DIFFUSIVITY_MATRIX, location, _noOutside, _released);
      break;
    case 3:
      if (!prepareRelease())
        return;
      releaseBulkErosControl(dtDiff, DIFFUSIVITY_BULK, location, _noOutside, _released);
      break;
    default: throw std::runtime_error("Invalid Delivery Release Type - Secrete Into Zere");
  }
  depositReleased(*(*_pCurrentDeliveryIntervalAbxConcList)[0], deposit);
}

// The zeroing matters for bulk erosion, which returns without writing _released once the particle
// is degraded; masses of an earlier call would otherwise be deposited again.
bool Delivery::prepareRelease()
{
  const DeliveryIntervalAbxConcList& shells = *_pCurrentDeliveryIntervalAbxConcList;
  if (shells.empty())
    return false;
  const std::size_t drugs = shells[0]->size();
  if (_released.size() != drugs)
    _released.resize(drugs);
  _released = 0.0;
  return true;
}

void Delivery::depositReleased(const AbxConcList& entries, void (Delivery::*deposit)(AntibioticConcentration&, double))
{
  // A mass may be negative, when drug diffused into the particle; the deposit then lowers the
  // concentration outside by the same amount.
  for (std::size_t j = 0; j < _released.size(); ++j)
    (this->*deposit)(*entries.at(j), _released[j]);
}

// --- Surface erosion ---------------------------------------------------------------

void Delivery::surfaceErosion(double dt, AbxConcList& list, void (Delivery::*deposit)(AntibioticConcentration&, double))
{
  double releasedTotal = 0.0;
  for (AntibioticConcentration* entry : list)
  {
    const double load = entry->getAbxgrid()->getInitialLoadMass();
    // Skips a drug that was never loaded or is down to 1e-5 of its load; its clock then stands
    // still. The negated form also skips a NaN load.
    if (!(load > 0.0 && entry->getCurrentLoadMass() > 1e-5 * load))
      continue;
    double current = entry->getCurrentLoadMass();
    double clock = entry->getReleaseTime();
    const double m = releaseSurfErosControl(dt, load, current, clock, releasedTotal);
    entry->setCurrentLoadMass(current);
    entry->setReleaseTime(clock);
    (this->*deposit)(*entry, m);
  }
}

double Delivery::releaseSurfErosControl(double dt, double loadMass, double& currentLoadMass, double& releaseTime,
                                        double& releasedTotal)
{
  const double t = releaseTime;
  // A negative clock is the wait before release: starting at -1200 with dt 600, two calls release
  // nothing and the third starts eroding at 0.
  if (t < 0.0)
  {
    releaseTime += dt;
    return 0.0;
  }
  const Params& p = *ZereParam::getInstance();
  const double r = 0.5 * _size;
  const double k = p.DDTS_Surf_degRate;
  const double lag = p.DDTS_Surf_lagTime;
  const double rho = loadMass / (SPHERE * r * r * r);
  // The radius shrinks linearly in time, by k / rho per unit, so it reaches 0 at rho * r / k.
  const double eroded = rho * r / k;  // when the whole sphere is gone
  // The remaining fraction: 0 once fully eroded (the cube would turn
  // negative and release more than was loaded).
  const auto f = [&](double s)
  {
    if (s >= eroded)
      return 0.0;
    const double left = 1.0 - k * s / (rho * r);
    return left * left * left;
  };
  double m = 0.0;
  if (t < eroded + lag)
  {
    // The loss is the difference of two remaining fractions, so successive steps add up to the
    // load and no more. With eroded = 1000 and dt = 100, the step from 0 releases 1 - 0.9^3 =
    // 0.271 of the load, and the one from 900 the last 0.001.
    m = loadMass * (f(t) - f(t + dt));
    currentLoadMass -= m;
    releasedTotal += m;
    releaseTime += dt;
  }
  _currSize = 2.0 * (r - (k / rho) * t);
  return m;
}

// --- Diffusion through the shells ----------------------------------------------------

double Delivery::outsideConcentration(DeliveryLocation location, const AntibioticSimulationGrid& record,
                                      const std::vector<AntibioticConcentration*>& outside, std::size_t j) const
{
  switch (location)
  {
    // Each case converts to mass per um^3, the unit of the shells. Here 8e-12 / 8000 = 1e-15, the
    // same factor as UM3_L.
    case LOCATION_GRID: return COMPARTMENT_L * record.getCurrentGrid()->getFreeConcentration(pos) / COMPARTMENT_UM3;
    case LOCATION_MAC: return UM3_L * outside.at(j)->getConcentration();
    // Dividing by the distribution volume mirrors setNewZereCompAbx, which multiplies by it.
    case LOCATION_ZERE: return UM3_L * record.getZereCompConcentration() / record.getDdts_volDistZere();
    case LOCATION_ZERE_MAC: return UM3_L * record.getIntMacConcentration();
  }
  throw std::runtime_error("Invalid location flag - Release Diff Control");
}

double Delivery::shellDiffusivity(DeliveryDiffusivity diffusivity, const AntibioticSimulationGrid& record)
{
  switch (diffusivity)
  {
    case DIFFUSIVITY_MATRIX: return record.getDdts_diff_diffusivity();
    case DIFFUSIVITY_INTRACELLULAR: return record.getDdts_diff_intDiffusivity();
    case DIFFUSIVITY_BULK: return record.getDdts_bulk_diffusivity();
  }
  throw std::runtime_error("Invalid diffusivity flag - Release Diff Control");
}

// Explicit step: every new value is computed from the current list alone and written to the next
// one, so the shell order does not affect the result. Without shells released is left as it was.
void Delivery::releaseDiffControl(double dt, DeliveryDiffusivity diffusivity, DeliveryLocation location,
                                  std::vector<AntibioticConcentration*>& outside, std::valarray<double>& released)
{
  const DeliveryIntervalAbxConcList& cur = *_pCurrentDeliveryIntervalAbxConcList;
  const DeliveryIntervalAbxConcList& next = *_pNextDeliveryIntervalAbxConcList;
  const int N = static_cast<int>(next.size());
  const std::size_t J = N > 0 ? next[0]->size() : 0;
  if (_before.size() != J)
  {
    _before.resize(J);
    _after.resize(J);
  }
  _before = 0.0;
  _after = 0.0;
  const double dr = _gridSize;
  const double dr3 = dr * dr * dr;

  for (int i = 1; i <= N; ++i)
  {
    const AbxConcList& shell = *cur.at(i - 1);
    for (std::size_t j = 0; j < J; ++j)
    {
      const AntibioticConcentration& entry = *shell.at(j);
      const AntibioticSimulationGrid& record = *entry.getAbxgrid();
      const double cOut = outsideConcentration(location, record, outside, j);
      double D = shellDiffusivity(diffusivity, record);
      // As the matrix degrades the drug moves faster: a status of 0.5 doubles D.
      if (_releaseType == 3)
        D /= _degStatus;
      const double c = entry.getConcentration();
      const double dOuter = (i < N ? cur.at(i)->at(j)->getConcentration() : cOut) - c;
      // The innermost shell has no inner neighbour, hence no flux through the centre.
      const double dInner = i >= 2 ? c - cur.at(i - 2)->at(j)->getConcentration() : 0.0;
      const double V = shellVolume(i);
      _before[j] += c * V;
      // With a = dt * D / dr^2, shell 2 gains 1.25 a dOuter - 0.75 a dInner. From shell 2 outwards
      // c keeps the weight 1 - 2a, so a above 0.5 makes it negative and the step can oscillate; dt
      // and the shell thickness must be chosen together.
      const double cNew = c + dt * D / (i * dr3) * ((i + 0.5) * dr * dOuter - (i - 0.5) * dr * dInner);
      next.at(i - 1)->at(j)->setConcentration(cNew);
      _after[j] += cNew * V;
      // Overwritten for each shell; the value of the last one counts, the mass of the whole sphere
      // before the step less that after it.
      released[j] = _before[j] - _after[j];
    }
  }
  std::swap(_pCurrentDeliveryIntervalAbxConcList, _pNextDeliveryIntervalAbxConcList);
}

// --- Bulk erosion --------------------------------------------------------------------

void Delivery::releaseBulkErosControl(double dt, DeliveryDiffusivity diffusivity, DeliveryLocation location,
                                      std::vector<AntibioticConcentration*>& outside, std::valarray<double>& released)
{
  const Params& p = *ZereParam::getInstance();
  // A degraded particle has already given up everything: it neither releases
  // nor takes up drug (its emptied shells would draw it in from outside).
  if (p.DDTS_degCutOff > _degStatus)
    return;
  // Diffusion comes first, so it uses the status from before this interval's decay.
  releaseDiffControl(dt, diffusivity, location, outside, released);
  const bool inside = location == LOCATION_MAC || location == LOCATION_ZERE_MAC;
  const double rate = inside ? p.DDTS_Bulk_intDegRate : p.DDTS_Bulk_extDegRate;
  _degStatus *= std::exp(-rate * dt);
  if (!(p.DDTS_degCutOff > _degStatus))
    return;
  // Degraded: everything left goes at once, and only once (the shells are
  // emptied, so a later call before the particle is marked dead adds nothing).
  DeliveryIntervalAbxConcList& shells = *_pCurrentDeliveryIntervalAbxConcList;
  // The lists were swapped by the diffusion step, so massRemain sees the new concentrations and
  // the mass that has just left is not counted twice.
  for (std::size_t j = 0; j < released.size(); ++j)
    released[j] += massRemain(j);
  for (AbxConcList* shell : shells)
    for (AntibioticConcentration* entry : *shell)
      entry->setConcentration(0.0);
}

// --- Deposits --------------------------------------------------------------------------

void Delivery::setNewExtAbx(AntibioticConcentration& entry, double m)
{
  AntibioticGrid& grid = *entry.getAbxgrid()->getCurrentGrid();
  const double c = grid.getFreeConcentration(pos);
  // Goes through the mass in the compartment: 8e-12 mg raises the concentration by 1 mg/L.
  grid.setFreeConcentration(pos, (c * COMPARTMENT_L + m) / COMPARTMENT_L);
}

void Delivery::setNewIntAbx(AntibioticConcentration& entry, double m)
{
  entry.setConcentration((entry.getConcentration() * MAC_L + m) / MAC_L);
}

void Delivery::setNewIntMacCompAbx(AntibioticConcentration& entry, double m)
{
  AntibioticSimulationGrid& record = *entry.getAbxgrid();
  const Params& p = *ZereParam::getInstance();
  const double A = static_cast<double>(record.getDim().x) * static_cast<double>(record.getDim().y);
  // A cancels, leaving Core_Mac_initDensity * DDTS_PK_zereVolume / COMPARTMENT_L * MAC_L: the
  // macrophage count of the lung volume times the volume of one. A grid dimension of 0 would give
  // 0 / 0.
  const double V = p.Core_Mac_initDensity * A * p.DDTS_PK_zereVolume / (A * COMPARTMENT_L) * MAC_L;
  record.incIntMacConcentration(m * _numIntDelivery / V);
}

void Delivery::setNewZereCompAbx(AntibioticConcentration& entry, double m)
{
  AntibioticSimulationGrid& record = *entry.getAbxgrid();
  record.incZereCompConcentration(_numExtDelivery * m / _PARAM(DDTS_PK_zereVolume) * record.getDdts_volDistZere());
}
