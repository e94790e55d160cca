// Cost of one diffusion sub-step per compartment and field, for each method,
// on a 100 x 100 grid with every field moving, next to plain five-point
// stencil sweeps over the same layers (the fastest of them is the floor a
// stencil pass cannot beat by much). Ends with a summary of the ratios to
// that floor. Built for the legacy edition too (diffusion_bench_legacy), with
// the kernels and steps that slow diffusion where cells crowd.
#include "model/diffusion/ybdiffusionadeswap.h"
#if YB_LEGACY
#include "model/diffusion/celldensitydiffusion.h"
#endif
#include "model/diffusion/ybdiffusionfft.h"
#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/diffusion/diffusionsetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const Pos2D DIM(100, 100);
const double CELLS = 100.0 * 100.0;

// The thirteen fields that move when oxygen and the immunomodulators are on
// (twelve in the legacy edition, which has no TGF-beta).
const YbGrid::GRID_IDX FIELDS[] = {
    YbGrid::TNF,         YbGrid::SHED_TNFR2, YbGrid::MAC_ATTRACTANT, YbGrid::CCL2,     YbGrid::IL10,
#if !YB_LEGACY
    YbGrid::TGFB_ACTIVE,
#endif
    YbGrid::ETANERCEPT,  YbGrid::INFLIXIMAB, YbGrid::ETAN_TNF,       YbGrid::IFX1_TNF, YbGrid::IFX2_TNF,
    YbGrid::IFX3_TNF,    YbGrid::O2};
const double FIELD_COUNT = sizeof(FIELDS) / sizeof(FIELDS[0]);

// Stable explicit steps (D dt / dx^2 from 0.05 to 0.2 at dt = 6 s), small
// decays, reactions on.
void setParameters()
{
  Params& p = *ZereParam::getInstance(DIM);
  p.Core_timestepDiffusion = 6.0;
  p.Core_dAttractant = 1.0;
  p.Mod_dosageStartTime = 0;
  difftest::setEverythingMoving(p, 1e-5);
  p.Mod_Etanercept_dosage = p.Mod_Infliximab_dosage = 1.0;
  p.Mod_Etanercept_kOn = p.Mod_Infliximab_kOn = 1e5;
  p.Mod_Etanercept_kOff = p.Mod_Infliximab_kOff = 1e-4;
  p.Molecular_TNF_KD2 = 1e-10;
  p.Molecular_TNF_kOn2 = 1e6;
  p.Core_Mac_dCCL2 = 4.0;
  p.Core_Mac_dCCL5 = 2.0;
  p.Core_Mac_dCXCL9 = 1.0;
#if YB_LEGACY
  p._lowerDiffGran = false;
#endif
}

// The fields that move in a default run (the others stay zero).
const YbGrid::GRID_IDX DEFAULT_RUN_FIELDS[] = {YbGrid::TNF, YbGrid::CCL2, YbGrid::IL10};

template <std::size_t N = sizeof(FIELDS) / sizeof(FIELDS[0])>
std::unique_ptr<YbSimulationGrid> makeFilledPair(const YbGrid::GRID_IDX (&fields)[N] = FIELDS)
{
  std::unique_ptr<YbSimulationGrid> pair(new YbSimulationGrid(DIM, 2, false, false, false));
  YbGrid& g = pair->getCurrentGrid();
  int f = 0;
  for (YbGrid::GRID_IDX idx : fields)
  {
    ++f;
    for (int x = 0; x < DIM.x; ++x)
      for (int y = 0; y < DIM.y; ++y)
      {
        const double v = 1e3 * (1.0 + ((x * 37 + y * 11 + f * 5) % 23));
        g.setIndexedValue(idx, Pos2D(x, y), v);
      }
  }
  pair->getNextGrid() = g;
  return pair;
}

