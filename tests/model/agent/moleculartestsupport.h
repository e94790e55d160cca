#ifndef YB_TESTS_MODEL_AGENT_MOLECULARTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_MOLECULARTESTSUPPORT_H

// A cell whose intracellular system can be solved on its own, the rates it is
// solved with and a resting starting state; shared by the tests and the
// benchmark of the molecular scale.

#include <valarray>
#include <vector>

#include "model/agent/zerefunc.h"
#include "model/agentbase/agent.h"
#include "model/core/odesolvers.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/support/inertagent.h"

namespace moltest
{
// Records the steps it is asked for and hands them to the real solver.
class RecordingStepper : public ODESolvers::Stepper
{
public:
  struct Call
  {
    double t, h;
  };
  void step(std::valarray<double>& y, ODESolvers::DerivativeFunc& f, double t, double h, double& hio,
            std::valarray<double>& yerr, void* params) override
  {
    calls.push_back({t, h});
    inner->step(y, f, t, h, hio, yerr, params);
  }
  int order() const override { return inner->order(); }
  Stepper* clone() const override { return nullptr; }

  ODESolvers::Stepper* inner = nullptr;
  std::vector<Call> calls;
};

// A cell of the base classes' system (a T cell), or, with macrophageClass,
// one with the NF-kB equations and the macrophage class's own caches.
class MolecularAgent : public InertAgent
{
public:
  explicit MolecularAgent(bool macrophageClass = false) : _mac(macrophageClass) {}

  using Agent::ACT;
  using Agent::c1rChem;
  using Agent::c1rrChemTNF;
  using Agent::c1rTNF;
  using Agent::chem;
  using Agent::chemt;
  using Agent::etanmTNF;
  using Agent::GA20;
  using Agent::IAP;
  using Agent::ifx2mTNF;
  using Agent::IkBp;
  using Agent::IKKa;
  using Agent::IKKi;
  using Agent::IKKKa;
  using Agent::IKKn;
  using Agent::intBoundTNFR1;
  using Agent::intBoundTNFR2;
  using Agent::kISynth;
  using Agent::kmRNA;
  using Agent::kSynth;
  using Agent::kTACE;
  using Agent::meanIL10R;
  using Agent::molecularScaleSolved;
  using Agent::mTNF;
  using Agent::mTNFRNA;
  using Agent::NFkB_IkB;
  using Agent::NFkB_IkBp;
  using Agent::NFkBc;
  using Agent::NFkBn;
  using Agent::normalizedACT;
  using Agent::normalizedIAP;
  using Agent::odeState;
  using Agent::pos;
  using Agent::surfBoundIL10R;
  using Agent::surfBoundTNFR1;
  using Agent::surfBoundTNFR2;
  using Agent::surfIL10R;
  using Agent::surfTNFR1;
  using Agent::surfTNFR2;
  using Agent::TNF;
  using Agent::TNFt;
  using Agent::vIL10R;
  using Agent::vTNFR1;
  using Agent::vTNFR2;
  using Agent::YB;

  ODESolvers::Stepper* getStepper(ODESolvers::ODEMethod method, int n) override
  {
    static StepperCache macCache;
    ODESolvers::Stepper* s = _mac ? macCache.get(method, odeState.size()) : Agent::getStepper(method, n);
    if (!recorder)
      return s;
    recorder->inner = s;
    return recorder;
  }
  ZereFunc* getDerivFunc(const OdeBlocks& blocks) override
  {
    static ZereFuncCache macCache(true);
    return _mac ? &macCache.get(blocks) : Agent::getDerivFunc(blocks);
  }
  bool NFkBCapable() const override { return _mac; }

  AgentType getAgentType() const override { return _mac ? AgentType::Mac : AgentType::Tcyt; }
  Agent* clone() const override { return new MolecularAgent(*this); }

  RecordingStepper* recorder = nullptr;

private:
  bool _mac;
};

// Receptor, IL-10 and drug rates of the order the model runs with, and
// NF-kB rates slow enough for the resting warm-up's explicit steps.
inline void setMolecularParams(Params& p)
{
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
  double* rates[] = {&p.NFkB_ka,     &p.NFkB_ki,      &p.NFkB_k1,      &p.NFkB_k3,      &p.NFkB_k4,     &p.NFkB_a1,
                     &p.NFkB_a2,     &p.NFkB_a3,      &p.NFkB_tp,      &p.NFkB_c1,      &p.NFkB_c3,     &p.NFkB_c4,
                     &p.NFkB_c5,     &p.NFkB_c5a,     &p.NFkB_c6a,     &p.NFkB_i1,      &p.NFkB_i1a,    &p.NFkB_e1a,
                     &p.NFkB_e2a,    &p.NFkB_q1,      &p.NFkB_q2,      &p.NFkB_q1r,     &p.NFkB_q2r,    &p.NFkB_q2rr,
                     &p.NFkB_c1r,    &p.NFkB_c1rrACT, &p.NFkB_c1rrIAP, &p.NFkB_c3rChem, &p.NFkB_c4Chem, &p.NFkB_c5Chem,
                     &p.NFkB_e3Chem, &p.NFkB_c3rTNF,  &p.NFkB_c4TNF,   &p.NFkB_c5TNF,   &p.NFkB_e3TNF,  &p.NFkB_c3rACT,
                     &p.NFkB_c4ACT,  &p.NFkB_c5ACT,   &p.NFkB_c3rIAP,  &p.NFkB_c4IAP,   &p.NFkB_c5IAP};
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

// A resting cell at p with receptors, an NF-kB pool and compartment TNF and IL-10.
inline void prepareRestingCell(MolecularAgent& a, YbGrid& grid, const Pos2D& p)
{
  a.pos = p;
  a.surfTNFR1 = 1500;
  a.surfTNFR2 = 600;
  a.vTNFR1 = 1500 * 3.8e-4;
  a.vTNFR2 = 600 * 3.8e-4;
  a.kTACE = 4.4e-4;
  a.kmRNA = 1.5;
  a.kSynth = 0.21;
  a.surfIL10R = 1500;
  a.vIL10R = 1500 * 1.6e-4;
  a.kISynth = 0.02;
  a.IKKn = 2e5;
  a.NFkB_IkB = 6e4;
  a.chem = 50;
  a.ACT = 3;
  a.IAP = 4;
  a.TNF = 20;
  grid.setTNF(p, 2e3);
  grid.setIl10(p, 1e3);
}
}  // namespace moltest

#endif
