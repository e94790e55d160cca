// Cost of one molecular step of an agent's intracellular system: the
// macrophage-sized system (TNF and IL-10 receptors, NF-kB, both drugs: 49
// variables, NF-kB sub-stepped) and the T-cell system (23 variables), with
// the default method (Runge-Kutta 4), and one right-hand side on its own.

#include <cmath>
#include <valarray>

#include <benchmark/benchmark.h>

#include "model/agent/agent.h"
#include "model/agent/zerefunc.h"
#include "model/core/odesolvers.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

namespace
{
class BenchAgent : public Agent
{
public:
  explicit BenchAgent(bool macrophageClass)
    : _mac(macrophageClass)
  {
    surfTNFR1 = 1500;
    surfTNFR2 = 600;
    vTNFR1 = 1500 * 3.8e-4;
    vTNFR2 = 600 * 3.8e-4;
    kTACE = 4.4e-4;
    kmRNA = 1.5;
    kSynth = 0.21;
    surfIL10R = 1500;
    vIL10R = 1500 * 1.6e-4;
    kISynth = 0.02;
    meanIL10R = 1500;
    IKKn = 2e5;
    NFkB_IkB = 6e4;
    c1rChem = 1e-3;
    c1rTNF = 1e-3;
    c1rrChemTNF = 1e-4;
    pos = Pos2D(5, 5);
  }

  using Agent::solveDegradation;
  ODESolvers::Stepper* getStepper(ODESolvers::ODEMethod method, int n) override
  {
    static StepperCache macCache;
    return _mac ? macCache.get(method, odeState.size()) : Agent::getStepper(method, n);
  }
  ZereFunc* getDerivFunc(bool tnfr, bool il10r, bool nfkb, bool etan, bool ifx) override
  {
    static ZereFuncCache macCache(true);
    return _mac ? &macCache.get(tnfr, il10r, nfkb, etan, ifx) : Agent::getDerivFunc(tnfr, il10r, nfkb, etan, ifx);
  }
  bool NFkBCapable() const override { return _mac; }

  void move(YbGrid&, int) override {}
  void secrete(YbGrid&, bool, bool, bool, bool, bool, TgfbrDynamicsMethod, bool, bool, double) override {}
  void computeNextState(YbSimulation&) override {}
  void updateState() override {}
  void updateStatistics(Stats&) const override {}
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  void kill() override {}
  void deactivate(int, Stats&) override {}
  bool isDead() const override { return false; }
  bool isDeadNext() override { return false; }
  void print() const override {}
  AgentType getAgentType() const override { return _mac ? AgentType::Mac : AgentType::Tgam; }
  int getState() const override { return 0; }
  Agent* clone() const override { return new BenchAgent(*this); }

