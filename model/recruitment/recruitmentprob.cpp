/*
 * Decides by chance whether a macrophage or a T cell enters at each source that still has room.
 * The outer recruit walks the sources and makes up to two tries at each; a try runs four
 * eligibility tests, picks at most one kind, and then creates, lists, places and counts the cell.
 * The tests themselves draw random numbers and count sources, so their order, and the fact that
 * they all run, is part of the result.
 */
#include "model/recruitment/recruitmentprob.h"

#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/blockprefetch.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
[[noreturn]] void noRoom(const char* kind, const Pos2D& source)
{
  throw std::runtime_error(std::string("Attempt to add ") + kind + " to position " + source.toStr() +
                           ", which has no room.");
}

// Lists agent in list (which owns it from then on) and places it at source.
template <class T>
T* listAndPlace(std::vector<T*>& list, std::unique_ptr<T> agent, YbGrid& grid, const Pos2D& source, const char* kind)
{
  // push_back runs while the unique_ptr still owns the agent, so a failed allocation frees it;
  // release comes after and cannot throw. An agent the grid refuses stays in the list.
  list.push_back(agent.get());
  T* placed = agent.release();
  if (!grid.addAgent(placed, source))
    noRoom(kind, source);
  return placed;
}
}  // namespace

int RecruitmentProb::occupants(const YbGrid& grid, const Pos2D& p)
{
  // Macrophages, T cells and fibroblasts: the grid's cells.
  return grid.getNumberofCells(p);
}

RecruitmentProb::Place RecruitmentProb::placeAt(const YbGrid& grid, const Pos2D& source)
{
  // One snapshot serves the four tests of a try, which read the grid without changing it. The next
  // try needs a new one.
  return Place{grid.isCaseated(source), occupants(grid, source)};
}

void RecruitmentProb::recruit(const StepContext& context, int time, bool m1m2, bool)
{
  const YbGrid& grid = context.grid;
  const std::vector<Pos2D>& sources = grid.getSources();
  for (std::size_t i = 0; i < sources.size(); ++i)
  {
    // The sources lie scattered (and shuffled): their layers are fetched ahead.
    if (i + blockprefetch::NEAR < sources.size())
      blockprefetch::recruitmentLayers(grid, sources[i + blockprefetch::NEAR]);
    const Pos2D& source = sources[i];
    // A place taken by the first try counts against the second.
    const int before = occupants(grid, source);
    if (before >= 2 || grid.isCaseated(source))
      continue;
    // An empty source that stays empty gets slots 0 and 1. If the first try fills one place, the
    // bound for slot 1 is 2 - 1 = 1 and the loop ends; a source that starts with one occupant gets
    // a single try.
    for (unsigned slot = 0; static_cast<int>(slot) < 2 - (slot == 0 ? before : occupants(grid, source)); ++slot)
      recruit(context, source, slot, m1m2);
  }
  updateRecruitmentRates(time, context.stats);
}