void perCellAndField(benchmark::State& state, double fields)
{
  state.counters["per_cell_field"] =
      benchmark::Counter(CELLS * fields, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor candidates: out = sum of the four neighbours - 4 u, from each
// field of the current grid into the next one, with Lanes compartments per
// instruction (1: as plainly as it can be written; 2: the form the solvers'
// explicit passes use; 4: two such pairs per step). The fastest of them that
// these compiler flags give is the floor the summary divides by, so a solver
// is never compared with a sweep slower than one it could have used.
template <int Lanes>
void BM_StencilSweep(benchmark::State& state)
{
  typedef double Lane __attribute__((vector_size(8 * Lanes)));
  static_assert(100 % Lanes == 0, "DIM.y is a multiple of the lane count");
  setParameters();
  std::unique_ptr<YbSimulationGrid> pair = makeFilledPair();
  for (auto _ : state)
  {
    for (YbGrid::GRID_IDX idx : FIELDS)
    {
      const double* u = pair->getCurrentGrid().molecule(idx).data();
      double* out = pair->getNextGrid().molecule(idx).data();
      const std::ptrdiff_t w = DIM.y + 2;
      for (std::ptrdiff_t x = 1; x <= DIM.x; ++x)
      {
        if constexpr (Lanes == 1)
        {
          for (std::ptrdiff_t j = x * w + 1; j <= x * w + DIM.y; ++j)
            out[j] = u[j - w] + u[j + w] + u[j - 1] + u[j + 1] - 4.0 * u[j];
        }
        else
        {
          for (std::ptrdiff_t j = x * w + 1; j + Lanes - 1 <= x * w + DIM.y; j += Lanes)
          {
            // Unaligned loads through memcpy; no vector crosses a call.
            Lane north, south, west, east, centre;
            std::memcpy(&north, u + j - w, sizeof north);
            std::memcpy(&south, u + j + w, sizeof south);
            std::memcpy(&west, u + j - 1, sizeof west);
            std::memcpy(&east, u + j + 1, sizeof east);
            std::memcpy(&centre, u + j, sizeof centre);
            const Lane v = north + south + west + east - 4.0 * centre;
            std::memcpy(out + j, &v, sizeof v);
          }
        }
      }
    }
    benchmark::ClobberMemory();
  }
  perCellAndField(state, FIELD_COUNT);
}

// One whole diffusion step: every field, the inactive TGF-beta decay, the
// derived chemokines, the reactions and the swap.
void BM_DiffuseStep(benchmark::State& state, DiffusionMethod method)
{
  setParameters();
  std::unique_ptr<YbSimulationGrid> pair = makeFilledPair();
  std::unique_ptr<YbDiffusion> solver = difftest::makeSolver(method, DIM);
  for (auto _ : state)
  {
    solver->diffuse(*pair, 0, true, true, false);
    benchmark::ClobberMemory();
  }
  perCellAndField(state, FIELD_COUNT);
}

// Times kernel(current grid, next grid, field, TNF diffusivity) over every
// field per iteration, on the filled pair. The solvers' kernels are out of
// line, so the loop around them costs the same as a written-out one.
template <class Kernel>
void perFieldRun(benchmark::State& state, Kernel kernel, void (*prepare)(YbSimulationGrid&) = nullptr)
{
  setParameters();
  std::unique_ptr<YbSimulationGrid> pair = makeFilledPair();
  if (prepare)
    prepare(*pair);
  const double D = ZereParam::getInstance()->Core_diffusivityTNF;
  for (auto _ : state)
  {
    YbGrid& c = pair->getCurrentGrid();
    YbGrid& n = pair->getNextGrid();
    for (YbGrid::GRID_IDX idx : FIELDS)
      kernel(c, n, idx, D);
    benchmark::ClobberMemory();
  }
  perCellAndField(state, FIELD_COUNT);
}

// The stencil of one field alone, as each explicit solver runs it.
void BM_FTCSKernel(benchmark::State& state)
{
  perFieldRun(state, [](YbGrid& c, YbGrid& n, YbGrid::GRID_IDX idx, double D)
              { YbDiffusionFTCS_Swap::diffuse(c.molecule(idx).data(), n.molecule(idx).data(), DIM, D, 1e-5, 1e-12); });
}

void BM_ADEKernels(benchmark::State& state)
{
  perFieldRun(state,
              [](YbGrid& c, YbGrid& n, YbGrid::GRID_IDX idx, double D)
              {
    YbDiffusionADE_Swap::diffuse_u(c.moleculeU(idx).data(), n.moleculeU(idx).data(), DIM, D, 1e-12);
    YbDiffusionADE_Swap::diffuse_v(c.moleculeV(idx).data(), n.moleculeV(idx).data(), DIM, D, 1e-12);
    YbDiffusionADE_Swap::diffuse_avg(n.moleculeU(idx).data(), n.moleculeV(idx).data(), n.molecule(idx).data(), DIM,
                                     1e-5);
  });
}

// The parts of the alternating scheme's kernels: one sweep, the averaging.
void BM_ADEOneSweep(benchmark::State& state)
{
  perFieldRun(state, [](YbGrid& c, YbGrid& n, YbGrid::GRID_IDX idx, double D)
              { YbDiffusionADE_Swap::diffuse_u(c.moleculeU(idx).data(), n.moleculeU(idx).data(), DIM, D, 1e-12); });
}

void BM_ADEAveraging(benchmark::State& state)
{
  perFieldRun(state,
              [](YbGrid&, YbGrid& n, YbGrid::GRID_IDX idx, double)
              {
    YbDiffusionADE_Swap::diffuse_avg(n.moleculeU(idx).data(), n.moleculeV(idx).data(), n.molecule(idx).data(), DIM,
                                     0.0);
  });
}

// The same step as a model without oxygen consumption and immunomodulators
// runs it: the six always-moving fields, no drug reactions.
void sixFieldsRun(benchmark::State& state, YbDiffusion& solver, bool defaultRunFields = false)
{
  setParameters();
  Params& p = *ZereParam::getInstance();
  p.Mod_Etanercept_dosage = p.Mod_Infliximab_dosage = 0.0;
  std::unique_ptr<YbSimulationGrid> pair = defaultRunFields ? makeFilledPair(DEFAULT_RUN_FIELDS) : makeFilledPair();
  for (auto _ : state)
  {
    solver.diffuse(*pair, 0, false, false, false);
    benchmark::ClobberMemory();
  }
  perCellAndField(state, defaultRunFields ? 3.0 : 6.0);
}

void BM_DiffuseStepSixFields(benchmark::State& state, DiffusionMethod method)
{
  setParameters();
  sixFieldsRun(state, *difftest::makeSolver(method, DIM));
}

// The alternating scheme with its fields two at a time, as on a processor
// without four lanes (the default takes the widest this one has).
void BM_DiffuseStepSixFieldsADETwoLanes(benchmark::State& state)
{
  YbDiffusionADE_Swap solver(2);
  sixFieldsRun(state, solver);
}

#if !YB_LEGACY
// The spectral step with its passes two lanes wide, as on a processor
// without AVX2 (the default takes the widest this one has).
void BM_DiffuseStepSixFieldsFFTTwoLanes(benchmark::State& state)
{
  setParameters();
  sixFieldsRun(state, *difftest::makeSolver(DIFF_FFT_ESTIMATE, DIM, 2));
}
#endif

// The same step with the three fields that move in a default run (TNF, CCL2
// and IL-10), per compartment and moving field, by lanes; the second
// argument 0 runs it as every sub-step of an agent step but the last, which
// leaves CCL2's mean, CCL5 and CXCL9 unwritten.
void BM_DiffuseStepDefaultRunADE(benchmark::State& state)
{
  YbDiffusionADE_Swap solver(static_cast<int>(state.range(0)));
  solver.setChemokineMeansDue(state.range(1) != 0);
  sixFieldsRun(state, solver, true);
}

// The display copy clones the solver after every agent step.
void BM_Clone(benchmark::State& state, DiffusionMethod method)
{
  setParameters();
  std::unique_ptr<YbDiffusion> solver = difftest::makeSolver(method, DIM);
  for (auto _ : state)
  {
    std::unique_ptr<YbDiffusion> copy(solver->clone());
    benchmark::DoNotOptimize(copy.get());
  }
}

BENCHMARK_TEMPLATE(BM_StencilSweep, 1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_StencilSweep, 2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_StencilSweep, 4)->UseRealTime();
BENCHMARK(BM_FTCSKernel)->UseRealTime();
BENCHMARK(BM_ADEKernels)->UseRealTime();
BENCHMARK(BM_ADEOneSweep)->UseRealTime();
BENCHMARK(BM_ADEAveraging)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiffuseStep, FTCS, DIFF_REC_EQ_SWAP)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiffuseStep, ADE, DIFF_ADE_SWAP)->UseRealTime();
#if !YB_LEGACY
BENCHMARK_CAPTURE(BM_DiffuseStep, FFTEstimate, DIFF_FFT_ESTIMATE)->UseRealTime();
#endif
BENCHMARK_CAPTURE(BM_DiffuseStep, FFTExhaustive, DIFF_FFT_EXHAUSTIVE)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiffuseStepSixFields, FTCS, DIFF_REC_EQ_SWAP)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiffuseStepSixFields, ADE, DIFF_ADE_SWAP)->UseRealTime();
BENCHMARK(BM_DiffuseStepSixFieldsADETwoLanes)->UseRealTime();
BENCHMARK(BM_DiffuseStepDefaultRunADE)
    ->Args({2, 1})
    ->Args({YbDiffusionADE_Swap::widestLanes(), 1})
    ->Args({YbDiffusionADE_Swap::widestLanes(), 0})
    ->UseRealTime();
