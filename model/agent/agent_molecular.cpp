// Integration of an agent's intracellular system (the receptor, IL-10, NF-kB
// and drug equations of ZereFunc) and the signalling outcomes drawn from it.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "model/agent/zerefunc.h"
#include "model/agentbase/agent.h"
#include "model/core/odesolvers.h"
#include "model/core/rand.h"
#include "model/core/sigfigcmp.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

namespace
{
// The estimates form the molar conversion from its two factors.
constexpr double MOLAR_MOLECULES = 6.02e23 * 8e-12;

// Steps of the paired adaptive solve before it gives up.
constexpr int PAIR_MAX_STEPS = 10000;

// The error vector handed to the fixed-step solvers, one per system length
// (a stepper of one length must never see a vector of another).
std::valarray<double>& errorVector(std::size_t dim)
{
  static std::vector<std::valarray<double>> vectors;
  if (vectors.size() <= dim)
    vectors.resize(dim + 1);
  std::valarray<double>& v = vectors[dim];
  if (v.size() != dim)
    v.resize(dim, 0.0);
  return v;
}

// A state vector of another length (a new or loaded agent, or other
// switches) is replaced by zeros of the system's length.
void fitOdeState(std::valarray<double>& state, const ZereFunc& f)
{
  if (state.size() != f.dim())
    state.resize(f.dim(), 0.0);
}

// NF-kB capable cells with NF-kB dynamics take NFkB.NFkBTimeCoefficient
// sub-steps. The parameter check rejects a negative coefficient; should one
// slip through, it takes no step rather than steps backwards.
int molecularSubsteps(const Agent& agent, bool nfkbDynamics)
{
  if (!(nfkbDynamics && agent.NFkBCapable()))
    return 1;
  return std::max(0, ZereParam::getInstance()->NFkB_NFkBTimeCoefficient);
}

// One probabilistic outcome: X above the threshold, and 1 - exp(-k (s - theta))
// above a uniform draw. The draw is taken whatever the threshold test says,
// so every call advances the generator by exactly one real.
bool signalOutcome(double tested, double signal, double threshold, double rate)
{
  const int above = SigFigCmp::compare(tested, threshold);
  const double r = g_Rand.getReal();
  // At or below the threshold the probability decides nothing (most cells,
  // three outcomes a step each).
  if (above != 1)
    return false;
  const double p = 1.0 - std::exp(-rate * (signal - threshold));
  return SigFigCmp::compare(p, r) == 1;
}
}  // namespace

ODESolvers::Stepper* Agent::getStepper(ODESolvers::ODEMethod method, int)
{
  // Sized from the agent's own state vector, which the callers have already
  // fitted to the system.
  static StepperCache cache;
  return cache.get(method, odeState.size());
}

ZereFunc* Agent::getDerivFunc(const OdeBlocks& blocks)
{
  static ZereFuncCache cache(false);
  return &cache.get(blocks);
}

template <Agent::OdeBlock B>
void Agent::numbersInto(double* v) const
{
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description) \
  YB_ROW_IN(edition, if constexpr (OdeBlock::block == B) v[index] = member;)
#define YB_AGENT_ODE_LAYER(edition, block, index, Name)
#include "model/agentbase/agentnumbers.def"
}

template <Agent::OdeBlock B>
void Agent::numbersFrom(const double* v)
{
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description) \
  YB_ROW_IN(edition, if constexpr (OdeBlock::block == B) member = v[index];)
#define YB_AGENT_ODE_LAYER(edition, block, index, Name)
#include "model/agentbase/agentnumbers.def"
}