void RecruitmentProb::recruit(const StepContext& context, const Pos2D& source, unsigned slot, bool m1m2)
{
  // Drawn before the tests, even if no kind turns out eligible; moving it would change the
  // sequence of random numbers.
  const double r1 = g_Rand.getReal();
  const bool begun = context.switches.tcellRecruitmentBegun;
  const Place place = placeAt(context.grid, source);
  // Every test runs, in this order, whatever the others gave: each may draw.
  const bool mac = possibleMac(context, source, slot, place) && context.grid.hasAgentType(AgentType::Mac, source) == 0;
  // begun stands after the call, so the test still counts the source and draws while T-cell
  // recruitment has not begun.
  const bool tgam = possibleTgam(context, source, slot, place) && begun;
  const bool tcyt = possibleTcyt(context, source, slot, place) && begun;
  const bool treg = possibleTreg(context, source, slot, place) && begun;
  const bool t = tgam || tcyt || treg;
  const int k = int(mac) + int(t);

  Stats& stats = context.stats;
  stats.incNrSourcesActive(int(AgentType::Mac), int(mac));
  stats.incNrSourcesActive(int(AgentType::Tgam), int(tgam));
  stats.incNrSourcesActive(int(AgentType::Tcyt), int(tcyt));
  stats.incNrSourcesActive(int(AgentType::Treg), int(treg));

  double pMac = 0.0;
  if (mac)
  {
    // Alone, a macrophage gets 0.5 + 0.5 = 1; with a T cell also possible, k is 2 and the last
    // factor 0, which leaves 0.5.
    pMac = 0.5 + (0.5 / k) * (1 - int(t));
    if (pMac > r1)
    {
      recruitMacAt(context, source, m1m2);
      return;
    }
  }
  if (!t)
    return;
  // Comes to 1 both ways: 0 + 0.5 + 0.5 without a macrophage, 0.5 + 0.5 + 0 with one. The T cell
  // gets the part of r1 the macrophage left.
  const double pT = (mac ? pMac : 0.0) + 0.5 + (0.5 / k) * (1 - int(mac));
  if (pT < r1)
    return;

  const double r2 = g_Rand.getReal();
  const int m = int(tgam) + int(tcyt) + int(treg);
  double c = 0.0;
  if (tgam)
  {
    // The eligible kinds share r2 equally: one alone has 1/3 + 2/3 = 1, two have 1/3 + 1/6 = 1/2
    // each, three have 1/3 each. c carries the upper edge of the interval on to the next kind.
    c = 1.0 / 3.0 + (1.0 / 3.0) / m * ((1 - int(treg)) + (1 - int(tcyt)));
    if (c > r2)
      return recruitTcell(context, source, AgentType::Tgam);
  }
  if (tcyt)
  {
    c = c + 1.0 / 3.0 + (1.0 / 3.0) / m * ((1 - int(treg)) + (1 - int(tgam)));
    if (c > r2)
      return recruitTcell(context, source, AgentType::Tcyt);
  }
  if (treg && c + 1.0 / 3.0 + (1.0 / 3.0) / m * ((1 - int(tcyt)) + (1 - int(tgam))) >= r2)
    return recruitTcell(context, source, AgentType::Treg);
  throw std::runtime_error("Something has gone horribly wrong with Tcell Recruitment -- Please check recruitment "
                           "algorithm");
}

// Not a mere query: like the three T-cell versions below, it can count the source and draw from
// g_Rand. The checks recruit adds, for a macrophage already there and for T-cell recruitment
// having begun, are not applied in these four.
bool RecruitmentProb::PossibleRecruitMac(const StepContext& context, const Pos2D& source, unsigned slot)
{
  return possibleMac(context, source, slot, placeAt(context.grid, source));
}

bool RecruitmentProb::PossibleRecruitTgam(const StepContext& context, const Pos2D& source, unsigned slot)
{
  return possibleTgam(context, source, slot, placeAt(context.grid, source));
}

bool RecruitmentProb::PossibleRecruitTcyt(const StepContext& context, const Pos2D& source, unsigned slot)
{
  return possibleTcyt(context, source, slot, placeAt(context.grid, source));
}

bool RecruitmentProb::PossibleRecruitTreg(const StepContext& context, const Pos2D& source, unsigned slot)
{
  return possibleTreg(context, source, slot, placeAt(context.grid, source));
}

bool RecruitmentProb::possibleMac(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place)
{
  const Params& par = *ZereParam::getInstance();
  const YbGrid& grid = context.grid;
  const double r = par.Core_Mac_dCCL5 / par.Core_Mac_dCCL2;
  const double thC = par.Recruit_Prob_Mac_thresholdRecChemokine;
  const double hC = par.Recruit_Prob_Mac_recruitmentHalfSatChemokine;
  const double thT = par.Recruit_Prob_Mac_thresholdRecTNF;
  const double hT = par.Recruit_Prob_Mac_recruitmentHalfSatTNF;
  bool reached = false;
  // The three weights add up to 1. Threshold and half-saturation are both scaled by r for CCL5:
  // with r = 0.5, a threshold of 10 becomes 5.
  const double ccl2 = thresholdTerm(grid.getCCL2(source), thC, hC, 0.375, reached);
  const double ccl5 = thresholdTerm(grid.getCCL5(source), r * thC, r * hC, 0.375, reached);
  const double tnf = thresholdTerm(grid.getTNF(source), thT, hT, 0.25, reached);
  const double sum = ccl2 + ccl5 + tnf;
  Stats& stats = context.stats;
  // Only the first try counts, so a source tried twice is counted once. This stands ahead of the
  // room tests, so a source that canAddMac refuses still counts.
  if (reached && slot == 0)
    stats.incNrSources(int(AgentType::Mac));

  if (place.caseated || place.occupants >= 2 || !grid.canAddMac(source))
    return false;
  int macs = 0;
  for (int i = 0; i < Mac::NSTATES; ++i)
    macs += stats.getNrOfMacs(i);
  // Below the initial number neither a signal nor a draw is needed: with 90 macrophages against
  // 100, the source accepts at once.
  if (macs < par.Core_Mac_initNumber)
    return true;
  if (!reached)
    return false;
  return sum * par.Recruit_Prob_Mac_maxRecProb > g_Rand.getReal();
}

