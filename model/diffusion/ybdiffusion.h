#ifndef YB_MODEL_DIFFUSION_YBDIFFUSION_H
#define YB_MODEL_DIFFUSION_YBDIFFUSION_H

#include "model/core/edition.h"
#include "model/drugs/propagationfactorsource.h"
#include "model/grid/ybgrid.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class AntibioticGrid;
class Params;
class YbSimulationGrid;

// The diffusion methods a model can run. The legacy edition has one
// spectral method, with measured plans.
enum DiffusionMethod
{
  DIFF_REC_EQ_SWAP = 3,     // "Swap Recursive eq": forward-time centred-space
  DIFF_ADE_SWAP = 4,        // "Swap ADE eq": alternating-direction explicit
  DIFF_FFT_EXHAUSTIVE = 5,  // "FFTw Exhaustive Plan": spectral, measured plans
#if !YB_LEGACY
  DIFF_FFT_ESTIMATE = 6,  // "FFTw Estimate Plan": spectral, estimated plans
#endif
};

// The highest method number of the edition: the legacy edition has no
// spectral method with estimated plans.
constexpr DiffusionMethod LAST_DIFFUSION_METHOD = YB_EDITION_TOKEN(DIFF_FFT_ESTIMATE, DIFF_FFT_EXHAUSTIVE);

// Whether the method is a spectral one (the engine smooths around it).
bool isFFTMethod(DiffusionMethod method);

// The text a method is listed and reported with; "Invalid diffusion method"
// for any other value.
const char* diffusionMethodText(DiffusionMethod method);
std::ostream& operator<<(std::ostream& os, DiffusionMethod method);

// A diffusion solver. Once per diffusion sub-step the engine calls diffuse,
// which reads the current grid of the pair (and each drug record's current
// concentration grid), writes the next grid, applies the binding, unbinding
// and shedding reactions to it and swaps the pair. A field whose gate is
// closed is carried over from the current grid unchanged, so that what the
// sources put into it survives the swap.
//
// Values a stencil or transform leaves at or below the solver's cut-off
// (1e-12), negative ones and NaN included, are stored as 0.
class YbDiffusion : public PropagationFactorSource
{
public:
  YbDiffusion() = default;
  virtual ~YbDiffusion();

  // time: the agent time step, compared with Mod.dosageStartTime. diffuseO2:
  // advance oxygen; diffuseMod: advance the six immunomodulator fields (from
  // the dosing start on); diffuseDrugs: advance every drug record's fields.
  virtual void diffuse(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) = 0;
  // Extra smoothing the engine runs around the sources for the spectral
  // methods; the explicit solvers do nothing.
  virtual void smoother(YbSimulationGrid& grid, int time, bool diffuseO2, bool diffuseMod, bool diffuseDrugs) = 0;
  virtual DiffusionMethod getMethod() const = 0;
  // A new solver of the same kind and state, owned by the caller.
  virtual YbDiffusion* clone() const = 0;
  // A solver that is not the spectral one: a method of 5 or 6 throws, any
  // other leaves pMat as it is.
  void setupPropagationFactors(std::vector<double>& pMat, double diffusivity, double degRateConst) const override;

  // Whether the next diffuse must leave in the next grid the fields no
  // diffusion sub-step reads, which its sources only add to and a step's end
  // reads: CCL2's mean and CCL5 and CXCL9. The engine says no for every
  // sub-step of a step but its last, whose results are what the step leaves
  // (the other grid is copied over before it is read); a solver may then not
  // write them. Yes until told otherwise.
  void setChemokineMeansDue(bool due) { _chemokineMeansDue = due; }
  bool chemokineMeansDue() const { return _chemokineMeansDue; }

  // The FFTW planner flag and its name for a spectral method: 5 gives
  // FFTW_EXHAUSTIVE (8), 6 (not in the legacy edition) FFTW_ESTIMATE (64).
  // Any other method is reported on standard error and thrown as "Fatal
  // error".
  static std::pair<unsigned int, std::string> selectFFTWPlanType(DiffusionMethod method);

protected:
  YbDiffusion(const YbDiffusion&) = default;
  YbDiffusion& operator=(const YbDiffusion&) = default;

  // The six immunomodulator fields with their diffusivity, decay-rate and
  // minimum-diffusivity parameters (the last, with its path, for diffusion
  // slowed where cells crowd), in the order the solvers advance them.
  struct Modulator
  {
    YbGrid::GRID_IDX idx;
    double Params::*diffusivity;
    double Params::*degRate;
    double Params::*minDiffusivity;
    const char* minDiffusivityPath;
  };
  static const Modulator MODULATORS[6];

