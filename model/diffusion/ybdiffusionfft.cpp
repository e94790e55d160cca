#include "model/diffusion/ybdiffusionfft.h"

#include "model/core/grid2d.h"
#include "model/diffusion/pairofdoubles.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>

static_assert(FFTW_EXHAUSTIVE == 8U && FFTW_ESTIMATE == 64U,
              "selectFFTWPlanType hands out FFTW 3's planner flag values");

namespace
{
// The factors take pi to ten digits.
constexpr double PI_10 = 3.141592653;

std::size_t cellCount(const Pos2D& dim)
{
  return static_cast<std::size_t>(dim.x) * static_cast<std::size_t>(dim.y);
}

// FFTW's planner, wisdom, plan destruction and allocation may run on one
// thread at a time; only execution is thread-safe. A solver's copies share
// its plans, so the last owner to go (a display copy on another thread, say)
// destroys them: every such call of the process takes this lock.
std::mutex& plannerMutex()
{
  static std::mutex m;
  return m;
}

// FFTW remembers every plan it made in the process ("wisdom") and reuses a
// more patient plan for a less patient request. An estimated plan must not
// depend on what was planned before it, so it is made with the wisdom put
// aside, which is restored afterwards for later measured plans.
class EstimateShield
{
public:
  explicit EstimateShield(bool active) : _saved(nullptr), _active(active)
  {
    if (!_active)
      return;
    _saved = fftw_export_wisdom_to_string();
    fftw_forget_wisdom();
  }
  ~EstimateShield()
  {
    if (!_active)
      return;
    fftw_forget_wisdom();
    if (_saved)
    {
      fftw_import_wisdom_from_string(_saved);
      std::free(_saved);
    }
  }
  EstimateShield(const EstimateShield&) = delete;
  EstimateShield& operator=(const EstimateShield&) = delete;

private:
  char* _saved;
  bool _active;
};

fftw_plan planOrThrow(const Pos2D& dim, double* work, fftw_r2r_kind kind, unsigned int flags)
{
  fftw_plan plan = fftw_plan_r2r_2d(dim.x, dim.y, work, work, kind, kind, flags);
  if (!plan)
    throw std::runtime_error("YbDiffusionFFT::YbDiffusionFFT, unable to plan the transforms for " + dim.toStr());
  return plan;
}
}  // namespace

// The four plans; shared by a solver and its copies, destroyed with the last.
struct YbDiffusionFFT::Plans
{
  fftw_plan forwardNoFlux = nullptr;
  fftw_plan backwardNoFlux = nullptr;
  fftw_plan forwardZeroBC = nullptr;
  fftw_plan backwardZeroBC = nullptr;

  Plans() = default;
  Plans(const Plans&) = delete;
  Plans& operator=(const Plans&) = delete;
  ~Plans()
  {
    const std::lock_guard<std::mutex> lock(plannerMutex());
    for (fftw_plan plan : {forwardNoFlux, backwardNoFlux, forwardZeroBC, backwardZeroBC})
      if (plan)
        fftw_destroy_plan(plan);
  }
};

// The propagation factors of the molecule layers, nx ny each.
struct YbDiffusionFFT::Tables
{
  explicit Tables(std::size_t n)
    : _pMatTNF(n, 0.0),
      _pMatMacAttractant(n, 0.0),
      _pMatCCL2(n, 0.0),
      _pMatShedTNFR2(n, 0.0),
      _pMatIL10(n, 0.0),
      _pMatTGFBActive(n, 0.0),
      _pMatO2(n, 0.0),
      _pMatEtanercept(n, 0.0),
      _pMatInfliximab(n, 0.0),
      _pMatEtanTNF(n, 0.0),
      _pMatIfx1TNF(n, 0.0),
      _pMatIfx2TNF(n, 0.0),
      _pMatIfx3TNF(n, 0.0)
  {
  }

  std::vector<double> _pMatTNF, _pMatMacAttractant, _pMatCCL2, _pMatShedTNFR2, _pMatIL10, _pMatTGFBActive, _pMatO2,
      _pMatEtanercept, _pMatInfliximab, _pMatEtanTNF, _pMatIfx1TNF, _pMatIfx2TNF, _pMatIfx3TNF;
};

