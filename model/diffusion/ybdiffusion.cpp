#include "model/diffusion/ybdiffusion.h"

#include "model/core/pairofdoubles.h"
#include "model/core/zerolayer.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{
// Molecules per mole and the compartment volume in litres: a compartment's
// molecule count over N V is its molar concentration.
constexpr double AVOGADRO = 6.02e23;
constexpr double COMPARTMENT_VOLUME_L = 8e-12;

// FFTW 3's planner flags; the spectral solver checks them against fftw3.h.
constexpr unsigned int PLANNER_EXHAUSTIVE = 1U << 3;
constexpr unsigned int PLANNER_ESTIMATE = 1U << 6;

// The methods as listed, with the planner flag and its name for the
// spectral ones (0 and none for the others).
struct MethodRow
{
  DiffusionMethod method;
  const char* text;
  unsigned int planner;
  const char* plannerName;
};

// clang-format off
const MethodRow METHODS[] = {
    {DIFF_REC_EQ_SWAP, "Swap Recursive eq", 0, nullptr},
    {DIFF_ADE_SWAP, "Swap ADE eq", 0, nullptr},
    {DIFF_FFT_EXHAUSTIVE, "FFTw Exhaustive Plan", PLANNER_EXHAUSTIVE, "FFTW_EXHAUSTIVE"},
    YB_ROW_IN(SIM, {DIFF_FFT_ESTIMATE, "FFTw Estimate Plan", PLANNER_ESTIMATE, "FFTW_ESTIMATE"},)
};
// clang-format on

const MethodRow* rowOf(DiffusionMethod method)
{
  for (const MethodRow& row : METHODS)
    if (row.method == method)
      return &row;
  return nullptr;
}
}  // namespace

bool isFFTMethod(DiffusionMethod method)
{
  const MethodRow* row = rowOf(method);
  return row && row->planner != 0;
}

const char* diffusionMethodText(DiffusionMethod method)
{
  const MethodRow* row = rowOf(method);
  return row ? row->text : "Invalid diffusion method";
}

std::ostream& operator<<(std::ostream& os, DiffusionMethod method)
{
  return os << diffusionMethodText(method);
}

YbDiffusion::~YbDiffusion() = default;

void YbDiffusion::setupPropagationFactors(std::vector<double>&, double, double) const
{
  const DiffusionMethod method = getMethod();
  if (!isFFTMethod(method))
    return;
  throw std::runtime_error(std::string("AntibioticSimulationGrid::AntibioticsimulationGrid: Can't dynamic cast "
                                       "YbDiffusion* to YbDiffusionFFT*, diffusion method: ") +
                           diffusionMethodText(method) + "\n");
}

const YbDiffusion::Modulator YbDiffusion::MODULATORS[6] = {
    {YbGrid::ETANERCEPT, &Params::Mod_Etanercept_diffusivity, &Params::Mod_Etanercept_degRateConst,
     &Params::Mod_Etanercept_minDiffusivity, "Mod.Etanercept.minDiffusivity"},
    {YbGrid::INFLIXIMAB, &Params::Mod_Infliximab_diffusivity, &Params::Mod_Infliximab_degRateConst,
     &Params::Mod_Infliximab_minDiffusivity, "Mod.Infliximab.minDiffusivity"},
    {YbGrid::ETAN_TNF, &Params::Mod_EtanTNF_diffusivity, &Params::Mod_EtanTNF_degRateConst,
     &Params::Mod_EtanTNF_minDiffusivity, "Mod.EtanTNF.minDiffusivity"},
    {YbGrid::IFX1_TNF, &Params::Mod_Ifx1TNF_diffusivity, &Params::Mod_Ifx1TNF_degRateConst,
     &Params::Mod_Ifx1TNF_minDiffusivity, "Mod.Ifx1TNF.minDiffusivity"},
    {YbGrid::IFX2_TNF, &Params::Mod_Ifx2TNF_diffusivity, &Params::Mod_Ifx2TNF_degRateConst,
     &Params::Mod_Ifx2TNF_minDiffusivity, "Mod.Ifx2TNF.minDiffusivity"},
    {YbGrid::IFX3_TNF, &Params::Mod_Ifx3TNF_diffusivity, &Params::Mod_Ifx3TNF_degRateConst,
     &Params::Mod_Ifx3TNF_minDiffusivity, "Mod.Ifx3TNF.minDiffusivity"},
};

const YbDiffusion::Absorbing YbDiffusion::ABSORBING[ABSORBING_COUNT] = {
#define YB_ABSORBING_MOLECULE(edition, ENUM, diffusivity, degRate, ftcsDegRate, degRateElse, when, after, ftcsFirst) \
  YB_ROW_IN(                                                                                                         \
      edition,                                                                                                       \
      {YbGrid::ENUM, diffusivity, degRate, ftcsDegRate, degRateElse, Absorbing::when, Absorbing::after, ftcsFirst}, )
#include "model/diffusion/absorbingmolecules.def"
};

