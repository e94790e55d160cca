/*
 * Advances a set of lymph-node and blood pools by one agent step and turns what the blood holds
 * into cells at the sources. The constructor fills the pools and derives the coefficients from
 * them; each call of recruit then feeds in antigen, integrates the equations and recruits
 * macrophages before T cells. _odeInitialConditions is the live state throughout: the solver
 * overwrites it, recruitment subtracts from it, and the next step starts from what is left. The
 * placing T-cell pass records the eligibility of the sources in _sourceStates, which the counting
 * passes read, so it has to run first.
 */
#include "model/recruitment/recruitmentlnode.h"

#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

namespace
{
// Position is the only link to the enum: a state inserted there needs its name at the same place
// here and its setter at the same place in STATE_STATS. A forgotten last entry still compiles and
// leaves a null pointer.
const char* const STATE_NAMES[RecruitmentLnODE::NSTATES] = {
    "APC",    "LnN4C",   "LnP4C",   "LnE4C",  "LnCM4C",  "LnEM4C", "BlN4C",  "BlE4C",   "BlCM4C", "BlEM4C",  "LnN8C",
    "LnP8C",  "LnE8C",   "LnCM8C",  "LnEM8C", "BlN8C",   "BlE8C",  "BlCM8C", "BlEM8C",  "LnN4NC", "LnCM4NC", "BlN4NC",
    "BlE4NC", "BlCM4NC", "BlEM4NC", "LnN8NC", "LnCM8NC", "BlN8NC", "BlE8NC", "BlCM8NC", "BlEM8NC"};

// The statistics field of each state, in state order.
void (Stats::*const STATE_STATS[RecruitmentLnODE::NSTATES])(double) = {
    &Stats::setAPC,     &Stats::setLnN4C,  &Stats::setLnP4C,   &Stats::setLnE4C,  &Stats::setLnCM4C, &Stats::setLnEM4C,
    &Stats::setBlN4C,   &Stats::setBlE4C,  &Stats::setBlCM4C,  &Stats::setBlEM4C, &Stats::setLnN8C,  &Stats::setLnP8C,
    &Stats::setLnE8C,   &Stats::setLnCM8C, &Stats::setLnEM8C,  &Stats::setBlN8C,  &Stats::setBlE8C,  &Stats::setBlCM8C,
    &Stats::setBlEM8C,  &Stats::setLnN4NC, &Stats::setLnCM4NC, &Stats::setBlN4NC, &Stats::setBlE4NC, &Stats::setBlCM4NC,
    &Stats::setBlEM4NC, &Stats::setLnN8NC, &Stats::setLnCM8NC, &Stats::setBlN8NC, &Stats::setBlE8NC, &Stats::setBlCM8NC,
    &Stats::setBlEM8NC};

// A row of the T-cell candidate table: the pool's state index (-1: the
// regulatory pool), the kind recruited from it and whether the cell is
// cognate (for the regulatory pool: how it counts outside the grid).
struct CandidateRow
{
  int code;
  AgentType type;
  bool cognate;
};
// The row order fixes the order of the running sums in recruitTcells, so reordering changes which
// pool a given draw selects. Each code occurs once, which lets candidateOf stop at its first
// match.
const CandidateRow CANDIDATES[] = {{RecruitmentLnODE::BlE4C, AgentType::Tgam, true},
                                   {RecruitmentLnODE::BlEM4C, AgentType::Tgam, true},
                                   {RecruitmentLnODE::BlE4NC, AgentType::Tgam, false},
                                   {RecruitmentLnODE::BlEM4NC, AgentType::Tgam, false},
                                   {RecruitmentLnODE::BlE8C, AgentType::Tcyt, true},
                                   {RecruitmentLnODE::BlEM8C, AgentType::Tcyt, true},
                                   {RecruitmentLnODE::BlE8NC, AgentType::Tcyt, false},
                                   {RecruitmentLnODE::BlEM8NC, AgentType::Tcyt, false},
                                   {-1, AgentType::Treg, false}};
const int NCANDIDATES = sizeof(CANDIDATES) / sizeof(CANDIDATES[0]);

const CandidateRow& candidateOf(int code)
{
  for (const CandidateRow& row : CANDIDATES)
    if (row.code == code)
      return row;
  throw std::runtime_error("RecruitmentLnODE: no T-cell pool with code " + std::to_string(code));
}

// Lymph-node to blood ratio of the host's pools.
double hostRatio(const Params& p)
{
  const struct
  {
    double value;
    const char* name;
  } factors[] = {{p.Recruit_ODE_alfa, "Recruit.ODE.alfa"}, {p.Recruit_ODE_host_Ln, "Recruit.ODE.host_Ln"}};
  for (const auto& f : factors)
  {
    // The negated comparison refuses NaN as well as zero and negative values.
    if (!(f.value > 0))
    {
      std::ostringstream msg;
      msg << "RecruitmentLnODE::init: " << f.name << " must be above 0, not " << f.value;
      throw std::runtime_error(msg.str());
    }
  }
  return p.Recruit_ODE_alfa / p.Recruit_ODE_host_Ln;
}
}  // namespace