#if !YB_LEGACY
BENCHMARK_CAPTURE(BM_DiffuseStepSixFields, FFTEstimate, DIFF_FFT_ESTIMATE)->UseRealTime();
BENCHMARK(BM_DiffuseStepSixFieldsFFTTwoLanes)->UseRealTime();
BENCHMARK_CAPTURE(BM_Clone, FFTEstimate, DIFF_FFT_ESTIMATE)->UseRealTime();
#endif
BENCHMARK_CAPTURE(BM_Clone, FFTExhaustive, DIFF_FFT_EXHAUSTIVE)->UseRealTime();

#if YB_LEGACY
// Diffusion slowed where cells crowd: the densities of a granuloma-like
// patch (rho 0 ... 1 in the middle third, 0 around it), lowerDiffGran set.
void setCrowdedDensities(YbSimulationGrid& pair)
{
  ZereParam::getInstance()->_lowerDiffGran = true;
  Params& p = *ZereParam::getInstance();
  p.Fba_O2_minDiffusivityO2 = 0.5 * p.Fba_O2_diffusivityO2;
  for (double Params::*m : {&Params::Mod_Etanercept_minDiffusivity, &Params::Mod_Infliximab_minDiffusivity,
                            &Params::Mod_EtanTNF_minDiffusivity, &Params::Mod_Ifx1TNF_minDiffusivity,
                            &Params::Mod_Ifx2TNF_minDiffusivity, &Params::Mod_Ifx3TNF_minDiffusivity})
    p.*m = 0.5 * p.Mod_Etanercept_diffusivity;
  for (YbGrid* g : {&pair.getCurrentGrid(), &pair.getNextGrid()})
    for (int x = 0; x < DIM.x; ++x)
      for (int y = 0; y < DIM.y; ++y)
      {
        const bool inside = x > 33 && x < 66 && y > 33 && y < 66;
        g->setNCells(Pos2D(x, y), inside ? ((x * 7 + y * 3) % 10) / 9.0 : 0.0);
      }
}