bool YbDiffusion::runs(const Absorbing& row, const Params& p)
{
  return row.when == Absorbing::ALWAYS || p.Core_dAttractant != 0.0;
}

double YbDiffusion::degRateOf(const Absorbing& row, const Params& p, bool ftcs)
{
  if (row.degRate)
    return p.*row.degRate;
  return ftcs ? row.ftcsDegRate : row.degRateElse;
}

std::pair<unsigned int, std::string> YbDiffusion::selectFFTWPlanType(DiffusionMethod method)
{
  const MethodRow* row = rowOf(method);
  if (row && row->planner != 0)
    return std::make_pair(row->planner, std::string(row->plannerName));
  std::cerr << "YbDiffusionFFT::YbDiffusionFFT, invalid diffusion method of " << diffusionMethodText(method)
            << std::endl;
  std::string valid;
  int count = 0;
  for (const MethodRow& r : METHODS)
    if (r.planner != 0)
      valid += (count++ ? " and " : "") + std::string(r.text);
  std::cerr << (count > 1 ? "The valid FFT methods are " : "The valid FFT method is ") << valid << "." << std::endl;
  throw std::runtime_error("Fatal error");
}

bool YbDiffusion::modulatorsOn(bool diffuseMod, int time)
{
  return diffuseMod && _PARAM(Mod_dosageStartTime) <= time;
}

void YbDiffusion::carryOver(YbGrid& current, YbGrid& next, YbGrid::GRID_IDX idx)
{
  current.exchangeMolecule(next, idx);
}

void YbDiffusion::decayValues(const double* src, double* dst, std::size_t n, double k, double dt, double cutOff)
{
  const double f = std::exp(-k * dt);
  for (std::size_t i = 0; i < n; ++i)
    dst[i] = pairofdoubles::cut(src[i] * f, cutOff);
}

double YbDiffusion::chemokineRatio(double dChemokine, double dCCL2)
{
  return dCCL2 != 0.0 ? dChemokine / dCCL2 : 0.0;
}

namespace
{
using namespace pairofdoubles;

// A molecule layer with its two scratch copies.
struct Layer3
{
  double* x;
  double* u;
  double* v;

  Layer3(YbGrid& grid, YbGrid::GRID_IDX idx)
    : x(grid.molecule(idx).data()),
      u(grid.moleculeU(idx).data()),
      v(grid.moleculeV(idx).data())
  {
  }
  template <class V>
  V at(std::ptrdiff_t j) const
  {
    return load<V>(x + j);
  }
  // A change to the layer moves its scratch copies by the same amount.
  template <class V>
  void add(std::ptrdiff_t j, V d) const
  {
    store(x + j, load<V>(x + j) + d);
    store(u + j, load<V>(u + j) + d);
    store(v + j, load<V>(v + j) + d);
  }
};

// Runs body(j, lanes) over every compartment of the grid, row by row.
template <class Body>
void overCompartments(const YbGrid& grid, Body&& body)
{
  const Pos2D& dim = grid.getRange();
  const std::ptrdiff_t w = static_cast<std::ptrdiff_t>(grid.paddedStride());
  for (std::ptrdiff_t x = 1; x <= dim.x; ++x)
    forEach(x * w + 1, x * w + 1 + dim.y, body);
}
}  // namespace

// The three reactions touch each compartment alone, so each runs as a pass
// of its own; every compartment still sees them in their order.
void YbDiffusion::bindUnbindShed(YbGrid& grid)
{
  bindAntibodies(grid, false);
  releaseShedTNFR2(grid, 1, grid.getRange().x);
}

namespace
{
// Whether binding an antibody whose layers (and copies) are all known to be
// +0 changes nothing, TNF and its copies being finite and never -0. Each net
// binding and loss is then a product or difference of zeros and finite
// numbers, a zero of either sign, so the antibody and complex layers get
// +0 + (+-0) = +0 and TNF and its copies, adding -(+-0), keep their values.
bool bindingIsIdle(const YbGrid& grid, std::initializer_list<YbGrid::GRID_IDX> layers, double kOn, double kOff)
{
  for (YbGrid::GRID_IDX idx : layers)
    if (!grid.isKnownZero(idx, YbGrid::ZERO_ALL))
      return false;
  const Params& p = *ZereParam::getInstance();
  for (double c : {kOn, kOff, p.Core_kDeg, p.Core_timestepDiffusion})
    if (!std::isfinite(c))
      return false;
  return true;
}
}  // namespace

