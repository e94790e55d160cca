#include "model/diffusion/spectraltransform.h"

#include "model/core/vectorlanes.h"
#include "model/diffusion/spectrallanes.h"
#include "model/diffusion/spectralmodes.h"
#include "model/diffusion/spectralorder.h"
#include "model/diffusion/spectralwide.h"

#include <fftw3.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

static_assert(FFTW_EXHAUSTIVE == 8U && FFTW_ESTIMATE == 64U,
              "YbDiffusion::selectFFTWPlanType hands out FFTW 3's planner flag values");

namespace
{
std::size_t product(int a, int b)
{
  return static_cast<std::size_t>(a) * static_cast<std::size_t>(b);
}

// FFTW's planner, wisdom, plan destruction and allocation may run on one
// thread at a time; only execution is thread-safe. Copies share their
// source's plans, so the last owner to go (a display copy on another thread,
// say) destroys them: every such call of the process takes this lock.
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

fftw_complex* complexArray(double* p)
{
  return reinterpret_cast<fftw_complex*>(p);
}

fftw_plan checked(fftw_plan plan, const Pos2D& dim)
{
  if (!plan)
    throw std::runtime_error("SpectralTransform::SpectralTransform, unable to plan the transforms for " + dim.toStr());
  return plan;
}
}  // namespace

// The four plans and the twiddle tables; shared by an object and its copies,
// destroyed with the last.
struct SpectralTransform::Plans
{
  fftw_plan forwardY = nullptr;   // values -> spectrum: real data along y, out in rows of y modes
  fftw_plan forwardX = nullptr;   // spectrum -> values: complex, along x within each row
  fftw_plan backwardX = nullptr;  // values -> spectrum
  fftw_plan backwardY = nullptr;  // spectrum -> values (overwrites the spectrum)
  // The pass's twiddles (spectralmodes.h).
  std::vector<double> cosSum, sinSum, cosDifference, sinDifference;

  Plans() = default;
  Plans(const Plans&) = delete;
  Plans& operator=(const Plans&) = delete;
  ~Plans()
  {
    const std::lock_guard<std::mutex> lock(plannerMutex());
    for (fftw_plan plan : {forwardY, forwardX, backwardX, backwardY})
      if (plan)
        fftw_destroy_plan(plan);
  }
};

int SpectralTransform::widestLanes()
{
  return vectorlanes::widest(spectralwide::COMPILED);
}

SpectralTransform::SpectralTransform(const Pos2D& dim, unsigned int plannerFlags, int lanes,
                                     const std::function<void()>& announce)
  : _dim(dim),
    _lanes(lanes),
    _values(nullptr),
    _spectrum(nullptr)
{
  vectorlanes::check(lanes, spectralwide::COMPILED, false, "SpectralTransform::SpectralTransform");
  const int nx = dim.x;
  const int ny = dim.y;
  const int my = ny / 2 + 1;
  allocateWorkArrays("SpectralTransform::SpectralTransform");
  try
  {
    std::shared_ptr<Plans> plans = std::make_shared<Plans>();
    {
      const std::lock_guard<std::mutex> lock(plannerMutex());
      if (announce)
        announce();
      const EstimateShield shield((plannerFlags & FFTW_ESTIMATE) != 0);
      const int nY[1] = {ny};
      const int nX[1] = {nx};
      // Along y: nx rows of ny reals, each giving y modes 0 ... ny / 2 as
      // column x of the spectrum's rows. Along x: my contiguous rows.
      plans->forwardY = checked(fftw_plan_many_dft_r2c(1, nY, nx, _values, nullptr, 1, ny, complexArray(_spectrum),
                                                       nullptr, nx, 1, plannerFlags),
                                dim);
      plans->forwardX = checked(fftw_plan_many_dft(1, nX, my, complexArray(_spectrum), nullptr, 1, nx,
                                                   complexArray(_values), nullptr, 1, nx, FFTW_FORWARD, plannerFlags),
                                dim);
      plans->backwardX =
          checked(fftw_plan_many_dft(1, nX, my, complexArray(_values), nullptr, 1, nx, complexArray(_spectrum), nullptr,
                                     1, nx, FFTW_BACKWARD, plannerFlags),
                  dim);
      plans->backwardY = checked(fftw_plan_many_dft_c2r(1, nY, nx, complexArray(_spectrum), nullptr, nx, 1, _values,
                                                        nullptr, 1, ny, plannerFlags),
                                 dim);
    }
    for (int i = 0; i < nx; ++i)
    {
      for (int j = 0; j < my; ++j)
      {
        const double a = M_PI * i / (2.0 * nx);
        const double b = M_PI * j / (2.0 * ny);
        plans->cosSum.push_back(std::cos(a + b));
        plans->sinSum.push_back(std::sin(a + b));
        plans->cosDifference.push_back(std::cos(a - b));
        plans->sinDifference.push_back(std::sin(a - b));
      }
    }
    _plans = plans;
  }
  catch (...)
  {
    freeWorkArrays();
    throw;
  }
}