  // The molecules with absorbing edges (absorbingmolecules.def), in the
  // order the solvers advance them.
  struct Absorbing
  {
    // ALWAYS, or only while macrophages secrete their attractant
    // (Core.dAttractant not 0); a row that does not run is carried over.
    enum When
    {
      ALWAYS,
      WITH_ATTRACTANT
    };
    // What follows the field's averaging (alternating-direction scheme) or
    // transform (spectral scheme).
    enum After
    {
      NOTHING,
      CHECK_FINITE,  // TNF: whether the field is finite, when antibodies bind
      RELEASE,       // the shed receptor: its release of TNF, when none bind
      RATIOS         // CCL2: CCL5 and CXCL9 from it
    };
    YbGrid::GRID_IDX idx;
    double Params::*diffusivity;
    double Params::*degRate;  // null: the fixed rates below
    double ftcsDegRate;       // the forward-time scheme's fixed rate
    double degRateElse;       // the other schemes' fixed rate
    When when;
    After after;
    bool ftcsFirst;  // the forward-time scheme advances it before the others
  };
#define YB_ABSORBING_MOLECULE(edition, ENUM, diffusivity, degRate, ftcsDegRate, degRateElse, when, after, ftcsFirst) \
  YB_ROW_IN(edition, +1)
  static constexpr std::size_t ABSORBING_COUNT = 0
#include "model/diffusion/absorbingmolecules.def"
      ;
  static const Absorbing ABSORBING[ABSORBING_COUNT];

  // Whether the row advances in this step (its When).
  static bool runs(const Absorbing& row, const Params& p);
  // The row's decay rate: its parameter, or its fixed rate in the
  // forward-time scheme (ftcs) or the others.
  static double degRateOf(const Absorbing& row, const Params& p, bool ftcs);

  // Whether the immunomodulator fields move in this step.
  static bool modulatorsOn(bool diffuseMod, int time);

  // What a step does for a field it does not advance: the current grid's
  // layer and its two scratch copies go to the next grid, so that the swap
  // makes them current again. The two grids exchange the buffers (nothing is
  // copied); the current grid is left with the next grid's old values, which
  // nothing reads before they are written again.
  static void carryOver(YbGrid& current, YbGrid& next, YbGrid::GRID_IDX idx);

  // The simulator's TGF-beta: the active form diffuses with absorbing edges
  // (a row of ABSORBING); the inactive form only decays (decayTGFBInactive)
  // and a smoother carries it over (carryTGFBInactive). Nothing in the legacy
  // edition, which has no TGF-beta.
  static void carryTGFBInactive(YbGrid& current, YbGrid& next);
  // Inactive TGF-beta is not diffused: the whole layer is copied, border
  // included, and every compartment decays by exp(-Core.degRateTGFBInactive dt);
  // no cut-off. The scratch copies are left alone. Nothing in the legacy
  // edition.
  static void decayTGFBInactive(const YbGrid& current, YbGrid& next);

  // The decay of a drug record's bound pools, which every solver applies
  // alike: dst[i] = src[i] * exp(-k dt) for n values, at or below cutOff
  // (NaN included) stored as 0.
  static void decayValues(const double* src, double* dst, std::size_t n, double k, double dt, double cutOff);
  // A sub-step that leaves the free drug at rest (defined in each edition's
  // wing). The legacy edition's caseum-bound drug decays in every sub-step,
  // the drugs diffused or not: each record's bound layer decays into its next
  // grid and the two bound layers change places, so that the current grid
  // holds the decayed drug as after a diffused sub-step. The simulator leaves
  // the drug grids as they are.
  static void restDrugs(YbGrid& current, double cutOff);
  // A drug's epithelium-bound pool from its current into its next grid:
  // decayed as decayValues does over n values, or carried over unchanged
  // (a smoother's step). The legacy edition binds no drug to the
  // epithelium: nothing.
  static void decayEpitheliumBound(const AntibioticGrid& from, AntibioticGrid& to, std::size_t n, double k, double dt,
                                   double cutOff);
  static void carryEpitheliumBound(const AntibioticGrid& from, AntibioticGrid& to);

  // CCL5 and CXCL9 per unit of CCL2, from the macrophages' secretion rates;
  // 0 when CCL2 is not secreted at all (the ratio would be undefined).
  static double chemokineRatio(double dChemokine, double dCCL2);

  // The fast reactions on every compartment of the grid, in this order:
  // etanercept binding (when dosed), infliximab binding (when dosed), and
  // release of TNF from the shed receptor. Every change to a layer is added
  // to its two scratch copies as well. No cut-off.
  static void bindUnbindShed(YbGrid& grid);
  // The two bindings alone, each when its antibody is dosed. tnfIsPlain:
  // the caller knows that TNF and its copies are finite and never -0 in
  // every compartment; a binding that then changes nothing (its layers
  // known to be zero) is passed over.
  static void bindAntibodies(YbGrid& grid, bool tnfIsPlain);
  // Etanercept binding alone, whatever its dosage (the legacy edition's
  // FTCS step binds it so).
  static void bindEtanercept(YbGrid& grid);
  // Whether either antibody is dosed, so that bindUnbindShed binds it to TNF
  // before the shed receptor's release.
  static bool bindsAntibodies();
  // The release alone, on the bordered rows xFrom ... xTo (1 ... dim.x is
  // the whole grid). Without dosed antibodies it is all bindUnbindShed does,
  // and a solver may run it on each row as soon as the row's shed receptor
  // and TNF are final.
  static void releaseShedTNFR2(YbGrid& grid, int xFrom, int xTo);

private:
  bool _chemokineMeansDue = true;
};

#endif