void YbDiffusion::bindAntibodies(YbGrid& grid, bool tnfIsPlain)
{
  const Params& p = *ZereParam::getInstance();
  const double dt = p.Core_timestepDiffusion;
  const double kDeg = p.Core_kDeg;
  const double N = AVOGADRO;
  const double vol = COMPARTMENT_VOLUME_L;
  if (p.Mod_Etanercept_dosage != 0.0 && !(tnfIsPlain && bindingIsIdle(grid, {YbGrid::ETANERCEPT, YbGrid::ETAN_TNF},
                                                                      p.Mod_Etanercept_kOn, p.Mod_Etanercept_kOff)))
  {
    bindEtanercept(grid);
    tnfIsPlain = false;  // no longer known
  }

  if (p.Mod_Infliximab_dosage != 0.0 &&
      !(tnfIsPlain && bindingIsIdle(grid, {YbGrid::INFLIXIMAB, YbGrid::IFX1_TNF, YbGrid::IFX2_TNF, YbGrid::IFX3_TNF},
                                    p.Mod_Infliximab_kOn, p.Mod_Infliximab_kOff)))
  {
    const Layer3 T(grid, YbGrid::TNF);
    const double kOn = p.Mod_Infliximab_kOn;
    const double kOff = p.Mod_Infliximab_kOff;
    const Layer3 I(grid, YbGrid::INFLIXIMAB);
    const Layer3 C1(grid, YbGrid::IFX1_TNF);
    const Layer3 C2(grid, YbGrid::IFX2_TNF);
    const Layer3 C3(grid, YbGrid::IFX3_TNF);
    overCompartments(grid,
                     [&](std::ptrdiff_t j, auto lanes)
                     {
      using V = decltype(lanes);
      const V i = I.at<V>(j);
      const V c1 = C1.at<V>(j);
      const V c2 = C2.at<V>(j);
      const V c3 = C3.at<V>(j);
      const V b1 = (kOn * i * T.at<V>(j) / N / vol - kOff * c1) * dt;
      const V b2 = (kOn * i * c1 / N / vol - kOff * c2) * dt;
      const V b3 = (kOn * i * c2 / N / vol - kOff * c3) * dt;
      const V d1 = kDeg * c1 * dt;
      const V d2 = kDeg * c2 * dt;
      const V d3 = kDeg * c3 * dt;
      // A complex that binds one more drug molecule becomes the next one.
      C1.add(j, b1 - b2 - d1);
      C2.add(j, b2 - b3 - d2);
      C3.add(j, b3 - d3);
      I.add(j, d1 + 2.0 * d2 + 3.0 * d3 - b1 - b2 - b3);
      T.add(j, -b1);
    });
  }
}

void YbDiffusion::bindEtanercept(YbGrid& grid)
{
  const Params& p = *ZereParam::getInstance();
  const double dt = p.Core_timestepDiffusion;
  const double kDeg = p.Core_kDeg;
  const double N = AVOGADRO;
  const double vol = COMPARTMENT_VOLUME_L;
  const Layer3 T(grid, YbGrid::TNF);
  const double kOn = p.Mod_Etanercept_kOn;
  const double kOff = p.Mod_Etanercept_kOff;
  const Layer3 E(grid, YbGrid::ETANERCEPT);
  const Layer3 C(grid, YbGrid::ETAN_TNF);
  overCompartments(grid,
                   [&](std::ptrdiff_t j, auto lanes)
                   {
    using V = decltype(lanes);
    const V c = C.at<V>(j);
    const V b = (kOn * E.at<V>(j) * T.at<V>(j) / N / vol - kOff * c) * dt;
    const V d = c * kDeg * dt;
    C.add(j, b - d);
    E.add(j, d - b);
    T.add(j, -b);
  });
}

bool YbDiffusion::bindsAntibodies()
{
  const Params& p = *ZereParam::getInstance();
  return p.Mod_Etanercept_dosage != 0.0 || p.Mod_Infliximab_dosage != 0.0;
}

void YbDiffusion::releaseShedTNFR2(YbGrid& grid, int xFrom, int xTo)
{
  const Params& p = *ZereParam::getInstance();
  // The release is computed from the receptor left after the loss.
  const double kRdt = p.Molecular_TNF_KD2 * p.Molecular_TNF_kOn2 * p.Core_timestepDiffusion;
  const Layer3 T(grid, YbGrid::TNF);
  const Layer3 S(grid, YbGrid::SHED_TNFR2);
  const std::ptrdiff_t w = static_cast<std::ptrdiff_t>(grid.paddedStride());
  const int ny = grid.getRange().y;
  for (std::ptrdiff_t x = xFrom; x <= xTo; ++x)
    forEach(x * w + 1, x * w + 1 + ny,
            [&](std::ptrdiff_t j, auto lanes)
            {
      using V = decltype(lanes);
      S.add(j, -(kRdt * S.at<V>(j)));
      T.add(j, kRdt * S.at<V>(j));
    });
}