// A copy executes the source's plans on work arrays of its own (FFTW's
// new-array execution; every fftw_malloc'ed array has the alignment the
// plans were made for), allocated when it first propagates.
SpectralTransform::SpectralTransform(const SpectralTransform& other)
  : _dim(other._dim),
    _lanes(other._lanes),
    _plans(other._plans),
    _values(nullptr),
    _spectrum(nullptr)
{
  // The work arrays come with the first propagation: the display copy, made
  // after every step, never diffuses, and fresh arrays each time cost the
  // allocator new pages (about 0.1 ms a copy).
}

SpectralTransform::~SpectralTransform()
{
  _plans.reset();
  freeWorkArrays();
}

void SpectralTransform::allocateWorkArrays(const char* operation)
{
  const std::size_t size = product(_dim.x, _dim.y / 2 + 1) * 2;
  {
    const std::lock_guard<std::mutex> lock(plannerMutex());
    _values = fftw_alloc_real(size);
    _spectrum = fftw_alloc_real(size);
  }
  if (!_values || !_spectrum)
  {
    freeWorkArrays();
    throw std::runtime_error(std::string(operation) + ", unable to allocate the transform arrays for " + _dim.toStr());
  }
}

void SpectralTransform::freeWorkArrays()
{
  const std::lock_guard<std::mutex> lock(plannerMutex());
  fftw_free(_spectrum);
  fftw_free(_values);
  _values = _spectrum = nullptr;
}

void SpectralTransform::propagate(const double* src, double* dst, const double* factors, Edges edges, double cutOff)
{
  if (!_values)
    allocateWorkArrays("SpectralTransform::propagate");
  const Plans& p = *_plans;
  const bool absorbing = edges == ABSORBING;
  const bool wide = _lanes == 4;
  if (wide)
    spectralwide::gather(src, _values, _dim.x, _dim.y, absorbing);
  else
    spectralorder::gather<spectrallanes::TwoLanes>(src, _values, _dim.x, _dim.y, absorbing);
  fftw_execute_dft_r2c(p.forwardY, _values, complexArray(_spectrum));
  fftw_execute_dft(p.forwardX, complexArray(_spectrum), complexArray(_values));
  const SpectralModes modes{_values,
                            factors,
                            p.cosSum.data(),
                            p.sinSum.data(),
                            p.cosDifference.data(),
                            p.sinDifference.data(),
                            2.0 / (static_cast<double>(product(_dim.x, _dim.y)) * 4.0),
                            _dim.x,
                            _dim.y,
                            absorbing};
  if (wide)
    spectralwide::passModes(modes);
  else
    spectralmodes::passModes<spectrallanes::TwoLanes>(modes);
  fftw_execute_dft(p.backwardX, complexArray(_values), complexArray(_spectrum));
  fftw_execute_dft_c2r(p.backwardY, complexArray(_spectrum), _values);
  if (wide)
    spectralwide::scatter(_values, dst, _dim.x, _dim.y, absorbing, cutOff);
  else
    spectralorder::scatter<spectrallanes::TwoLanes>(_values, dst, _dim.x, _dim.y, absorbing, cutOff);
}