YbDiffusionFFT::YbDiffusionFFT(const Pos2D& dim, DiffusionMethod method)
  : YbDiffusion(),
    _cutOff(1e-12),
    _dim(dim),
    _method(method),
    _fftVectorZeroBC(nullptr),
    _fftVectorNoFlux(nullptr)
{
  const std::pair<unsigned int, std::string> flags = selectFFTWPlanType(method);
  allocateWorkVectors();
  try
  {
    std::shared_ptr<Plans> plans = std::make_shared<Plans>();
    {
      const std::lock_guard<std::mutex> lock(plannerMutex());
      // The only other method selectFFTWPlanType lets through estimates.
      const EstimateShield shield(method != DIFF_FFT_EXHAUSTIVE);
      std::cout << "Zero Boundary Condition -- Computing the most effective DST algorithm using " << flags.second
                << "...\n\n"
                << "FFT Prime Grid Size: " << dim << "\n\n"
                << std::flush;
      plans->forwardZeroBC = planOrThrow(dim, _fftVectorZeroBC, FFTW_RODFT10, flags.first);
      plans->backwardZeroBC = planOrThrow(dim, _fftVectorZeroBC, FFTW_RODFT01, flags.first);
      std::cout << "No Flux Boundary Condition -- Computing the most effective DCT algorithm using " << flags.second
                << "...\n\n"
                << "FFT Prime Grid Size: " << dim << "\n\n"
                << std::flush;
      plans->forwardNoFlux = planOrThrow(dim, _fftVectorNoFlux, FFTW_REDFT10, flags.first);
      plans->backwardNoFlux = planOrThrow(dim, _fftVectorNoFlux, FFTW_REDFT01, flags.first);
    }
    _plans = plans;
    calcAllPMat();
  }
  catch (...)
  {
    _plans.reset();
    freeWorkVectors();
    throw;
  }
}

// A copy executes the source's plans on work vectors of its own (FFTW's
// new-array execution; every fftw_malloc'ed vector has the alignment the
// plans were made for) and reads the same factors.
YbDiffusionFFT::YbDiffusionFFT(const YbDiffusionFFT& other)
  : YbDiffusion(other),
    _cutOff(other._cutOff),
    _dim(other._dim),
    _method(other._method),
    _fftVectorZeroBC(nullptr),
    _fftVectorNoFlux(nullptr),
    _plans(other._plans),
    _tables(other._tables)
{
  allocateWorkVectors();
}

YbDiffusionFFT::~YbDiffusionFFT()
{
  _plans.reset();
  freeWorkVectors();
}

void YbDiffusionFFT::allocateWorkVectors()
{
  const std::size_t bytes = sizeof(double) * cellCount(_dim);
  {
    const std::lock_guard<std::mutex> lock(plannerMutex());
    _fftVectorZeroBC = static_cast<double*>(fftw_malloc(bytes));
    _fftVectorNoFlux = static_cast<double*>(fftw_malloc(bytes));
  }
  if (!_fftVectorZeroBC || !_fftVectorNoFlux)
  {
    freeWorkVectors();
    throw std::runtime_error("YbDiffusionFFT::YbDiffusionFFT, unable to allocate the transform vectors for " +
                             _dim.toStr());
  }
}

void YbDiffusionFFT::freeWorkVectors()
{
  const std::lock_guard<std::mutex> lock(plannerMutex());
  fftw_free(_fftVectorNoFlux);
  fftw_free(_fftVectorZeroBC);
  _fftVectorNoFlux = nullptr;
  _fftVectorZeroBC = nullptr;
}

YbDiffusion* YbDiffusionFFT::clone() const
{
  return new YbDiffusionFFT(*this);
}

namespace
{
// The decay factor of every transform mode over dt; modes(i, j) gives the
// sum of the two cosines that the boundary condition assigns to mode (i, j).
template <class Modes>
void fillPMat(std::vector<double>& pMat, const Pos2D& dim, double D, double dt, double k, Modes&& modes)
{
  const double h = GridSpecBase::MICROCMPT_LENGTH_CENTIMETERS;
  const int nx = dim.x;
  const int ny = dim.y;
  for (int i = 0; i < nx; ++i)
  {
    for (int j = 0; j < ny; ++j)
    {
      double& P = pMat[static_cast<std::size_t>(i) * ny + j];
      // Without diffusion every mode only decays (the general form divides by 2D).
      if (D == 0.0)
      {
        P = std::exp(-k * dt);
        continue;
      }
      P = std::exp(-(2 * D / (h * h)) * (2 + k * (h * h) / (2 * D) - modes(i, j)) * dt);
    }
  }
}
}  // namespace

