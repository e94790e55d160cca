/*
 * Moves drugs, biologics and oxygen between the blood and the grid compartments that hold a
 * vessel. For drugs and biologics, a call first adds any dose that is due, then exchanges at the
 * source sites, and last steps or clears the blood; oxygen has a fixed blood level and is only
 * exchanged. A flux is positive when it runs from blood to tissue, and addAtSource applies it to
 * three copies of a layer alike. Drugs and biologics share the site list cached by sourceSites,
 * which holds for one agent step.
 */
#include "model/vascular/vascular.h"

#include "model/agentbase/modelswitches.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace
{
const double SURFACE = 1.6e-05;  // cm^2, exchange surface of a compartment
const double AVOGADRO = 6.02e23;

// Whole seconds of a half sub-step.
int secondsOf(int step, int subStep)
{
  // An agent step lasts 600 s, so step 2, sub-step 3 with a diffusion step of 30 s gives 1290. A
  // fraction of a second is cut off.
  return static_cast<int>(step * 600 + subStep * _PARAM(Core_timestepDiffusion));
}

// Raised before dosingTime is called, because an interval of 0 would make its remainder a division
// by zero.
[[noreturn]] void zeroInterval(const std::string& parameter)
{
  throw std::runtime_error("Vascular, " + parameter + " must not be 0 for a dosed drug or biologic");
}

// Whether t is a dosing time of a dose given every interval (not 0) agent
// steps from start.
bool dosingTime(int t, int start, int interval)
{
  // Only an exact hit counts. With start 10 and interval 144, doses fall at t = 6000 and t =
  // 92400.
  return (t - 600 * start) % (600 * interval) == 0;
}

// The layer and both of its sweep copies must receive the same change; otherwise the amount added
// would be missing from one of the sweeps.
void addAtSource(BorderedLayer& x, BorderedLayer& u, BorderedLayer& v, std::size_t j, double d)
{
  u[j] += d;
  v[j] += d;
  x[j] += d;
}

// A biologic: blood amount, layer, molecular weight and parameters.
struct Biologic
{
  double Vascular::*blood;
  YbGrid::GRID_IDX layer;
  double MW;
  double Params::*dosage;
  int Params::*interval;
  double Params::*permeability;
  double Params::*volumeDist;
  double Params::*clearance;
  const char* intervalName;
};
}  // namespace

// Mean over the up to four edge neighbours inside the grid, divided by divisor; the compartment
// itself is left out. The grid needs at least two compartments, as otherwise count stays 0.
double Vascular::getAverageOfNeighbours(const BorderedLayer& layer, const Pos2D& pos, const Pos2D& dim, double divisor)
{
  const std::size_t stride = static_cast<std::size_t>(dim.y + 2);
  double sum = 0.0;
  int count = 0;
  for (int i = 1; i < 9; i += 2)
  {
    // Odd i from 1 to 7 gives the offsets (-1,0), (0,-1), (0,1) and (1,0); the even values left
    // out would be the diagonals and the centre.
    const int x = pos.x + i / 3 - 1;
    const int y = pos.y + i % 3 - 1;
    if (x < 0 || x >= dim.x || y < 0 || y >= dim.y)
      continue;
    // The layer has a border one cell wide, hence the + 1 on both coordinates and the stride of
    // dim.y + 2.
    sum += layer[static_cast<std::size_t>(x + 1) * stride + static_cast<std::size_t>(y + 1)];
    ++count;
  }
  return sum / count / divisor;
}

