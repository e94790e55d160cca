// Cost of the macrophage's per-sub-step work and of drug partitioning:
// one macrophage's secretion and drug consumption (each runs 200 times per
// macrophage per agent step), and both partitioning methods over a 100 x 100
// grid with a macrophage in every tenth compartment and caseum in a corner,
// reported per compartment.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/agent/mac.h"
#include "model/core/ode/odebase.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/support/stepswitchesfor.h"

namespace
{
const Pos2D DIM(100, 100);

void setParams()
{
  // Writes go to the shared parameter object, so they stay in force after this call, and each new
  // Setting writes the same values again.
  Params& p = *ZereParam::getInstance(DIM);
  p.Core_Mac_maxAge = 1000;
  p.Molecular_TNF_Mac_meanTNFR1Mac = 1000;
  p.Molecular_TNF_Mac_meanTNFR2Mac = 500;
  p.Molecular_IL10_Mac_meanIL10RMac = 300;
  p.Core_nrKillingsCaseation = 10;
  p.Core_timestepMolecular = 6.0;
  p.Core_Mac_dCCL2 = 1e-3;
  p.Core_Mac_dCCL5 = 1e-3;
  p.Core_Mac_dCXCL9 = 1e-3;
  p.Core_Mac_dTNF = 1e-2;
  p.Core_Mac_dIL10Inf = 1e-2;
  p.Molecular_TNF_Mac_kSynthMac = 1e-3;
  p.Molecular_TNF_Mac_kRNAMac = 1e-3;
  p.Molecular_IL10_Mac_IkSynthMacInf = 1e-3;
  p.Core_IC50ChemokineIL10 = 1.0;
  p.Core_LinkLogAlpha = -2.0;
  p.Core_LinkLogBeta = 1.0;
  p.Core_Mac_TGFBmax = 100.0;
  p.Core_Mac_tgfbBindingRate = 1e-3;
  p.Core_Mac_dTGFBInactive = 1e-3;
}

// The grid pair with one drug, macrophages (owned here) and caseum.
struct Setting
{
  // The comma expression runs setParams() and then yields DIM, so the parameters are in place
  // before pair, the first member, is built. A call in the body would come only after the grids
  // exist.
  Setting() : pair((setParams(), DIM), 2, false, false, false)
  {
    drug = new AntibioticSimulationGrid(DIM);
    drug->setCellUptake(2.0);
    drug->setCellularKout(0.01);
    drug->setEpitheliumBindingKa(1.0);
    drug->setEpitheliumBindingRateConst(0.01);
    drug->setCaseumUnboundFraction(0.5);
    drug->setCaseumBindingRateConst(0.01);
    drug->setConsumptionRate(1e-3);
    drug->setConsumptionHalfSat(1.0);
    drug->setMW(1.0);
    drug->setDegRateConstInt(1e-5);
    // Both grids list the same object, so drug index 0 means this drug in either of them.
    grid().getAntibioticSimulationGridList().push_back(drug);
    pair.getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    AntibioticGrid& g = *drug->getCurrentGrid();
    for (int x = 0; x < DIM.x; ++x)
      for (int y = 0; y < DIM.y; ++y)
      {
        const Pos2D p(x, y);
        g.setFreeConcentration(p, 1.0);
        // The corner gets the caseation count of 10 from setParams() and no macrophage. Elsewhere
        // x * 100 + y is a multiple of 10 just when y is, so macrophages stand at y = 0, 10, ...,
        // 90: 1000 places less 10 in the corner leaves 990.
        if (x < 10 && y < 10)
          grid().setIndexedValue(YbGrid::N_KILLINGS, p, 10.0);
        else if ((x * DIM.y + y) % 10 == 0)
        {
          macs.emplace_back(new Mac(0, p, Mac::MAC_INFECTED, 5.0, false, false, ModelSwitches{}, 0, 0, 0, grid()));
          grid().addAgent(macs.back().get(), p);
        }
      }
  }
  ~Setting()
  {
    // The grid was given raw pointers. They are taken out here because macs is destroyed right
    // after this body and before pair, which would otherwise outlive the agents it refers to.
    for (auto& m : macs)
      grid().removeAgent(m.get());
  }
  YbGrid& grid() { return pair.getCurrentGrid(); }

  YbSimulationGrid pair;
  AntibioticSimulationGrid* drug;  // owned by the pair
  std::vector<std::unique_ptr<Mac>> macs;
};

void BM_PartitionSteadyState(benchmark::State& state)
{
  Setting s;
  for (auto _ : state)
    s.drug->partitionAntibioticSteadyState(s.grid(), 0);
  // An inverted rate is the measured seconds divided by the count: 1000 iterations in 0.05 s give
  // 0.05 / (10,000 * 1000) = 5e-9 s, or 5 ns a compartment.
  state.counters["ns/compartment"] = benchmark::Counter(static_cast<double>(DIM.x * DIM.y) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PartitionSteadyState)->Unit(benchmark::kMicrosecond);

void BM_PartitionDynamic(benchmark::State& state)
{
  Setting s;
  // Nothing is reset between iterations, so each step starts from the state the one before left.
  for (auto _ : state)
    s.drug->partitionAntibioticDynamic(s.grid(), 0, 1, ODESolvers::RK4);
  state.counters["ns/compartment"] = benchmark::Counter(static_cast<double>(DIM.x * DIM.y) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PartitionDynamic)->Unit(benchmark::kMicrosecond);

// One diffusion half-sub-step of one infected macrophage: its secretion,
// then its drug consumption.
void BM_MacSubStep(benchmark::State& state)
{
  Setting s;
  // With 990 macrophages this is index 495. Rows x = 0 to 9 hold 9 each and later rows 10, so it
  // stands at (50, 50), far from the caseum.
  Mac& m = *s.macs[s.macs.size() / 2];
  for (auto _ : state)
  {
    m.secrete(s.grid(), tgfbSwitches(TGFB_COARSE), 3.0);
    m.consumeDrugs(3.0);
  }
  benchmark::DoNotOptimize(s.grid().getTNF(m.getPosition()));
}
BENCHMARK(BM_MacSubStep);

void BM_MacSecrete(benchmark::State& state)
{
  Setting s;
  Mac& m = *s.macs[s.macs.size() / 2];
  for (auto _ : state)
    m.secrete(s.grid(), tgfbSwitches(TGFB_COARSE), 3.0);
  // Reading the TNF after the loop gives the secretion a used result.
  benchmark::DoNotOptimize(s.grid().getTNF(m.getPosition()));
}
BENCHMARK(BM_MacSecrete);

void BM_MacConsumeDrugs(benchmark::State& state)
{
  Setting s;
  Mac& m = *s.macs[s.macs.size() / 2];
  for (auto _ : state)
    m.consumeDrugs(3.0);
  benchmark::DoNotOptimize(m.getAbxConcentrationList()[0]->getConcentration());
}
BENCHMARK(BM_MacConsumeDrugs);
}  // namespace

BENCHMARK_MAIN();