bool RecruitmentProb::possibleTgam(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place)
{
  double sum = 0.0;
  const bool reached = TgamThresholdRec(context.grid, source, sum);
  return possibleTcell(context, source, slot, place, AgentType::Tgam, reached, sum,
                       _PARAM(Recruit_Prob_Tcell_Tgam_maxRecProb));
}

bool RecruitmentProb::possibleTcyt(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place)
{
  const Params& par = *ZereParam::getInstance();
  const YbGrid& grid = context.grid;
  const double r5 = par.Core_Mac_dCCL5 / par.Core_Mac_dCCL2;
  const double r9 = par.Core_Mac_dCXCL9 / par.Core_Mac_dCCL2;
  const double thC = par.Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine;
  const double hC = par.Recruit_Prob_Tcell_Tcyt_recruitmentHalfSatChemokine;
  bool reached = false;
  const double ccl5 = thresholdTerm(grid.getCCL5(source), r5 * thC, r5 * hC, 1.0 / 3.0, reached);
  const double tnf = thresholdTerm(grid.getTNF(source), par.Recruit_Prob_Tcell_Tcyt_thresholdRecTNF,
                                   par.Recruit_Prob_Tcell_Tcyt_recruitmentHalfSatTNF, 1.0 / 3.0, reached);
  const double cxcl9 = thresholdTerm(grid.getCXCL9(source), r9 * thC, r9 * hC, 1.0 / 3.0, reached);
  return possibleTcell(context, source, slot, place, AgentType::Tcyt, reached, ccl5 + tnf + cxcl9,
                       par.Recruit_Prob_Tcell_Tcyt_maxRecProb);
}

bool RecruitmentProb::possibleTreg(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place)
{
  const Params& par = *ZereParam::getInstance();
  const YbGrid& grid = context.grid;
  const double r5 = par.Core_Mac_dCCL5 / par.Core_Mac_dCCL2;
  const double thC = par.Recruit_Prob_Tcell_Treg_thresholdRecChemokine;
  const double hC = par.Recruit_Prob_Tcell_Treg_recruitmentHalfSatChemokine;
  bool reached = false;
  const double ccl5 = thresholdTerm(grid.getCCL5(source), r5 * thC, r5 * hC, 0.25, reached);
  const double tnf = thresholdTerm(grid.getTNF(source), par.Recruit_Prob_Tcell_Treg_thresholdRecTNF,
                                   par.Recruit_Prob_Tcell_Treg_recruitmentHalfSatTNF, 0.75, reached);
  return possibleTcell(context, source, slot, place, AgentType::Treg, reached, ccl5 + tnf,
                       par.Recruit_Prob_Tcell_Treg_maxRecProb);
}