// The density kernels beside the plain ones they replace (BM_FTCSKernel,
// BM_ADENoFluxKernels), each field with D' per compartment, as the solvers
// run them: the densities sorted once per iteration (a solver sorts them
// once per sub-step), each field's factors once per pass.
template <class Kernel>
void densityFieldRun(benchmark::State& state, Kernel kernel)
{
  CellDensityKernels kernels;
  perFieldRun(
      state,
      [&](YbGrid& c, YbGrid& n, YbGrid::GRID_IDX idx, double D)
      {
    if (idx == FIELDS[0])
      kernels.setDensities(c.getNCellsLayer().data(), DIM, true);
    kernel(kernels, c, n, idx, D);
      },
      setCrowdedDensities);
}

void BM_DensityFTCSKernel(benchmark::State& state)
{
  densityFieldRun(state, [](CellDensityKernels& kernels, YbGrid& c, YbGrid& n, YbGrid::GRID_IDX idx, double D)
                  { kernels.diffuse(c.molecule(idx).data(), n.molecule(idx).data(), 1e-5, 1e-12, 0.5 * D, D); });
}

void BM_ADENoFluxKernels(benchmark::State& state)
{
  perFieldRun(state,
              [](YbGrid& c, YbGrid& n, YbGrid::GRID_IDX idx, double D)
              {
    YbDiffusionADE_Swap::diffuse_u_nofluxbc(c.moleculeU(idx).data(), n.moleculeU(idx).data(), DIM, D, 1e-12);
    YbDiffusionADE_Swap::diffuse_v_nofluxbc(c.moleculeV(idx).data(), n.moleculeV(idx).data(), DIM, D, 1e-12);
    YbDiffusionADE_Swap::diffuse_avg(n.moleculeU(idx).data(), n.moleculeV(idx).data(), n.molecule(idx).data(), DIM,
                                     1e-5);
  });
}