namespace
{
// The refusals of the two flux checks, kept out of line so that the checks
// themselves stay small enough to inline into the exchange loops.
[[noreturn, gnu::noinline, gnu::cold]] void fluxTooLarge(double localconc, double bloodconc, double dt,
                                                         double permeability, double MW, double volDist, double diff,
                                                         double change)
{
  std::ostringstream msg;
  msg << "Fatal error: fabs(change) > fabs((bloodconc-localconc))*MW\n"
      << "localconc: " << localconc << "\nbloodconc: " << bloodconc << "\ndt: " << dt
      << "\npermeability: " << permeability << "\nMW: " << MW << "\nvolDist: " << volDist << "\ndiff: " << diff
      << "\nchange: " << change << "\nfabs(change): " << std::fabs(change)
      << "\nbloodconc-localconc: " << bloodconc - localconc
      << "\nfabs((bloodconc-localconc)): " << std::fabs(bloodconc - localconc)
      << "\nfabs((bloodconc-localconc))*MW: " << std::fabs(bloodconc - localconc) * MW << "\n";
  throw std::runtime_error(msg.str());
}

[[noreturn, gnu::noinline, gnu::cold]] void drugFluxTooLarge(double localconc, double bloodconc, double dt,
                                                             double permeability, double MW, double permCoeff, double d,
                                                             double change)
{
  std::ostringstream msg;
  msg << "Fatal error in Vascular::calculateFluxChangeDrugs: fabs(change) > "
         "fabs((permCoeff*bloodconc-localconc))*MW\n"
      << "localconc: " << localconc << "\nbloodconc: " << bloodconc << "\ndt: " << dt
      << "\npermeability: " << permeability << "\nMW: " << MW << "\npermCoeff: " << permCoeff
      << "\nvascularSurfaceArea: " << SURFACE << "\nchange: " << change << "\nfabs(change): " << std::fabs(change)
      << "\nbloodconc-localconc: " << bloodconc - localconc
      << "\nfabs((permCoeff*bloodconc-localconc)): " << std::fabs(d)
      << "\nfabs((permCoeff*bloodconc-localconc))*MW: " << std::fabs(d) * MW << "\n";
  throw std::runtime_error(msg.str());
}
}  // namespace

double Vascular::calculateFluxChange(double localconc, double bloodconc, double dt, double permeability, double MW,
                                     double volDist)
{
  // localconc is in moles per compartment, and 8e-09 is the compartment volume in cm^3. bloodconc
  // is an amount, brought to the same unit through volDist and MW. The result of this method is in
  // moles.
  const double diff = bloodconc / (1e6 * volDist * MW * 1000.0) - localconc / 8e-09;
  const double change = SURFACE * permeability * diff * dt;
  if (std::fabs(change) > std::fabs(bloodconc - localconc) * MW)
    fluxTooLarge(localconc, bloodconc, dt, permeability, MW, volDist, diff, change);
  return change;
}

// Works on molar concentrations but returns the change of the field's mass concentration, hence
// the factor MW over the compartment volume of 8e-12 L. With permeability 1e-6 and dt 30, the
// change is 0.06 * d * MW.
double Vascular::calculateFluxChangeDrugs(double localconc, double bloodconc, double dt, double permeability, double MW,
                                          double permCoeff)
{
  const double d = permCoeff * bloodconc - localconc;
  const double change = SURFACE * permeability * d / 1000.0 * dt * MW / 8e-12;
  // Refuses a step that would carry more than the whole gap d. This happens once permeability * dt
  // exceeds 5e-4, so a larger time step needs a smaller permeability.
  if (std::fabs(change) > std::fabs(d) * MW)
    drugFluxTooLarge(localconc, bloodconc, dt, permeability, MW, permCoeff, d, change);
  return change;
}

// Returns the cached sites while the step and the source positions are unchanged, and rebuilds
// them otherwise. The cell density is thus a snapshot from the first call of a step. The reference
// points at the member, so a later rebuild changes what the caller sees.
const std::vector<Vascular::SourceSite>& Vascular::sourceSites(const YbGrid& grid, int step)
{
  const std::vector<Pos2D>& sources = grid.getSources();
  bool same = step == _sitesStep && _sites.size() == sources.size();
  for (std::size_t s = 0; same && s < sources.size(); ++s)
    same = _sites[s].pos == sources[s];
  if (same)
    return _sites;
  const Pos2D& dim = grid.getRange();
  _sites.resize(sources.size());
  for (std::size_t s = 0; s < sources.size(); ++s)
  {
    const Pos2D& p = sources[s];
    SourceSite& site = _sites[s];
    site.pos = p;
    site.j = grid.paddedIndex(p);
    site.neighbours =
        unsigned(p.x > 0) | unsigned(p.y > 0) << 1 | unsigned(p.y + 1 < dim.y) << 2 | unsigned(p.x + 1 < dim.x) << 3;
    site.density = grid.getCellDensity(p);
  }
  _sitesStep = step;
  return _sites;
}

