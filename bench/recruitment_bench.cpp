// Cost of the work at the vascular sources of a 100 x 100 model with 2,000
// sources: the probabilistic recruitment pass (once per agent step), with
// every source signalling or with quiet tissue, and the drug exchange with
// two drugs (200 calls per agent step). Recruitment probabilities are 0, so
// every source is tested and draws as it would, but no cell arrives and
// each iteration does the same work.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/core/ode/odebase.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentprob.h"
#include "model/stats/stats.h"
#include "model/vascular/vascular.h"

namespace
{
const Pos2D DIM(100, 100);
const int SOURCES = 2000;

void setParams()
{
  Params& p = *ZereParam::getInstance(DIM);
  p.Core_timestepDiffusion = 6;
  p.Core_timestepMolecular = 6;
  p.Core_nrKillingsCaseation = 10;  // no compartment caseated
  p.Core_Mac_initNumber = 0;
  p.Core_Mac_maxAge = 1000;
  p.Core_Tcell_maxAge = 1000;
  p.Core_Mac_dCCL2 = 1.0;
  p.Core_Mac_dCCL5 = 1.0;
  p.Core_Mac_dCXCL9 = 1.0;
  p.Recruit_Prob_timeMaxRecDelay = 0;
  p.Recruit_Prob_Mac_thresholdRecChemokine = 1.0;
  p.Recruit_Prob_Mac_recruitmentHalfSatChemokine = 1.0;
  p.Recruit_Prob_Mac_thresholdRecTNF = 1.0;
  p.Recruit_Prob_Mac_recruitmentHalfSatTNF = 1.0;
  p.Recruit_Prob_Mac_maxRecProb = 0.0;
  p.Recruit_Prob_Tcell_Tgam_thresholdRecChemokine = 1.0;
  p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatChemokine = 1.0;
  p.Recruit_Prob_Tcell_Tgam_thresholdRecTNF = 1.0;
  p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatTNF = 1.0;
  p.Recruit_Prob_Tcell_Tgam_maxRecProb = 0.0;
  p.Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine = 1.0;
  p.Recruit_Prob_Tcell_Tcyt_recruitmentHalfSatChemokine = 1.0;
  p.Recruit_Prob_Tcell_Tcyt_thresholdRecTNF = 1.0;
  p.Recruit_Prob_Tcell_Tcyt_recruitmentHalfSatTNF = 1.0;
  p.Recruit_Prob_Tcell_Tcyt_maxRecProb = 0.0;
  p.Recruit_Prob_Tcell_Treg_thresholdRecChemokine = 1.0;
  p.Recruit_Prob_Tcell_Treg_recruitmentHalfSatChemokine = 1.0;
  p.Recruit_Prob_Tcell_Treg_thresholdRecTNF = 1.0;
  p.Recruit_Prob_Tcell_Treg_recruitmentHalfSatTNF = 1.0;
  p.Recruit_Prob_Tcell_Treg_maxRecProb = 0.0;
  p.Drugs_dosageStartTime = 0;
  p.DDTS_dosageStartTime = 0;
}

// The model with its sources in every fifth compartment; signal is the
// chemokine and TNF level at each source (the thresholds are 1).
std::unique_ptr<YbSimulation> sourcesModel(double signal)
{
  setParams();
  std::unique_ptr<YbSimulation> sim(new YbSimulation(DIM, 2, ModelSwitches{}, 10, 10, 10));
  sim->setRecruitmentMethod(RECR_PROB, nullptr, 288, false);
  sim->setTcellRecruitmentBegun(true);
  YbGrid& grid = sim->getCurrentGrid();
  for (int n = 0; n < SOURCES; ++n)
  {
    const Pos2D p(n / 20, (n % 20) * 5 + (n / 20) % 5);
    grid.getSources().push_back(p);
    grid.setCCL2(p, signal);
    grid.setCCL5(p, signal);
    grid.setCXCL9(p, signal);
    grid.setTNF(p, signal);
  }
  return sim;
}

void recruitPass(benchmark::State& state, double signal)
{
  std::unique_ptr<YbSimulation> sim = sourcesModel(signal);
  RecruitmentBase& recruitment = *sim->getRecruitment();
  for (auto _ : state)
    recruitment.recruit(*sim, 10, false, false);
  if (!sim->getMacList().empty() || !sim->getTgamList().empty())
    state.SkipWithError("a cell was recruited");
  state.counters["sources"] = SOURCES;
  // Sources that reached a macrophage threshold in the last pass.
  sim->getStats().resetStepStats();
  recruitment.recruit(*sim, 10, false, false);
  state.counters["signalling"] = sim->getStats().getNrSources(int(AgentType::Mac));
  state.counters["ns/source"] =
      benchmark::Counter(SOURCES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every source above its thresholds: r1 and the four tests' draws per place.
void BM_RecruitSignalling(benchmark::State& state)
{
  recruitPass(state, 10.0);
}
BENCHMARK(BM_RecruitSignalling)->Unit(benchmark::kMillisecond);

// No signal anywhere: r1 per place, the tests stop before drawing.
void BM_RecruitQuiet(benchmark::State& state)
{
  recruitPass(state, 0.0);
}
BENCHMARK(BM_RecruitQuiet)->Unit(benchmark::kMillisecond);

// Two dosed drugs exchanged at every source: one of the 200 calls of a step.
void BM_DrugExchange(benchmark::State& state)
{
  std::unique_ptr<YbSimulation> sim = sourcesModel(0.0);
  YbGrid& grid = sim->getCurrentGrid();
  for (const char* name : {"INH", "RIF"})
  {
    AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(DIM);
    drug->setName(name);
    drug->setDose(100.0);
    drug->setDosageInterval(144);
    drug->setMW(137.0);
    drug->setVascularPermeability(1e-6);
    drug->setPermCoeff(1.0);
    drug->setVesselActivity(0.5);
    drug->setKAbs(1.0);
    drug->setQ(1.0);
    drug->setVolDistCentral(50.0);
    drug->setVolDistPeriph(50.0);
    drug->setClearance(10.0);
    drug->setBloodConcentration(1e-6);
    grid.getAntibioticSimulationGridList().push_back(drug);
    sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  }
  sim->setOdeSolver(ODESolvers::RK4);
  Vascular& vascular = *sim->getVascular();
  int subStep = 0;
  for (auto _ : state)
  {
    vascular.solveVascularSources(*sim, grid, 3.0, 10, subStep, sim->getOdeSolver());
    subStep = (subStep + 1) % 100;
  }
  state.counters["ns/source"] =
      benchmark::Counter(SOURCES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrugExchange)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