void BM_DensityADEKernels(benchmark::State& state)
{
  densityFieldRun(state,
                  [](CellDensityKernels& kernels, YbGrid& c, YbGrid& n, YbGrid::GRID_IDX idx, double D)
                  {
    kernels.diffuse_u_nofluxbc(c.moleculeU(idx).data(), n.moleculeU(idx).data(), 1e-12, 0.5 * D, D);
    kernels.diffuse_v_nofluxbc(c.moleculeV(idx).data(), n.moleculeV(idx).data(), 1e-12, 0.5 * D, D);
    YbDiffusionADE_Swap::diffuse_avg(n.moleculeU(idx).data(), n.moleculeV(idx).data(), n.molecule(idx).data(), DIM,
                                     1e-5);
  });
}

// The whole legacy step with oxygen and the immunomodulators slowed in the
// patch, beside BM_DiffuseStep (lowerDiffGran clear).
void BM_DiffuseStepCrowded(benchmark::State& state, DiffusionMethod method)
{
  setParameters();
  std::unique_ptr<YbSimulationGrid> pair = makeFilledPair();
  setCrowdedDensities(*pair);
  std::unique_ptr<YbDiffusion> solver = difftest::makeSolver(method, DIM);
  for (auto _ : state)
  {
    solver->diffuse(*pair, 0, true, true, false);
    benchmark::ClobberMemory();
  }
  perCellAndField(state, FIELD_COUNT);
}

BENCHMARK(BM_ADENoFluxKernels)->UseRealTime();
BENCHMARK(BM_DensityFTCSKernel)->UseRealTime();
BENCHMARK(BM_DensityADEKernels)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiffuseStepCrowded, FTCS, DIFF_REC_EQ_SWAP)->UseRealTime();
BENCHMARK_CAPTURE(BM_DiffuseStepCrowded, ADE, DIFF_ADE_SWAP)->UseRealTime();
#endif

// The console table, then the cost per compartment and field of each run
// (the fastest repetition) and its ratio to the plain sweep.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
    {
      if (r.run_type != Run::RT_Iteration || r.error_occurred)
        continue;
      const auto c = r.counters.find("per_cell_field");
      if (c == r.counters.end())
        continue;
      const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      const double ns = c->second.value * 1e9;
      auto it = _best.find(name);
      if (it == _best.end())
      {
        _order.push_back(name);
        _best[name] = ns;
      }
      else
        it->second = std::min(it->second, ns);
    }
  }

  void Finalize() override
  {
    ConsoleReporter::Finalize();
    std::string floorName;
    for (const std::string& name : _order)
      if (name.rfind("BM_StencilSweep", 0) == 0 && (floorName.empty() || _best[name] < _best[floorName]))
        floorName = name;
    std::printf("\nns per compartment and field on 100 x 100, fastest repetition. Kernels: the stencil\n"
                "passes alone; DiffuseStep: diffuse() with %d fields, the drug reactions and the swap;\n"
                "DiffuseStepSixFields: diffuse() without oxygen and immunomodulators; DefaultRunADE/L/M: a\n"
                "default run's three moving fields in L lanes, M 0 as all but a step's last sub-step run it.\n",
                static_cast<int>(FIELD_COUNT));
    if (!floorName.empty())
      std::printf("Floor: %s, the fastest plain five-point sweep (%.3f ns):\n", floorName.c_str(), _best[floorName]);
    for (const std::string& name : _order)
    {
      if (!floorName.empty())
        std::printf("  %-34s %8.3f ns   %6.2f x floor\n", name.c_str(), _best[name], _best[name] / _best[floorName]);
      else
        std::printf("  %-34s %8.3f ns\n", name.c_str(), _best[name]);
    }
#if YB_LEGACY
    // Diffusion slowed where cells crowd beside the plain diffusion it replaces.
    const char* const dense[][2] = {{"BM_DiffuseStepCrowded/FTCS", "BM_DiffuseStep/FTCS"},
                                    {"BM_DiffuseStepCrowded/ADE", "BM_DiffuseStep/ADE"},
                                    {"BM_DensityFTCSKernel", "BM_FTCSKernel"},
                                    {"BM_DensityADEKernels", "BM_ADENoFluxKernels"}};
    for (const auto& d : dense)
      if (_best.count(d[0]) && _best.count(d[1]))
        std::printf("  %-34s %6.2f x %s\n", d[0], _best[d[0]] / _best[d[1]], d[1]);
#endif
  }

private:
  std::vector<std::string> _order;
  std::map<std::string, double> _best;
};
}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