RecruitmentLnODE::RecruitmentLnODE() : RecruitmentLn(), _sourceStates()
{
  // The order matters: defineCoefficients reads the pools that init writes, and the last line
  // needs the _alfa it sets.
  init();
  defineCoefficients();
  _singleCellConcentration = 1 / _alfa;
}

const char* RecruitmentLnODE::stateName(int i)
{
  return i >= 0 && i < NSTATES ? STATE_NAMES[i] : "";
}

void RecruitmentLnODE::init()
{
  const Params& p = *ZereParam::getInstance();
  // f turns a blood concentration into a lymph-node count: with alfa 1000 and host_Ln 5 it is 200,
  // so a blood pool of 3 goes with 600 cells in the node.
  const double f = hostRatio(p);
  const double lambda = p.Recruit_ODE_lambda;
  const double cm4 = p.Recruit_ODE_BlCM4CogFraction;
  const double em4 = p.Recruit_ODE_BlEM4CogFraction;
  const double cm8 = p.Recruit_ODE_BlCM8CogFraction;
  const double em8 = p.Recruit_ODE_BlEM8CogFraction;
  double* s = _odeInitialConditions;

  s[APC] = 0;
  // lambda is the cognate share of the naive cells and 1 - lambda the rest: with 0.01 and 400 in
  // the blood, 4 are cognate and 396 are not.
  s[LnN4C] = lambda * p.Recruit_ODE_BlN4 * f;
  s[LnP4C] = 0;
  s[LnE4C] = 0;
  s[LnCM4C] = cm4 * p.Recruit_ODE_BlCM4 * f;
  s[LnEM4C] = 0;
  s[BlN4C] = lambda * p.Recruit_ODE_BlN4;
  s[BlE4C] = 0;
  s[BlCM4C] = cm4 * p.Recruit_ODE_BlCM4;
  s[BlEM4C] = em4 * p.Recruit_ODE_BlEM4;
  s[LnN8C] = lambda * p.Recruit_ODE_BlN8 * f;
  s[LnP8C] = 0;
  s[LnE8C] = 0;
  s[LnCM8C] = 0;
  s[LnEM8C] = 0;
  s[BlN8C] = lambda * p.Recruit_ODE_BlN8;
  s[BlE8C] = 0;
  s[BlCM8C] = cm8 * p.Recruit_ODE_BlCM8;
  s[BlEM8C] = em8 * p.Recruit_ODE_BlEM8;
  s[LnN4NC] = (1 - lambda) * p.Recruit_ODE_BlN4 * f;
  s[LnCM4NC] = (1 - cm4) * p.Recruit_ODE_BlCM4 * f;
  s[BlN4NC] = (1 - lambda) * p.Recruit_ODE_BlN4;
  s[BlE4NC] = p.Recruit_ODE_BlE4;
  s[BlCM4NC] = (1 - cm4) * p.Recruit_ODE_BlCM4;
  s[BlEM4NC] = (1 - em4) * p.Recruit_ODE_BlEM4;
  s[LnN8NC] = (1 - lambda) * p.Recruit_ODE_BlN8 * f;
  s[LnCM8NC] = (1 - cm8) * p.Recruit_ODE_BlCM8 * f;
  s[BlN8NC] = (1 - lambda) * p.Recruit_ODE_BlN8;
  s[BlE8NC] = p.Recruit_ODE_BlE8;
  s[BlCM8NC] = (1 - cm8) * p.Recruit_ODE_BlCM8;
  s[BlEM8NC] = (1 - em8) * p.Recruit_ODE_BlEM8;
}