// Gives the result of getAverageOfNeighbours without bounds tests, by reading the site's neighbour
// bits. The stride must belong to the grid that produced site.j.
inline double Vascular::averageAt(const BorderedLayer& layer, const SourceSite& site, std::size_t stride,
                                  double divisor)
{
  const double* c = layer.data() + site.j;
  // The sum starts at +0 and adds in the order getAverageOfNeighbours does.
  if (site.neighbours == 15)
    return (0.0 + c[-static_cast<std::ptrdiff_t>(stride)] + c[-1] + c[1] + c[stride]) * 0.25 / divisor;
  double sum = 0.0;
  int count = 0;
  if (site.neighbours & 1)
    sum += c[-static_cast<std::ptrdiff_t>(stride)], ++count;
  if (site.neighbours & 2)
    sum += c[-1], ++count;
  if (site.neighbours & 4)
    sum += c[1], ++count;
  if (site.neighbours & 8)
    sum += c[stride], ++count;
  return sum / count / divisor;
}

// Does nothing before the start time. The order matters: a dose enters the first absorption
// compartment and reaches the blood only through stepDrugBlood, so this call's exchange still uses
// the blood level from before the dose.
void Vascular::solveVascularSources(const ModelSwitches& switches, YbGrid& grid, double dt, int step, int subStep,
                                    ODESolvers::ODEMethod method)
{
  const int t = secondsOf(step, subStep);
  const int start = switches.ddtsDynamics ? _PARAM(DDTS_dosageStartTime) : _PARAM(Drugs_dosageStartTime);
  if (t < 600 * start)
    return;
  doseDrugs(grid, t);
  exchangeDrugs(switches, grid, dt, step);
  stepDrugBlood(switches, grid, dt, method);
}

void Vascular::doseDrugs(YbGrid& grid, int t)
{
  for (AntibioticSimulationGrid* drug : grid.getAntibioticSimulationGridList())
  {
    if (drug->getDose() == 0.0)
      continue;  // nothing to add, whatever the interval
    if (drug->getDosageInterval() == 0)
      zeroInterval("Drugs." + drug->getName() + ".dosageInterval");
    // Each call at a dosing time adds half the dose, so a full dose takes two calls with the same
    // t.
    if (dosingTime(t, _PARAM(Drugs_dosageStartTime), drug->getDosageInterval()))
      drug->incAbsComp1Concentration(0.5 * drug->getDose());
  }
}

// Sites are handled in list order and written in place, so a site next to an earlier one already
// sees that one's change in its average.
void Vascular::exchangeDrugs(const ModelSwitches& switches, YbGrid& grid, double dt, int step)
{
  const std::vector<SourceSite>& sites = sourceSites(grid, step);
  const std::vector<AntibioticSimulationGrid*>& drugs = grid.getAntibioticSimulationGridList();
  const bool ddts = switches.ddtsDynamics;
  const double bloodVolume = _PARAM(DDTS_PK_bloodVolume);
  const std::size_t stride = grid.paddedStride();
  for (const SourceSite& site : sites)
  {
    if (grid.isCaseated(site.pos))
      continue;
    for (AntibioticSimulationGrid* drug : drugs)
    {
      AntibioticGrid& field = *drug->getCurrentGrid();
      const double local = averageAt(field._grid, site, stride, drug->getMW());
      const double flux =
          calculateFluxChangeDrugs(local, drug->getBloodConcentration(), dt, drug->getVascularPermeability(),
                                   drug->getMW(), drug->getPermCoeff());
      // Tissue cannot give up more than it holds: with 0.2 in the compartment and a flux of -0.5,
      // -0.2 is applied and the field ends at 0.
      const double applied = std::max(vesselFlux(flux, site, *drug), -field._grid[site.j]);
      addAtSource(field._grid, field._u_grid, field._v_grid, site.j, applied);
      // The blood loses what the compartment gained: concentration change times compartment
      // volume, converted to moles and spread over the blood volume. A negative change raises the
      // blood level. Later sites work with the updated level; without ddts the exchange leaves the
      // blood as it is.
      if (ddts)
        drug->setBloodConcentration(drug->getBloodConcentration() - applied * 8e-12 / (drug->getMW() * bloodVolume));
    }
  }
}