namespace
{
// The compartment entries of block B, from (to) the layers at p.
template <Agent::OdeBlock B>
void layersInto(const YbGrid& grid, const Pos2D& p, double* v)
{
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description)
#define YB_AGENT_ODE_LAYER(edition, block, index, Name) \
  YB_ROW_IN(edition, if constexpr (Agent::OdeBlock::block == B) v[index] = grid.get##Name(p);)
#include "model/agentbase/agentnumbers.def"
}

// Through the set rule, which moves both scratch copies of the layer by the
// same change.
template <Agent::OdeBlock B>
void layersFrom(YbGrid& grid, const Pos2D& p, const double* v)
{
#define YB_AGENT_NUMBER(edition, savedIn, member, saved, block, index, description)
#define YB_AGENT_ODE_LAYER(edition, block, index, Name) \
  YB_ROW_IN(edition, if constexpr (Agent::OdeBlock::block == B) grid.set##Name(p, v[index]);)
#include "model/agentbase/agentnumbers.def"
}
}  // namespace

void Agent::writeValarrayFromMembers(YbGrid& grid, std::valarray<double>& y, ZereFunc& f) const
{
  if (f.tnfrStart() >= 0)
  {
    numbersInto<OdeBlock::TNFR>(&y[f.tnfrStart()]);
    layersInto<OdeBlock::TNFR>(grid, pos, &y[f.tnfrStart()]);
  }
  if (f.il10rStart() >= 0)
  {
    numbersInto<OdeBlock::IL10R>(&y[f.il10rStart()]);
    layersInto<OdeBlock::IL10R>(grid, pos, &y[f.il10rStart()]);
  }
  if (f.nfkbStart() >= 0)
    numbersInto<OdeBlock::NFKB>(&y[f.nfkbStart()]);
  if (f.etanStart() >= 0)
  {
    numbersInto<OdeBlock::ETAN>(&y[f.etanStart()]);
    layersInto<OdeBlock::ETAN>(grid, pos, &y[f.etanStart()]);
  }
  if (f.ifxStart() >= 0)
  {
    numbersInto<OdeBlock::IFX>(&y[f.ifxStart()]);
    layersInto<OdeBlock::IFX>(grid, pos, &y[f.ifxStart()]);
  }
}

void Agent::writeMembersFromValarray(YbGrid& grid, const std::valarray<double>& y, ZereFunc& f)
{
  if (f.tnfrStart() >= 0)
  {
    numbersFrom<OdeBlock::TNFR>(&y[f.tnfrStart()]);
    layersFrom<OdeBlock::TNFR>(grid, pos, &y[f.tnfrStart()]);
  }
  if (f.il10rStart() >= 0)
  {
    numbersFrom<OdeBlock::IL10R>(&y[f.il10rStart()]);
    layersFrom<OdeBlock::IL10R>(grid, pos, &y[f.il10rStart()]);
  }
  if (f.nfkbStart() >= 0)
  {
    numbersFrom<OdeBlock::NFKB>(&y[f.nfkbStart()]);

    const Params& p = *ZereParam::getInstance();
    normalizedACT = ACT * p.NFkB_c3rACT;
    normalizedIAP = IAP * p.NFkB_c3rIAP;
    // Exported over one molecular time step, whatever interval was integrated.
    const double exported = p.NFkB_e3Chem * chem * p.Core_timestepMolecular;
    grid.incCCL2(pos, exported);
    grid.incCCL5(pos, exported);
    grid.incCXCL9(pos, 2.0 * exported);
  }
  if (f.etanStart() >= 0)
  {
    numbersFrom<OdeBlock::ETAN>(&y[f.etanStart()]);
    layersFrom<OdeBlock::ETAN>(grid, pos, &y[f.etanStart()]);
  }
  if (f.ifxStart() >= 0)
  {
    numbersFrom<OdeBlock::IFX>(&y[f.ifxStart()]);
    layersFrom<OdeBlock::IFX>(grid, pos, &y[f.ifxStart()]);
  }
}

void Agent::solveMolecularScale(YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method, const StepSwitches& sw)
{
  ZereFunc& f = *getDerivFunc(sw.odeBlocks());
  fitOdeState(odeState, f);
  writeValarrayFromMembers(grid, odeState, f);

  std::valarray<double>& error = errorVector(f.dim());
  ZereFunc::Params_t params;
  params.agent = this;
  params.grid = &grid;
  params.tnfDepletion = sw.tnfDepletion;
  params.il10Depletion = sw.il10Depletion;

  const int n = molecularSubsteps(*this, sw.nfkbDynamics);
  ODESolvers::Stepper* stepper = getStepper(method, static_cast<int>(f.dim()));
  for (int i = 0; i < n; ++i)
    stepper->step(odeState, f, (i * dt) / n + t, dt / n, _lasttimestep, error, &params);

  writeMembersFromValarray(grid, odeState, f);
}

void Agent::solveMolecularScaleAdaptive(YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method,
                                        const OdeBlocks& blocks)
{
  // The other agent of the compartment, from its first two slots.
  Agent* partner = grid.getAgent(pos, 0);
  if (partner == this)
    partner = grid.getMaxAgents() > 1 ? grid.getAgent(pos, 1) : nullptr;

  if (partner)
  {
    adaptiveODE2Cell(partner, grid, t, dt, method, blocks);
    partner->molecularScaleSolved = true;
  }
  else
    adaptiveODE(grid, t, dt, method, blocks);
  molecularScaleSolved = true;
}

void Agent::adaptiveODE(YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method, const OdeBlocks& blocks)
{
  ZereFunc& f = *getDerivFunc(blocks);
  fitOdeState(odeState, f);
  writeValarrayFromMembers(grid, odeState, f);

  std::valarray<double> error(0.0, f.dim());
  ZereFunc::Params_t params;
  params.agent = this;
  params.grid = &grid;

  ODESolvers::AdaptiveStepper::Settings settings;
  settings.tiny = 1e-30;
  settings.maxSteps = 10000;
  settings.power = -0.2;
  settings.safety = 0.95;
  settings.absTol = 1e-6;
  settings.relTol = 1e-5;
  settings.maxFactor = 10;
  settings.minFactor = 0.2;
  ODESolvers::AdaptiveStepper adaptive(getStepper(method, static_cast<int>(f.dim())), f.dim(), settings);
  adaptive.step(odeState, f, t, dt, _lasttimestep, error, &params);

  writeMembersFromValarray(grid, odeState, f);
}

void Agent::adaptiveODE2Cell(Agent* partner, YbGrid& grid, double t, double dt, ODESolvers::ODEMethod method,
                             const OdeBlocks& blocks)
{
  Agent& a = *this;
  Agent& b = *partner;
  ZereFunc& fA = *a.getDerivFunc(blocks);
  ZereFunc& fB = *b.getDerivFunc(blocks);
  fitOdeState(a.odeState, fA);
  a.writeValarrayFromMembers(grid, a.odeState, fA);
  fitOdeState(b.odeState, fB);
  b.writeValarrayFromMembers(grid, b.odeState, fB);
  ODESolvers::Stepper* stepperA = a.getStepper(method, static_cast<int>(fA.dim()));
  ODESolvers::Stepper* stepperB = b.getStepper(method, static_cast<int>(fB.dim()));

  const std::size_t nA = fA.dim();
  const std::size_t nB = fB.dim();
  std::valarray<double>& yA = a.odeState;
  std::valarray<double>& yB = b.odeState;
  std::valarray<double> dA(0.0, nA), errA(0.0, nA), scaleA(0.0, nA), wA(yA);
  std::valarray<double> dB(0.0, nB), errB(0.0, nB), scaleB(0.0, nB), wB(yB);
  ZereFunc::Params_t params;
  params.grid = &grid;

  // Compartment entries that both systems carry: each agent's step starts
  // from the other's change, so both end with the total.
  std::size_t sharedA[3], sharedB[3];
  int nShared = 0;
  if (fA.tnfrStart() >= 0 && fB.tnfrStart() >= 0)
  {
    sharedA[nShared] = fA.tnfrStart() + ZereFunc::TNFR_TNF;
    sharedB[nShared++] = fB.tnfrStart() + ZereFunc::TNFR_TNF;
    sharedA[nShared] = fA.tnfrStart() + ZereFunc::TNFR_SHED;
    sharedB[nShared++] = fB.tnfrStart() + ZereFunc::TNFR_SHED;
  }
  if (fA.il10rStart() >= 0 && fB.il10rStart() >= 0)
  {
    sharedA[nShared] = fA.il10rStart() + ZereFunc::IL10R_L;
    sharedB[nShared++] = fB.il10rStart() + ZereFunc::IL10R_L;
  }

  const double tEnd = t + dt;
  double hn = dt;
  double tc = t;
  double unusedHio = 0.0;
  for (int steps = 0;;)
  {
    params.agent = &a;
    fA(yA, tc, dA, &params);
    params.agent = &b;
    fB(yB, tc, dB, &params);
    for (std::size_t i = 0; i < nA; ++i)
      scaleA[i] = std::fabs(yA[i]) + std::fabs(dA[i]) * hn + 1e-30;
    for (std::size_t i = 0; i < nB; ++i)
      scaleB[i] = std::fabs(yB[i]) + std::fabs(dB[i]) * hn + 1e-30;

    if ((tc + hn - tEnd) * (tc + hn - t) > 0)
      hn = tEnd - tc;
    double h = hn;
    double errmax;
    for (int rejections = 0;;)
    {
      params.agent = &a;
      stepperA->step(wA, fA, tc, h, unusedHio, errA, &params);
      for (int k = 0; k < nShared; ++k)
        wB[sharedB[k]] = wA[sharedA[k]];
      params.agent = &b;
      stepperB->step(wB, fB, tc, h, unusedHio, errB, &params);
      for (int k = 0; k < nShared; ++k)
        wA[sharedA[k]] = wB[sharedB[k]];

      // A state or error that is not a number is never accepted (it compares
      // false with the tolerance, so it must be caught explicitly).
      bool invalid = false;
      errmax = 0.0;
      for (std::size_t i = 0; i < nA; ++i)
      {
        const double e = std::fabs(errA[i] / scaleA[i]);
        invalid = invalid || std::isnan(e) || std::isnan(wA[i]);
        errmax = std::max(errmax, e);
      }
      for (std::size_t i = 0; i < nB; ++i)
      {
        const double e = std::fabs(errB[i] / scaleB[i]);
        invalid = invalid || std::isnan(e) || std::isnan(wB[i]);
        errmax = std::max(errmax, e);
      }
      errmax /= 1e-5;
      if (!invalid && errmax <= 1.0)
        break;

      if (++rejections >= ODESolvers::AdaptiveStepper::MAX_REJECTIONS)
      {
        std::ostringstream msg;
        msg << "Agent::adaptiveODE2Cell: step rejected " << rejections << " times in a row"
            << (invalid ? " (state or error not a number)" : "");
        throw std::runtime_error(msg.str());
      }
      if (invalid)
        h = 0.1 * h;
      else
      {
        const double shrunk = 0.95 * h * std::pow(errmax, -0.25);
        h = h >= 0 ? std::max(shrunk, 0.1 * h) : std::min(shrunk, 0.1 * h);
      }
      wA = yA;
      wB = yB;
    }

    hn = errmax > 1.89e-4 ? 0.95 * h * std::pow(errmax, -0.2) : 5.0 * h;
    tc = tc + h;
    yA = wA;
    yB = wB;

    if ((tc - tEnd) * (tEnd - t) >= 0)
    {
      a.writeMembersFromValarray(grid, yA, fA);
      b.writeMembersFromValarray(grid, yB, fB);
      return;
    }
    if (++steps >= PAIR_MAX_STEPS)
    {
      // Neither agent nor the compartment is written back.
      std::ostringstream msg;
      msg << "Agent::adaptiveODE2Cell: " << PAIR_MAX_STEPS << " steps did not reach the end of the interval";
      throw std::runtime_error(msg.str());
    }
  }
}

void Agent::solveNFkBODEsEquilibrium(double dt)
{
  const Params& p = *ZereParam::getInstance();
  double v[ZereFunc::NFKB_SIZE];
  numbersInto<OdeBlock::NFKB>(v);
  double r[ZereFunc::NFKB_SIZE];
  ZereFunc::nfkbRates(p, *this, v, surfBoundTNFR1, 1.0, r);

  // Only the NF-kB shuttling, the feedback proteins and the promoters move;
  // the IKK module and the transcripts from chemt on are held.
  NFkBc = NFkBc + dt * r[6];
  NFkBn = NFkBn + dt * r[7];
  A20 = A20 + dt * r[8];
  A20t = A20t + dt * r[9];
  IkB = IkB + dt * r[10];
  IkBn = IkBn + dt * r[11];
  IkBt = IkBt + dt * r[12];
  NFkB_IkB = NFkB_IkB + dt * r[13];
  NFkB_IkBn = NFkB_IkBn + dt * r[14];
  GA20 = GA20 + dt * r[15];
  GIkB = GIkB + dt * r[16];
  YB = YB + dt * r[17];

  normalizedACT = ACT * p.NFkB_c3rACT;
  normalizedIAP = IAP * p.NFkB_c3rIAP;
}

void Agent::warmUpNFkB()
{
  // Twelve hours of resting dynamics; the count is re-read each iteration.
  for (int i = 0; i < ZereParam::getInstance()->NFkB_NFkBTimeCoefficient * 7200; ++i)
    solveNFkBODEsEquilibrium(6.0 / ZereParam::getInstance()->NFkB_NFkBTimeCoefficient);
}

double Agent::getSignalingBoundTNFR1(YbGrid& grid, bool tnfrDynamics) const
{
  const Params& p = *ZereParam::getInstance();
  if (tnfrDynamics)
    return std::min((surfTNFR1 + surfBoundTNFR1) * p.Molecular_TNF_Mac_saturationFracNFkBTNF, surfBoundTNFR1);
  const double T = grid.getTNF(pos);
  const double bound = p.Core_estBoundFactorTNF * T * surfTNFR1 / (p.Molecular_TNF_KD1 * MOLAR_MOLECULES + T);
  return std::min(p.Core_Mac_saturationFracNFkBTNF * surfTNFR1, bound);
}

bool Agent::TNFinducedApoptosis(YbGrid& grid, bool tnfrDynamics, bool nfkbDynamics) const
{
  const Params& p = *ZereParam::getInstance();
  if (nfkbDynamics)
  {
    // IAP lowers the rate only.
    const double rate = p.NFkB_kApoptosis * p.NFkB_kIAP / (p.NFkB_kIAP + normalizedIAP);
    return signalOutcome(intBoundTNFR1, intBoundTNFR1, p.Molecular_TNF_thresholdApoptosisTNF, rate);
  }
  if (tnfrDynamics)
    return signalOutcome(intBoundTNFR1, std::min(intBoundTNFR1, p.Molecular_TNF_saturationApoptosisTNF),
                         p.Molecular_TNF_thresholdApoptosisTNF, p.Molecular_TNF_kApoptosis);
  const double T = grid.getTNF(pos);
  const double estimate = T * surfTNFR1 / (p.Molecular_TNF_KD1 * MOLAR_MOLECULES + T) * p.Core_estIntPartitionTNF *
                          p.Core_estBoundFactorTNF;
  const double signal = std::min(p.Core_saturationApoptosisTNF, estimate);
  return signalOutcome(signal, signal, p.Core_thresholdApoptosisTNF, p.Core_kApoptosis);
}

bool Agent::TNFinducedNFkB(YbGrid& grid, bool tnfrDynamics, bool nfkbDynamics) const
{
  const Params& p = *ZereParam::getInstance();
  if (nfkbDynamics)
    return signalOutcome(normalizedACT, normalizedACT, p.NFkB_actThreshold, p.NFkB_activationRate);
  if (tnfrDynamics)
    return signalOutcome(surfBoundTNFR1, getSignalingBoundTNFR1(grid, true), p.Molecular_TNF_Mac_thresholdNFkBTNF,
                         p.Molecular_TNF_Mac_kNFkB);
  const double signal = getSignalingBoundTNFR1(grid, false);
  return signalOutcome(signal, signal, p.Core_Mac_thresholdNFkBTNF, p.Core_Mac_kNFkB);
}

bool Agent::IL10inducedSTAT3(YbGrid& grid, bool il10rDynamics) const
{
  const Params& p = *ZereParam::getInstance();
  if (il10rDynamics)
  {
    const double signal =
        std::min((surfIL10R + surfBoundIL10R) * p.Molecular_IL10_Mac_saturationFracSTAT3IL10, surfBoundIL10R);
    return signalOutcome(surfBoundIL10R, signal, p.Molecular_IL10_Mac_thresholdSTAT3IL10,
                         p.Molecular_IL10_Mac_kSTAT3IL10);
  }
  const double L = grid.getIl10(pos);
  const double signal = L * surfIL10R / (p.Molecular_IL10_IkD * MOLAR_MOLECULES + L) * p.Core_estBoundFactorIL10;
  return signalOutcome(signal, signal, p.Core_Mac_thresholdSTAT3IL10, p.Core_Mac_kSTAT3IL10);
}

void Agent::calcIkmRNA(YbGrid& grid, double& rate, double basal, bool il10rDynamics) const
{
  // No rate, nothing to inhibit (and basal / 0 would make it not a number).
  if (rate <= 0.0)
    return;
  const Params& p = *ZereParam::getInstance();
  double il10Signal;
  if (il10rDynamics)
    il10Signal = surfBoundIL10R;
  else
  {
    const double c = grid.getIl10(pos) / ZereFunc::N_MOLAR;
    il10Signal = surfIL10R * c / (c + p.Molecular_IL10_IkD);
  }
  const double r = basal / rate;
  rate =
      rate *
      (r + (1.0 - r) / (std::exp((il10Signal - p.Molecular_IL10_LinkRNAGamma) / p.Molecular_IL10_LinkRNADelta) + 1.0));
}