namespace
{
// Entry rate from the blood that balances the efflux of an initial pool:
// xi x (1 / alfa) x ln / bl. An empty blood pool (its lymph-node pool is
// then empty too) takes the host ratio the two pools have otherwise,
// instead of 0 / 0.
double entryRate(double xi, double alfa, double ln, double bl, double ratio)
{
  if (bl == 0)
    return xi * (1 / alfa) * ratio;
  // With xi 0.5, alfa 2, ln 300 and bl 100 this gives 0.75: the node then gains 2 x 0.75 x 100 =
  // 150 a day and loses 0.5 x 300 = 150.
  return xi * (1 / alfa) * ln / bl;
}
}  // namespace

void RecruitmentLnODE::defineCoefficients()
{
  const Params& p = *ZereParam::getInstance();
  const double* s = _odeInitialConditions;
  // In days: the 100 steps of solveODE cover 100 / 14400 = 1/144 day, which is ten minutes.
  _dt = 1.0 / 14400;
  _alfa = p.Recruit_ODE_alfa;
  _lambda = p.Recruit_ODE_lambda;
  // The naive supply equals the deaths at the starting level. derivatives splits it by _lambda, so
  // each share offsets the loss of its own pool.
  _Sn4 = p.Recruit_ODE_mu8 * p.Recruit_ODE_BlN4;
  _Sn8 = p.Recruit_ODE_mu9 * p.Recruit_ODE_BlN8;
  _hs1 = p.Recruit_ODE_hs1;
  _hs10 = p.Recruit_ODE_hs10;
  _hs11 = p.Recruit_ODE_hs11;
  _hs13 = p.Recruit_ODE_hs13;
  _hs14 = p.Recruit_ODE_hs14;
  _hs17 = p.Recruit_ODE_hs17;
  _hs4 = p.Recruit_ODE_hs4;
  _hs5 = p.Recruit_ODE_hs5;
  _hs8 = p.Recruit_ODE_hs8;
  _k1 = p.Recruit_ODE_k1;
  _k10 = p.Recruit_ODE_k10;
  _k11 = p.Recruit_ODE_k11;
  _k12 = p.Recruit_ODE_k12;
  _k13 = p.Recruit_ODE_k13;
  _k14 = p.Recruit_ODE_k14;
  _k15 = p.Recruit_ODE_k15;
  _k16 = p.Recruit_ODE_k16;
  _k17 = p.Recruit_ODE_k17;
  _k2 = p.Recruit_ODE_k2;
  _k3 = p.Recruit_ODE_k3;
  _k4 = p.Recruit_ODE_k4;
  _k5 = p.Recruit_ODE_k5;
  _k6 = p.Recruit_ODE_k6;
  _k7 = p.Recruit_ODE_k7;
  _k8 = p.Recruit_ODE_k8;
  _mu1 = p.Recruit_ODE_mu1;
  _mu2 = p.Recruit_ODE_mu2;
  _mu3 = p.Recruit_ODE_mu3;
  _mu4 = p.Recruit_ODE_mu4;
  _mu5 = p.Recruit_ODE_mu5;
  _mu6 = p.Recruit_ODE_mu6;
  _mu7 = p.Recruit_ODE_mu7;
  _rho1 = p.Recruit_ODE_rho1;
  _Wp4 = p.Recruit_ODE_Wp4;
  _xi11 = p.Recruit_ODE_xi11;
  _xi12 = p.Recruit_ODE_xi12;
  _xi2 = p.Recruit_ODE_xi2;
  _xi3 = p.Recruit_ODE_xi3;
  _xi5 = p.Recruit_ODE_xi5;
  _xi6 = p.Recruit_ODE_xi6;
  _xi8 = p.Recruit_ODE_xi8;
  _xi9 = p.Recruit_ODE_xi9;
  const double ratio = hostRatio(p);
  // Derived from the non-cognate pools, but derivatives applies these rates to the cognate pools
  // too.
  _xi1 = entryRate(_xi2, _alfa, s[LnN4NC], s[BlN4NC], ratio);
  _xi4 = entryRate(_xi5, _alfa, s[LnCM4NC], s[BlCM4NC], ratio);
  _xi7 = entryRate(_xi8, _alfa, s[LnN8NC], s[BlN8NC], ratio);
  _xi10 = entryRate(_xi11, _alfa, s[LnCM8NC], s[BlCM8NC], ratio);
  _mu8 = p.Recruit_ODE_mu8;
  _mu9 = p.Recruit_ODE_mu9;
  // Constant inputs equal to the losses at the starting level, so a pool drained by recruitment
  // climbs back. Starting at 10 with a loss rate of 0.1, the input is 1 a day; at 6 the loss is
  // 0.6 and the pool gains 0.4 a day.
  _Senc4 = _mu1 * s[BlE4NC];
  _Semnc4 = _mu2 * s[BlEM4NC];
  _Senc8 = _mu3 * s[BlE8NC];
  _Semnc8 = _mu4 * s[BlEM8NC];
}