void YbDiffusionFFT::setupPMATZeroBC(std::vector<double>& pMat, double D, double dt, double k) const
{
  const int nx = _dim.x;
  const int ny = _dim.y;
  fillPMat(pMat, _dim, D, dt, k,
           [nx, ny](int i, int j)
           { return std::cos(PI_10 * (j + 1) / (ny + 1)) + std::cos(PI_10 * (i + 1) / (nx + 1)); });
}

void YbDiffusionFFT::setupPMATNoFlux(std::vector<double>& pMat, double D, double dt, double k) const
{
  const int nx = _dim.x;
  const int ny = _dim.y;
  fillPMat(pMat, _dim, D, dt, k,
           [nx, ny](int i, int j)
           {
    // A single row or column has only the uniform mode, cos 0 = 1.
    const double cy = ny > 1 ? std::cos(PI_10 * j / (ny - 1)) : 1.0;
    const double cx = nx > 1 ? std::cos(PI_10 * i / (nx - 1)) : 1.0;
    return cy + cx;
  });
}

void YbDiffusionFFT::calcAllPMat()
{
  const Params& p = *ZereParam::getInstance();
  const double dt = p.Core_timestepDiffusion;
  std::shared_ptr<Tables> t = std::make_shared<Tables>(cellCount(_dim));
  setupPMATZeroBC(t->_pMatTNF, p.Core_diffusivityTNF, dt, p.Core_kDeg);
  setupPMATZeroBC(t->_pMatShedTNFR2, p.Molecular_TNF_diffusivityShedTNFR2, dt, 0.0);
  setupPMATZeroBC(t->_pMatMacAttractant, p.Core_diffusivityChemokines, dt, p.Core_ChemokinekDeg);
  setupPMATZeroBC(t->_pMatCCL2, p.Core_diffusivityChemokines, dt, p.Core_ChemokinekDeg);
  setupPMATZeroBC(t->_pMatIL10, p.Core_diffusivityIL10, dt, p.Core_Ikdeg);
#if !YB_LEGACY
  setupPMATZeroBC(t->_pMatTGFBActive, p.Core_diffusivityTGFBActive, dt, p.Core_degRateTGFBActive);
#endif
  setupPMATNoFlux(t->_pMatO2, p.Fba_O2_diffusivityO2, dt, p.Fba_O2_degRateConstO2);
  setupPMATNoFlux(t->_pMatEtanercept, p.Mod_Etanercept_diffusivity, dt, p.Mod_Etanercept_degRateConst);
  setupPMATNoFlux(t->_pMatInfliximab, p.Mod_Infliximab_diffusivity, dt, p.Mod_Infliximab_degRateConst);
  setupPMATNoFlux(t->_pMatEtanTNF, p.Mod_EtanTNF_diffusivity, dt, p.Mod_EtanTNF_degRateConst);
  setupPMATNoFlux(t->_pMatIfx1TNF, p.Mod_Ifx1TNF_diffusivity, dt, p.Mod_Ifx1TNF_degRateConst);
  setupPMATNoFlux(t->_pMatIfx2TNF, p.Mod_Ifx2TNF_diffusivity, dt, p.Mod_Ifx2TNF_degRateConst);
  setupPMATNoFlux(t->_pMatIfx3TNF, p.Mod_Ifx3TNF_diffusivity, dt, p.Mod_Ifx3TNF_degRateConst);
  _tables = t;
}

void YbDiffusionFFT::assembleFFTVectorZeroBC(const double* layer, const Pos2D& dim)
{
  const std::size_t w = static_cast<std::size_t>(dim.y) + 2;
  double* work = _fftVectorZeroBC;
  for (int x = 0; x < dim.x; ++x)
    std::memcpy(work + static_cast<std::size_t>(x) * dim.y, layer + (x + 1) * w + 1, sizeof(double) * dim.y);
}