  double probe() const { return surfBoundTNFR1 + NFkBn + surfBoundIL10R; }

private:
  bool _mac;
};

void setParams()
{
  Params& p = *ZereParam::getInstance();
  p.Core_timestepMolecular = 6;
  p.NFkB_NFkBTimeCoefficient = 10;
  p.Molecular_TNF_kTrans = 8e-5;
  p.Molecular_TNF_KD1 = 1.9e-11;
  p.Molecular_TNF_KD2 = 4.2e-10;
  p.Molecular_TNF_kOn1 = 2.8e7;
  p.Molecular_TNF_kOn2 = 3.5e7;
  p.Molecular_TNF_kInt1 = 7.7e-4;
  p.Molecular_TNF_kInt2 = 4.6e-4;
  p.Molecular_TNF_kShed = 5e-4;
  p.Molecular_TNF_kRec1 = 1.8e-5;
  p.Molecular_TNF_kRec2 = 1.8e-5;
  p.Molecular_TNF_kT1 = 3.8e-4;
  p.Molecular_TNF_kT2 = 3.8e-4;
  p.Molecular_TNF_kDeg1 = 5e-5;
  p.Molecular_TNF_kDeg2 = 5e-5;
  p.Molecular_IL10_IkD = 4.56e-10;
  p.Molecular_IL10_IkOn = 5.7e5;
  p.Molecular_IL10_IkT = 1.6e-4;
  p.Molecular_IL10_IkInt = 5e-4;
  p.Molecular_IL10_LinkRNADelta = 7;
  p.Molecular_IL10_LinkRNAGamma = 20;
  p.Mod_Etanercept_kOn = 1e5;
  p.Mod_Etanercept_kOff = 1e-4;
  p.Mod_Infliximab_kOn = 1e5;
  p.Mod_Infliximab_kOff = 1e-4;
  // Slow, stable NF-kB rates: the cost does not depend on the values.
  double* rates[] = {&p.NFkB_ka,    &p.NFkB_ki,     &p.NFkB_k1,      &p.NFkB_k3,      &p.NFkB_k4,
                     &p.NFkB_a1,    &p.NFkB_a2,     &p.NFkB_a3,      &p.NFkB_tp,      &p.NFkB_c1,
                     &p.NFkB_c3,    &p.NFkB_c4,     &p.NFkB_c5,      &p.NFkB_c5a,     &p.NFkB_c6a,
                     &p.NFkB_i1,    &p.NFkB_i1a,    &p.NFkB_e1a,     &p.NFkB_e2a,     &p.NFkB_q1,
                     &p.NFkB_q2,    &p.NFkB_q1r,    &p.NFkB_q2r,     &p.NFkB_q2rr,    &p.NFkB_c1r,
                     &p.NFkB_c1rrACT, &p.NFkB_c1rrIAP, &p.NFkB_c3rChem, &p.NFkB_c4Chem, &p.NFkB_c5Chem,
                     &p.NFkB_e3Chem, &p.NFkB_c3rTNF, &p.NFkB_c4TNF,   &p.NFkB_c5TNF,   &p.NFkB_e3TNF,
                     &p.NFkB_c3rACT, &p.NFkB_c4ACT, &p.NFkB_c5ACT,   &p.NFkB_c3rIAP,  &p.NFkB_c4IAP,
                     &p.NFkB_c5IAP};
  double value = 1e-3;
  for (double* r : rates)
  {
    *r = value;
    value += 1e-4;
  }
  // Rates per molecule (bindings, promoter occupation) are small.
  p.NFkB_k1 = 1e-10;
  p.NFkB_a1 = 5e-7;
  p.NFkB_a2 = 2e-7;
  p.NFkB_a3 = 1e-7;
  p.NFkB_q1 = 4e-7;
  p.NFkB_q2 = 1e-6;
  p.NFkB_q1r = 1e-7;
  p.NFkB_q2r = 1e-7;
  p.NFkB_KN = 1e5;
  p.NFkB_KNN = 2e5;
  p.NFkB_kA20 = 1e5;
  p.NFkB_k2 = 1e4;
}

struct Setting
{
  Setting()
    : grid(Pos2D(10, 10), 2, false, false, false)
  {
    setParams();
    grid.setTNF(Pos2D(5, 5), 2e3);
    grid.setIl10(Pos2D(5, 5), 1e3);
  }
  ~Setting()
  {
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y)
        delete grid.getExtMtb(Pos2D(x, y));
  }
  YbGrid grid;
};

void BM_MacrophageMolecularStep(benchmark::State& state)
{
  Setting s;
  BenchAgent mac(true);
  for (auto _ : state)
    mac.solveMolecularScale(s.grid, 0.0, 6.0, ODESolvers::RK4, true, false, true, false, true, true, true);
  if (!std::isfinite(mac.probe()))
    state.SkipWithError("state is not finite");
}
BENCHMARK(BM_MacrophageMolecularStep);

void BM_TcellMolecularStep(benchmark::State& state)
{
  Setting s;
  BenchAgent tcell(false);
  for (auto _ : state)
    tcell.solveMolecularScale(s.grid, 0.0, 6.0, ODESolvers::RK4, true, false, true, false, true, true, true);
  if (!std::isfinite(tcell.probe()))
    state.SkipWithError("state is not finite");
}
BENCHMARK(BM_TcellMolecularStep);

void BM_MacrophageRightHandSide(benchmark::State& state)
{
  Setting s;
  BenchAgent mac(true);
  ZereFunc& f = *mac.getDerivFunc(true, true, true, true, true);
  std::valarray<double> y(0.0, f.dim()), d(0.0, f.dim());
  mac.writeValarrayFromMembers(s.grid, y, f);
  ZereFunc::Params_t params;
  params.agent = &mac;
  params.grid = &s.grid;
  for (auto _ : state)
  {
    f(y, 0.0, d, &params);
    benchmark::DoNotOptimize(d[0]);
  }
}
BENCHMARK(BM_MacrophageRightHandSide);

}  // namespace

BENCHMARK_MAIN();