// ---- The step ------------------------------------------------------------------

void RecruitmentLnODE::recruit(const StepContext& context, int time, bool m1m2, bool)
{
  const Params& p = *ZereParam::getInstance();
  Stats& stats = context.stats;
  updateInitialConditions(context, stats);
  solveODE(stats);
  const double convertTime = p.Recruit_ODE_Ag2ConvertTime;
  // Zero switches the conversion off, and a fractional setting matches no step. Converted cells
  // are already available to the T-cell passes below.
  if (convertTime != 0.0 && convertTime == static_cast<double>(time))
    convertNonCogToCog(stats);
  // Macrophages go first, so the crowding test of the T-cell pass sees the room they have taken.
  recruitMacs(context, stats, m1m2);
  // Fills _sourceStates for the counting passes. A scalingMDC of 2.5 gives two of those, a value
  // below 1 gives none.
  recruitTcells(context, stats, true);
  // The rest of the host's lung, scaled as the dendritic-cell input is.
  for (int k = 1; k <= p.Recruit_ODE_scalingMDC; ++k)
    recruitTcells(context, stats, false);
  _sourceStates.clear();
  updateRecruitmentRates(time, stats);
}

void RecruitmentLnODE::updateInitialConditions(const StepContext& context, Stats& stats)
{
  addArrivedAntigen(context);
  stats.setAPC(_odeInitialConditions[APC]);
}

void RecruitmentLnODE::copyStatesToStats(Stats& stats, int first, int last) const
{
  for (int i = first; i <= last; ++i)
  {
    // Taken out of the array first: GCC 12 with -fsanitize=undefined
    // evaluates the index of a call through an indexed member pointer in
    // one branch only and then calls through garbage.
    void (Stats::*const set)(double) = STATE_STATS[i];
    (stats.*set)(_odeInitialConditions[i]);
  }
}

void RecruitmentLnODE::solveODE(Stats& stats)
{
  double x[NSTATES];
  double d[NSTATES];
  for (int i = 0; i < NSTATES; ++i)
    x[i] = _odeInitialConditions[i];
  for (int step = 0; step < 100; ++step)
  {
    // All derivatives are taken from the same x before any state moves; otherwise the result would
    // depend on the order of the equations.
    derivatives(x, d);
    for (int i = 0; i < NSTATES; ++i)
      x[i] = x[i] + _dt * d[i];
  }
  for (int i = 0; i < NSTATES; ++i)
    _odeInitialConditions[i] = x[i];
  // "APC" keeps the value from before the step.
  copyStatesToStats(stats, LnN4C, BlEM8NC);
}