void YbDiffusionFFT::assembleFFTVectorNoFlux(const double* layer, const Pos2D& dim)
{
  const std::size_t w = static_cast<std::size_t>(dim.y) + 2;
  double* work = _fftVectorNoFlux;
  for (int x = 0; x < dim.x; ++x)
    std::memcpy(work + static_cast<std::size_t>(x) * dim.y, layer + (x + 1) * w + 1, sizeof(double) * dim.y);
}

namespace
{
void scaleModes(double* work, const std::vector<double>& pMat, const Pos2D& dim)
{
  using namespace pairofdoubles;
  const std::size_t n = cellCount(dim);
  const double s = 1.0 / (static_cast<double>(n) * 4.0);
  const double* P = pMat.data();
  forEach(0, static_cast<std::ptrdiff_t>(n),
          [&](std::ptrdiff_t i, auto lanes)
          {
    using V = decltype(lanes);
    store(work + i, load<V>(work + i) * load<V>(P + i) * s);
  });
}

// Values at or below the cut-off, negative ones and NaN included, become 0.
void scatterBack(const double* work, double* layer, const Pos2D& dim, double cutOff)
{
  const std::size_t w = static_cast<std::size_t>(dim.y) + 2;
  using namespace pairofdoubles;
  for (int x = 0; x < dim.x; ++x)
  {
    double* row = layer + (x + 1) * w + 1;
    const double* in = work + static_cast<std::size_t>(x) * dim.y;
    forEach(0, dim.y,
            [&](std::ptrdiff_t y, auto lanes)
            {
      using V = decltype(lanes);
      store(row + y, cut(load<V>(in + y), cutOff));
    });
  }
}
}  // namespace

void YbDiffusionFFT::pMatWithForwardFFTandScalingZeroBC(const std::vector<double>& pMat)
{
  scaleModes(_fftVectorZeroBC, pMat, _dim);
}

void YbDiffusionFFT::pMatWithForwardFFTandScalingNoFlux(const std::vector<double>& pMat)
{
  scaleModes(_fftVectorNoFlux, pMat, _dim);
}

// The work vector is not cleared: the next assembly overwrites every entry.
void YbDiffusionFFT::disassembleFFTVectorZeroBC(double* layer, const Pos2D& dim)
{
  scatterBack(_fftVectorZeroBC, layer, dim, _cutOff);
}

void YbDiffusionFFT::disassembleFFTVectorNoFlux(double* layer, const Pos2D& dim)
{
  scatterBack(_fftVectorNoFlux, layer, dim, _cutOff);
}

void YbDiffusionFFT::transformZeroBC(const double* src, double* dst, const Pos2D& dim, const std::vector<double>& pMat)
{
  assembleFFTVectorZeroBC(src, dim);
  fftw_execute_r2r(_plans->forwardZeroBC, _fftVectorZeroBC, _fftVectorZeroBC);
  pMatWithForwardFFTandScalingZeroBC(pMat);
  fftw_execute_r2r(_plans->backwardZeroBC, _fftVectorZeroBC, _fftVectorZeroBC);
  disassembleFFTVectorZeroBC(dst, dim);
}

void YbDiffusionFFT::transformNoFlux(const double* src, double* dst, const Pos2D& dim, const std::vector<double>& pMat)
{
  assembleFFTVectorNoFlux(src, dim);
  fftw_execute_r2r(_plans->forwardNoFlux, _fftVectorNoFlux, _fftVectorNoFlux);
  pMatWithForwardFFTandScalingNoFlux(pMat);
  fftw_execute_r2r(_plans->backwardNoFlux, _fftVectorNoFlux, _fftVectorNoFlux);
  disassembleFFTVectorNoFlux(dst, dim);
}

void YbDiffusionFFT::degrade(const double* src, double* dst, const Pos2D& dim, double k, double dt) const
{
  decayValues(src, dst, cellCount(dim), k, dt, _cutOff);
}