// Each table row binds a biologic's blood member to its layer and parameters, so the same loops
// serve all of them. An undosed biologic is neither dosed nor exchanged, and its interval may be
// 0.
void Vascular::solveVascularSourcesMod(YbGrid& grid, double dt, int step, int subStep)
{
  static const Biologic biologics[] = {
      {&Vascular::_bloodConcentrationTNF, YbGrid::TNF, 17400.0, &Params::Mod_TNF_dosage,
       &Params::Mod_TNF_dosageInterval, &Params::Mod_TNF_vascularPermeability, &Params::Mod_TNF_volumeDist,
       &Params::Mod_TNF_clearanceRate, "Mod.TNF.dosageInterval"},
      {&Vascular::_bloodConcentrationIL10, YbGrid::IL10, 18600.0, &Params::Mod_IL10_dosage,
       &Params::Mod_IL10_dosageInterval, &Params::Mod_IL10_vascularPermeability, &Params::Mod_IL10_volumeDist,
       &Params::Mod_IL10_clearanceRate, "Mod.IL10.dosageInterval"},
      {&Vascular::_bloodConcentrationEtan, YbGrid::ETANERCEPT, 150000.0, &Params::Mod_Etanercept_dosage,
       &Params::Mod_Etanercept_dosageInterval, &Params::Mod_Etanercept_vascularPermeability,
       &Params::Mod_Etanercept_volumeDist, &Params::Mod_Etanercept_clearanceRate, "Mod.Etanercept.dosageInterval"},
      {&Vascular::_bloodConcentrationInfliximab, YbGrid::INFLIXIMAB, 149100.0, &Params::Mod_Infliximab_dosage,
       &Params::Mod_Infliximab_dosageInterval, &Params::Mod_Infliximab_vascularPermeability,
       &Params::Mod_Infliximab_volumeDist, &Params::Mod_Infliximab_clearanceRate, "Mod.Infliximab.dosageInterval"},
  };
  const Params& par = *ZereParam::getInstance();
  const int t = secondsOf(step, subStep);
  if (t < 600 * par.Mod_dosageStartTime)
    return;
  for (const Biologic& b : biologics)
  {
    if (par.*b.dosage == 0.0)
      continue;
    if (par.*b.interval == 0)
      zeroInterval(b.intervalName);
    if (dosingTime(t, par.Mod_dosageStartTime, par.*b.interval))
      this->*b.blood += 0.5 * par.*b.dosage;
  }

  const std::size_t stride = grid.paddedStride();
  for (const SourceSite& site : sourceSites(grid, step))
  {
    if (site.density >= DENSE_SOURCE || grid.isCaseated(site.pos))
      continue;
    for (const Biologic& b : biologics)
    {
      if (par.*b.dosage == 0.0)
        continue;
      // Layers hold molecule counts, so the average is divided by AVOGADRO to get moles, and the
      // flux is multiplied by it on the way back.
      const double local = averageAt(grid.molecule(b.layer), site, stride, AVOGADRO);
      const double flux = calculateFluxChange(local, this->*b.blood, dt, par.*b.permeability, b.MW, par.*b.volumeDist);
      addAtSource(grid.molecule(b.layer), grid.moleculeU(b.layer), grid.moleculeV(b.layer), site.j, flux * AVOGADRO);
    }
  }
  // Clearance is a single explicit step over all rows, dosed or not: dt = 30 and a rate of 1e-5
  // leave 0.9997 of the blood amount. dt times the rate must stay below 1 for the amount to remain
  // positive.
  for (const Biologic& b : biologics)
    this->*b.blood = this->*b.blood * (1 - dt * par.*b.clearance);
}

void Vascular::solveVascularSourcesNutr(YbGrid& grid, double dt)
{
  const Params& par = *ZereParam::getInstance();
  YbGrid::Layer& o2 = grid.molecule(YbGrid::O2);
  for (const Pos2D& source : grid.getSources())
  {
    // Density is read afresh here, not taken from the cached sites, so changes within the agent
    // step count at once.
    if (grid.getCellDensity(source) >= DENSE_SOURCE || grid.isCaseated(source))
      continue;
    const std::size_t j = grid.paddedIndex(source);
    // Oxygen uses the source compartment's own level instead of the neighbours' average. 32000 is
    // also passed as MW, so the flux comes back in the layer's unit.
    const double local = o2[j] / 32000.0;
    const double flux = calculateFluxChangeDrugs(local, par.Fba_O2_bloodConcentration, dt,
                                                 par.Fba_O2_vascularPermeabilityO2, 32000.0, par.Fba_O2_permCoeffO2);
    addAtSource(o2, grid.moleculeU(YbGrid::O2), grid.moleculeV(YbGrid::O2), j, flux);
  }
}