// A transfer between pools appears twice, as a loss and as a gain, and a change to one side needs
// the same change on the other. Between the compartments only the node side carries _alfa: an
// entry rate of 0.01 a day on a blood pool of 4 takes 0.04 there and, with _alfa 1000, adds 40
// cells to the node.
void RecruitmentLnODE::derivatives(const double* x, double* d) const
{
  const double apc = x[APC];
  // A response between 0 and 1: with h above 0 it is 0 when apc is 0, 0.5 at apc = h and 0.75 at
  // apc = 3h.
  auto sat = [apc](double h) { return apc / (h + apc); };
  // CD4 help for CD8 priming, with precursors weighted by _Wp4. While it is 0 and _hs11 is above
  // 0, no naive CD8 cell is primed, however high apc is.
  const double H = _Wp4 * x[LnP4C] + x[LnE4C];
  const double s1 = sat(_hs1), s4 = sat(_hs4), s5 = sat(_hs5), s8 = sat(_hs8), s10 = sat(_hs10);
  const double s13 = sat(_hs13), s14 = sat(_hs14), s17 = sat(_hs17);
  const double priming8 = _k11 * x[LnN8C] * apc * H / (_hs11 + H);

  d[APC] = -_mu5 * apc;
  d[LnN4C] = _alfa * (_k1 * s1 + _xi1) * x[BlN4C] - _xi2 * x[LnN4C] - _k2 * x[LnN4C] * apc;
  // Growth slows as the pool nears _rho1; at half of it the factor is 0.5. The outflow is split by
  // s5: more antigen shifts it to effectors, less to central memory.
  d[LnP4C] = (_k2 * x[LnN4C] + _k3 * x[LnCM4C]) * apc + _k4 * x[LnP4C] * (1 - x[LnP4C] / _rho1) * s4 -
             _k5 * x[LnP4C] * s5 - _k6 * x[LnP4C] * (1 - s5) - _mu6 * x[LnP4C];
  d[LnE4C] = _k5 * x[LnP4C] * s5 - _xi3 * x[LnE4C] - _k7 * x[LnE4C];
  d[LnCM4C] =
      _alfa * (_k8 * s8 + _xi4) * x[BlCM4C] + _k6 * x[LnP4C] * (1 - s5) - _k3 * x[LnCM4C] * apc - _xi5 * x[LnCM4C];
  d[LnEM4C] = _k7 * x[LnE4C] - _xi6 * x[LnEM4C];
  // With the starting pools and no APC the terms cancel in pairs: return from the node against
  // entry, supply against deaths.
  d[BlN4C] = (_xi2 / _alfa) * x[LnN4C] + _lambda * _Sn4 - _k1 * x[BlN4C] * s1 - _xi1 * x[BlN4C] - _mu8 * x[BlN4C];
  d[BlE4C] = (_xi3 / _alfa) * x[LnE4C] - _mu1 * x[BlE4C];
  d[BlCM4C] = (_xi5 / _alfa) * x[LnCM4C] - _xi4 * x[BlCM4C] - _k8 * x[BlCM4C] * s8;
  d[BlEM4C] = (_xi6 / _alfa) * x[LnEM4C] - _mu2 * x[BlEM4C];
  d[LnN8C] = _alfa * (_xi7 + _k10 * s10) * x[BlN8C] - _xi8 * x[LnN8C] - priming8;
  d[LnP8C] = priming8 + _k12 * x[LnCM8C] * apc + _k13 * x[LnP8C] * (1 - x[LnP8C] / _rho1) * s13 -
             _k14 * x[LnP8C] * s14 - _k15 * x[LnP8C] * (1 - s14) - _mu7 * x[LnP8C];
  d[LnE8C] = _k14 * x[LnP8C] * s14 - _xi9 * x[LnE8C] - _k16 * x[LnE8C];
  d[LnCM8C] = _alfa * (_k17 * s17 + _xi10) * x[BlCM8C] + _k15 * x[LnP8C] * (1 - s14) - _k12 * x[LnCM8C] * apc -
              _xi11 * x[LnCM8C];
  d[LnEM8C] = _k16 * x[LnE8C] - _xi12 * x[LnEM8C];
  d[BlN8C] = (_xi8 / _alfa) * x[LnN8C] + _lambda * _Sn8 - _k10 * x[BlN8C] * s10 - _xi7 * x[BlN8C] - _mu9 * x[BlN8C];
  d[BlE8C] = (_xi9 / _alfa) * x[LnE8C] - _mu3 * x[BlE8C];
  d[BlCM8C] = (_xi11 / _alfa) * x[LnCM8C] - _xi10 * x[BlCM8C] - _k17 * x[BlCM8C] * s17;
  d[BlEM8C] = (_xi12 / _alfa) * x[LnEM8C] - _mu4 * x[BlEM8C];
  d[LnN4NC] = _alfa * (_xi1 + _k1 * s1) * x[BlN4NC] - _xi2 * x[LnN4NC];
  d[LnCM4NC] = _alfa * (_xi4 + _k8 * s8) * x[BlCM4NC] - _xi5 * x[LnCM4NC];
  d[BlN4NC] =
      (_xi2 / _alfa) * x[LnN4NC] + (1 - _lambda) * _Sn4 - _k1 * x[BlN4NC] * s1 - _xi1 * x[BlN4NC] - _mu8 * x[BlN4NC];
  d[BlE4NC] = _Senc4 - _mu1 * x[BlE4NC];
  d[BlCM4NC] = (_xi5 / _alfa) * x[LnCM4NC] - _xi4 * x[BlCM4NC] - _k8 * x[BlCM4NC] * s8;
  d[BlEM4NC] = _Semnc4 - _mu2 * x[BlEM4NC];
  d[LnN8NC] = _alfa * (_xi7 + _k10 * s10) * x[BlN8NC] - _xi8 * x[LnN8NC];
  d[LnCM8NC] = _alfa * (_k17 * s17 + _xi10) * x[BlCM8NC] - _xi11 * x[LnCM8NC];
  d[BlN8NC] =
      (_xi8 / _alfa) * x[LnN8NC] + (1 - _lambda) * _Sn8 - _k10 * x[BlN8NC] * s10 - _xi7 * x[BlN8NC] - _mu9 * x[BlN8NC];
  d[BlE8NC] = _Senc8 - _mu3 * x[BlE8NC];
  d[BlCM8NC] = (_xi11 / _alfa) * x[LnCM8NC] - _xi10 * x[BlCM8NC] - _k17 * x[BlCM8NC] * s17;
  d[BlEM8NC] = _Semnc8 - _mu4 * x[BlEM8NC];
}