void YbDiffusionFFT::diffuse_ratio_CC(const double* ccl2, double* ccl5, double* cxcl9, const Pos2D& dim)
{
  const double r5 = chemokineRatio(_PARAM(Core_Mac_dCCL5), _PARAM(Core_Mac_dCCL2));
  const double r9 = chemokineRatio(_PARAM(Core_Mac_dCXCL9), _PARAM(Core_Mac_dCCL2));
  const std::size_t w = static_cast<std::size_t>(dim.y) + 2;
  for (int x = 0; x < dim.x; ++x)
  {
    const std::size_t row = (x + 1) * w + 1;
    for (std::size_t j = row; j < row + static_cast<std::size_t>(dim.y); ++j)
    {
      ccl5[j] = ccl2[j] * r5;
      cxcl9[j] = ccl2[j] * r9;
    }
  }
}

void YbDiffusionFFT::diffuse_shed_bind_unbind(YbGrid& grid)
{
  bindUnbindShed(grid);
}

void YbDiffusionFFT::diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs)
{
  const Params& p = *ZereParam::getInstance();
  const Tables& t = *_tables;
  YbGrid& C = grid.getCurrentGrid();
  YbGrid& N = grid.getNextGrid();
  const Pos2D dim = C.getRange();
  const double dt = p.Core_timestepDiffusion;

  auto zero = [&](YbGrid::GRID_IDX idx, const std::vector<double>& pMat)
  { transformZeroBC(C.molecule(idx).data(), N.molecule(idx).data(), dim, pMat); };
  auto noFlux = [&](YbGrid::GRID_IDX idx, const std::vector<double>& pMat)
  { transformNoFlux(C.molecule(idx).data(), N.molecule(idx).data(), dim, pMat); };

#if !YB_LEGACY
  decayTGFBInactive(C, N);
#endif
  const bool modOn = modulatorsOn(diffuseMod, time);
  zero(YbGrid::TNF, t._pMatTNF);
  zero(YbGrid::SHED_TNFR2, t._pMatShedTNFR2);
  if (p.Core_dAttractant != 0.0)
    zero(YbGrid::MAC_ATTRACTANT, t._pMatMacAttractant);
  else
    carryOver(C, N, YbGrid::MAC_ATTRACTANT);
  zero(YbGrid::CCL2, t._pMatCCL2);
  diffuse_ratio_CC(N.molecule(YbGrid::CCL2).data(), N.molecule(YbGrid::CCL5).data(), N.molecule(YbGrid::CXCL9).data(),
                   dim);
  zero(YbGrid::IL10, t._pMatIL10);
#if !YB_LEGACY
  zero(YbGrid::TGFB_ACTIVE, t._pMatTGFBActive);
#endif

  if (diffuseDrugs)
  {
    for (AntibioticSimulationGrid* record : C.getAntibioticSimulationGridList())
    {
      AntibioticGrid& from = *record->getCurrentGrid();
      AntibioticGrid& to = *record->getNextGrid();
      const double k = record->getDegRateConst();
      transformNoFlux(from._grid.data(), to._grid.data(), dim, record->getPMat());
      degrade(from._casBnd_grid.data(), to._casBnd_grid.data(), dim, k, dt);
#if !YB_LEGACY
      degrade(from._epithBnd_grid.data(), to._epithBnd_grid.data(), dim, k, dt);
#endif
      record->swapGrids();
    }
  }

  const struct
  {
    YbGrid::GRID_IDX idx;
    const std::vector<double>& pMat;
  } modulators[] = {
      {YbGrid::ETANERCEPT, t._pMatEtanercept}, {YbGrid::INFLIXIMAB, t._pMatInfliximab},
      {YbGrid::ETAN_TNF, t._pMatEtanTNF},      {YbGrid::IFX1_TNF, t._pMatIfx1TNF},
      {YbGrid::IFX2_TNF, t._pMatIfx2TNF},      {YbGrid::IFX3_TNF, t._pMatIfx3TNF},
  };
  for (const auto& m : modulators)
  {
    if (modOn)
      noFlux(m.idx, m.pMat);
    else
      carryOver(C, N, m.idx);
  }

  if (diffuseO2)
    noFlux(YbGrid::O2, t._pMatO2);
  else
    carryOver(C, N, YbGrid::O2);

  diffuse_shed_bind_unbind(N);
  grid.swap();
}
