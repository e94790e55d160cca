#ifndef YB_MODEL_DIFFUSION_SPECTRALTRANSFORM_H
#define YB_MODEL_DIFFUSION_SPECTRALTRANSFORM_H

#include "model/core/pos2d.h"

#include <functional>
#include <memory>

// One layer of a grid of nx x ny compartments through its two-dimensional
// cosine transform (FFTW's REDFT10 in both directions; the sine transform
// RODFT10 for absorbing edges), every mode times its factor and 1 / (4 nx
// ny), and the transform back (REDFT01 or RODFT01).
//
// FFTW's own real-to-real transforms have no vector code; these are computed
// instead from FFTW's transform of real data and its complex transforms,
// which have: the layer is taken in the order that makes its Fourier
// spectrum give the cosine coefficients (even rows and columns first, then
// the odd ones backwards), and one pass turns the spectrum into the one the
// backward transforms need (spectralmodes.h). The results are the same
// transforms to rounding, computed in the same order every time.
//
// Plans. Made once, when the object is built; copies share them (immutable,
// executed on each copy's own work arrays). FFTW_ESTIMATE plans are made
// with FFTW's memory of earlier plans (wisdom) put aside, so that they do not
// depend on what the process planned before and a run repeats bit for bit
// in any process; measured plans may differ from one process to the next.
// FFTW's planner, plan destruction and allocation take one process-wide
// lock, so objects may be built and destroyed on any thread; execution takes
// none, and one object is used by one thread at a time.
class SpectralTransform
{
public:
  enum Edges
  {
    ABSORBING,  // zero outside the grid: sine transforms
    NO_FLUX     // no flux across the edges: cosine transforms
  };

  // 4 where the processor has AVX2 and the build the four-lane pass, else 2.
  static int widestLanes();

  // Plans for dim with FFTW's planner flags; lanes (2, or 4 where
  // widestLanes() allows; others throw) is how many y modes the pass between
  // the transforms takes at a time, which changes no result. announce, when
  // given, runs under the planner lock just before the planning (where a
  // solver built on one of several threads prints its planning messages).
  SpectralTransform(const Pos2D& dim, unsigned int plannerFlags, int lanes,
                    const std::function<void()>& announce = nullptr);
  SpectralTransform(const SpectralTransform& other);
  SpectralTransform& operator=(const SpectralTransform&) = delete;
  ~SpectralTransform();

  int lanes() const { return _lanes; }

  // src and dst are bordered layers ((nx + 2) (ny + 2) values, compartment
  // (x, y) at (x + 1) (ny + 2) + y + 1); factors holds nx ny values, entry
  // i ny + j for mode (i, j). Reads src's compartments and writes dst's, a
  // value at or below cutOff (negative ones and NaN included) as 0; neither
  // border is touched. Allocates nothing, except a copy's work arrays at its
  // first call (throws std::runtime_error where that fails).
  void propagate(const double* src, double* dst, const double* factors, Edges edges, double cutOff);

private:
  struct Plans;

  void allocateWorkArrays(const char* operation);
  void freeWorkArrays();

  Pos2D _dim;
  int _lanes;
  std::shared_ptr<const Plans> _plans;
  // Two arrays of 2 nx (ny / 2 + 1) doubles. The first holds the reordered
  // layer (nx ny), then the spectrum of both directions (where the pass over
  // the modes works), then the result; the second the spectrum along y on
  // the way there and back. Every transform goes from one to the other.
  double* _values;
  double* _spectrum;
};

#endif