void RecruitmentLnODE::convertNonCogToCog(Stats& stats)
{
  const Params& p = *ZereParam::getInstance();
  const struct
  {
    int nonCognate;
    int cognate;
    double amount;
  } pools[] = {{BlCM4NC, BlCM4C, p.Recruit_ODE_BlCM4Ag2Convert},
               {BlEM4NC, BlEM4C, p.Recruit_ODE_BlEM4Ag2Convert},
               {BlCM8NC, BlCM8C, p.Recruit_ODE_BlCM8Ag2Convert},
               {BlEM8NC, BlEM8C, p.Recruit_ODE_BlEM8Ag2Convert}};
  double* s = _odeInitialConditions;
  for (const auto& pool : pools)
  {
    // Capped at what the pool holds, so the sum of the pair is kept: asked for 5 with 3 there, 3
    // move and 0 remain.
    const double amount = s[pool.nonCognate] < pool.amount ? s[pool.nonCognate] : pool.amount;
    s[pool.nonCognate] -= amount;
    s[pool.cognate] += amount;
    // solveODE has already reported these pools, so the changed pair is written again.
    copyStatesToStats(stats, pool.nonCognate, pool.nonCognate);
    copyStatesToStats(stats, pool.cognate, pool.cognate);
  }
}

// ---- T cells ------------------------------------------------------------------

void RecruitmentLnODE::updateAvailableTcells(bool eligible, double amount, int code, double& cumulative,
                                             CandidateList& list) const
{
  // A pool with less than one cell's worth is left out, so takeCell cannot drive it below zero.
  // With one cell at 0.1, eligible pools of 0.3, 0.05 and 0.5 give the running sums 0.3 and 0.8.
  if (eligible && amount >= _singleCellConcentration)
  {
    cumulative += amount;
    list.push_back(std::make_pair(cumulative, code));
  }
}