bool RecruitmentProb::possibleTcell(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place,
                                    AgentType kind, bool reached, double sum, double maxRecProb)
{
  const Params& par = *ZereParam::getInstance();
  const int step = context.time;
  const int enabled = context.switches.tcellActualRecEnabled;
  // f raises recruitment linearly: enabled at step 100 with a delay of 50, it is 0 at step 100,
  // 0.5 at 125 and 1 from 150 on. A delay below 1 skips the ramp and its division.
  double f = 0.0;
  if (step >= enabled)
    f = par.Recruit_Prob_timeMaxRecDelay < 1
            ? 1.0
            : std::min(1.0, std::max(0.0, (step - enabled) / static_cast<double>(par.Recruit_Prob_timeMaxRecDelay)));
  if (reached && slot == 0)
    context.stats.incNrSources(int(kind));

  const YbGrid& grid = context.grid;
  const bool ddts = context.switches.ddtsDynamics;
  const int n = place.occupants;
  if (place.caseated || n >= 2 || (ddts && !grid.canAddTCell(source)))
    return false;
  if (n == 1)
  {
    // A lone macrophage bars the T cell, without a draw.
    if (grid.hasAgentType(AgentType::Mac, source))
      return false;
    reached = g_Rand.getReal() < (ddts ? grid.canMoveTCell(source) : par.Core_Tcell_probMoveToTcell);
  }
  if (!reached)
    return false;
  // With f at 0 the draw is still made and fails, so the ramp does not alter how many numbers are
  // drawn here.
  return g_Rand.getReal() < maxRecProb * sum * f;
}

void RecruitmentProb::recruitMacAt(const StepContext& context, const Pos2D& source, bool m1m2)
{
  YbGrid& grid = context.grid;
  grid.incNRecruitments(source);
  grid.incNRecruitmentsMac(source);
  // The age is taken off the current step: 30 at step 100 gives birth time 70, and early in a run
  // the birth time can be negative.
  const int age = g_Rand.getInt(0, _PARAM(Core_Mac_maxAge) - 1);
  recruitMac(context, source, context.time - age, m1m2 ? Mac::MAC_M0 : Mac::MAC_RESTING);
  Stats& stats = context.stats;
  if (!m1m2)
    stats.incTotalMac(Mac::MAC_RESTING);
  stats.incNrRec(int(AgentType::Mac));
  stats.incNrRecruited(int(AgentType::Mac));
}

Mac* RecruitmentProb::recruitMac(const StepContext& context, const Pos2D& source, int birthTime, Mac::State state)
{
  YbGrid& grid = context.grid;
  const int time = context.time;
  std::unique_ptr<Mac> cell(
      new Mac(birthTime, source, state, 0.0, false, false, context.switches, time, 0, time, grid));
  Mac* mac = listAndPlace(context.macs, std::move(cell), grid, source, "mac");
  Stats& stats = context.stats;
  // Follows the placing, so a macrophage the grid refuses does not enter these statistics.
  mac->updateStatistics(stats);
  mac->countBacteriaAsNew(stats);
  return mac;
}

void RecruitmentProb::recruitTcell(const StepContext& context, const Pos2D& source, AgentType kind)
{
  YbGrid& grid = context.grid;
  grid.incNRecruitments(source);
  const int age = g_Rand.getInt(1, _PARAM(Core_Tcell_maxAge) - 1);
  const int birth = context.time - age;
  Stats& stats = context.stats;
  const int i = int(kind);
  if (kind == AgentType::Tgam)
  {
    grid.incNRecruitmentsTgam(source);
    std::unique_ptr<Tgam> cell(new Tgam(birth, source, Tgam::TGAM_ACTIVE, true, false));
    listAndPlace(context.tgams, std::move(cell), grid, source, "Tgam")->updateStatistics(stats);
    stats.incTotalTgam(Tgam::TGAM_ACTIVE);
  }
  else if (kind == AgentType::Tcyt)
  {
    grid.incNRecruitmentsTcyt(source);
    std::unique_ptr<Tcyt> cell(new Tcyt(birth, source, Tcyt::TCYT_ACTIVE, true, false));
    listAndPlace(context.tcyts, std::move(cell), grid, source, "Tcyt")->updateStatistics(stats);
    stats.incTotalTcyt(Tcyt::TCYT_ACTIVE);
  }
  else
  {
    grid.incNRecruitmentsTreg(source);
    std::unique_ptr<Treg> cell(new Treg(birth, source, Treg::TREG_ACTIVE));
    listAndPlace(context.tregs, std::move(cell), grid, source, "Treg")->updateStatistics(stats);
    stats.incTotalTreg(Treg::TREG_ACTIVE);
  }
  // Each T cell recruited here counts as cognate, so the cognate counters rise together with the
  // totals.
  stats.incNrRec(i);
  stats.incNrRecCognate(i);
  stats.incNrRecruited(i);
  stats.incNrRecruitedCognate(i);
}