void RecruitmentLnODE::recruitTcells(const StepContext& context, Stats& stats, bool place)
{
  double* s = _odeInitialConditions;
  YbGrid& grid = context.grid;

  // The regulatory pool is lent from the cognate effector and effector
  // memory CD4 for the pass and returned, less what was recruited, in the
  // proportions it was taken.
  double treg = _PARAM(Recruit_ODE_TregFraction) * (s[BlE4C] + s[BlEM4C]);
  double e = 0.0;
  double m = 0.0;
  if (s[BlE4C] + s[BlEM4C] > 0)
  {
    // With 6 effector, 2 memory and a fraction of 0.25, treg is 2 and the pools fall to 4.5 and
    // 1.5. If one cell of 0.5 is taken from treg, 1.125 and 0.375 go back: 7.5 in all, one cell
    // less than before.
    e = s[BlE4C] / (s[BlE4C] + s[BlEM4C]);
    m = s[BlEM4C] / (s[BlE4C] + s[BlEM4C]);
    s[BlE4C] -= treg * e;
    s[BlEM4C] -= treg * m;
  }

  CandidateList list;
  list.reserve(NCANDIDATES);
  for (const Pos2D& p : grid.getSources())
  {
    if (grid.isCaseated(p))
      continue;
    if (place)
    {
      SourceState state;
      // updateSourceStats also counts the source, so calling it in the counting passes would
      // multiply the source statistics.
      state._crowded = !grid.canAddTCell(p);
      updateSourceStats(state._tgam, state._tcyt, state._treg, state._crowded, grid, p, stats);
      _sourceStates[p] = state;
    }
    // at throws std::out_of_range for a source the placing pass did not record.
    const SourceState& state = _sourceStates.at(p);
    const double available =
        s[BlE4C] + s[BlEM4C] + s[BlE4NC] + s[BlEM4NC] + s[BlE8C] + s[BlEM8C] + s[BlE8NC] + s[BlEM8NC] + treg;
    if (state._crowded || available < _singleCellConcentration || !(state._tgam || state._tcyt || state._treg))
      continue;

    list.clear();
    double cumulative = 0.0;
    for (const CandidateRow& row : CANDIDATES)
    {
      const bool eligible = row.type == AgentType::Tgam   ? state._tgam
                            : row.type == AgentType::Tcyt ? state._tcyt
                                                          : state._treg;
      updateAvailableTcells(eligible, row.code < 0 ? treg : s[row.code], row.code, cumulative, list);
    }
    // The total can suffice while no eligible pool holds a whole cell. Leaving here makes no draw.
    if (cumulative == 0)
      continue;

    const double r = g_Rand.getReal(0, cumulative);
    const int birthTime = context.time - g_Rand.getInt(1, _PARAM(Core_Tcell_maxAge));
    for (const std::pair<double, int>& candidate : list)
    {
      // The first running sum to reach r wins, so pools are chosen in proportion to their amounts:
      // with sums 0.3 and 0.8, r = 0.2 takes the first and r = 0.4 the second. The last sum is the
      // upper bound of the draw, so some entry matches.
      if (candidate.first >= r)
      {
        takeCell(context, stats, p, candidate.second, treg, place, birthTime);
        break;
      }
    }
  }

  s[BlE4C] += treg * e;
  s[BlEM4C] += treg * m;
}

void RecruitmentLnODE::takeCell(const StepContext& context, Stats& stats, const Pos2D& p, int code, double& treg,
                                bool place, int birthTime)
{
  // The pool pays in the counting passes too: a cell recruited elsewhere in the lung has also left
  // the blood.
  if (code < 0)
    treg -= _singleCellConcentration;
  else
    _odeInitialConditions[code] -= _singleCellConcentration;

  const CandidateRow& row = candidateOf(code);
  if (!place)
  {
    updateExtraGranulomaStats(stats, row.type, row.cognate);
    return;
  }
  switch (row.type)
  {
    case AgentType::Tgam: recruitTgam(context, stats, p, birthTime, row.cognate); break;
    case AgentType::Tcyt: recruitTcyt(context, stats, p, birthTime, row.cognate); break;
    default: recruitTreg(context, stats, p, birthTime); break;
  }
}

void RecruitmentLnODE::displayOdes(std::string title) const
{
  // std::cerr is shared, so its former precision is put back at the end.
  const std::streamsize precision = std::cerr.precision(20);
  std::cerr << std::endl << title << std::endl;
  for (int i = 0; i < NSTATES; ++i)
    std::cerr << STATE_NAMES[i] << "\t" << _odeInitialConditions[i] << std::endl;
  std::cerr.precision(precision);
}
