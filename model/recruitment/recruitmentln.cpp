/*
 * Fills vascular sources with macrophages and supplies the steps for T cells. recruitMacs visits
 * the sources and hands each one with room to recruitMac, which decides whether a cell comes, and
 * createMacDC makes and counts it. For T cells, updateSourceStats reports which kinds a source
 * attracts, and the recruitT functions create and count one cell each. Draws come from the shared
 * g_Rand, so moving or adding one changes the random sequence for everything after it.
 */
#include "model/recruitment/recruitmentln.h"

#include "model/agent/mac.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/agenttype.h"
#include "model/core/rand.h"
#include "model/core/sigfigcmp.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

namespace
{
const int MAC = static_cast<int>(AgentType::Mac);
const int TGAM = static_cast<int>(AgentType::Tgam);
const int TCYT = static_cast<int>(AgentType::Tcyt);
const int TREG = static_cast<int>(AgentType::Treg);

// A value reaches its threshold when it is not below it at the configured
// significant figures.
bool reaches(double value, double threshold)
{
  return SigFigCmp::compare(value, threshold) >= 0;
}

// A source that attracts a kind counts once, as active or as crowded.
void countSource(Stats& stats, int kind, bool crowded)
{
  stats.incNrSources(kind);
  if (crowded)
    stats.incNrSourcesCrowded(kind);
  else
    stats.incNrSourcesActive(kind);
}

// Sums every state from 0 up to and including MAC_DEAD, so dead macrophages count towards the
// initial number.
int macrophageCount(const StepContext& context)
{
  int total = 0;
  for (int s = 0; s <= Mac::MAC_DEAD; ++s)
    total += context.stats.getNrOfMacs(s);
  return total;
}
}  // namespace

int RecruitmentLn::occupants(const YbGrid& grid, const Pos2D& p)
{
  return grid.hasAgentType(AgentType::Mac, p) + grid.hasAgentType(AgentType::Tgam, p) +
         grid.hasAgentType(AgentType::Tcyt, p) + grid.hasAgentType(AgentType::Treg, p) + fibroblastsAt(grid, p);
}

bool RecruitmentLn::hasRoomForMac(const YbGrid& grid, const Pos2D& p)
{
  // One occupant still leaves room, two do not, and the grid's own test must agree.
  return occupants(grid, p) < 2 && grid.canAddMac(p);
}

// One molecule at its threshold is enough. The chemokine threshold applies to CCL2 and is scaled
// by dCCL5 / dCCL2 for CCL5.
bool RecruitmentLn::macrophageTestsPass(const YbGrid& grid, const Pos2D& pos)
{
  const Params& p = *ZereParam::getInstance();
  const double thC = p.Recruit_Prob_Mac_thresholdRecChemokine;
  return reaches(grid.getCCL2(pos), thC) || reaches(grid.getCCL5(pos), thC * p.Core_Mac_dCCL5 / p.Core_Mac_dCCL2) ||
         reaches(grid.getTNF(pos), p.Recruit_Prob_Mac_thresholdRecTNF);
}

void RecruitmentLn::recruitMacs(const StepContext& context, Stats& stats, bool m1m2)
{
  YbGrid& grid = context.grid;
  for (const Pos2D& pos : grid.getSources())
  {
    // Skipped before the statistics, so a caseated source counts neither as active nor as crowded.
    if (grid.isCaseated(pos))
      continue;
    // Counted before recruiting, because the new cell may itself use up the room and turn an
    // active source into a crowded one.
    if (macrophageTestsPass(grid, pos))
      countSource(stats, MAC, !hasRoomForMac(grid, pos));
    if (hasRoomForMac(grid, pos))
      recruitMac(context, pos, m1m2);
  }
}

void RecruitmentLn::recruitMac(const StepContext& context, const Pos2D& pos, bool m1m2)
{
  // Until the initial number is reached every free source gets a cell.
  if (macrophageCount(context) < _PARAM(Core_Mac_initNumber))
  {
    // This path skips the threshold tests, the probability draw and the grid's recruitment count.
    createMacDC(context, pos, m1m2);
    return;
  }
  YbGrid& grid = context.grid;
  // Tested before the draw, so a source that attracts nothing uses up no random number.
  if (!macrophageTestsPass(grid, pos))
    return;
  if (!(g_Rand.getReal() < _PARAM(Recruit_OLD_Mac_probRec)))
    return;
  grid.incNRecruitments(pos);
  createMacDC(context, pos, m1m2);
}

void RecruitmentLn::createMacDC(const StepContext& context, const Pos2D& pos, bool m1m2)
{
  const Params& p = *ZereParam::getInstance();
  const Mac::State state = m1m2 ? Mac::MAC_M0 : Mac::MAC_RESTING;
  // The age is drawn before the kind.
  const int birthTime = context.time - g_Rand.getInt(0, p.Core_Mac_maxAge - 1);
  // When this reports a cell made, no macrophage follows and the macrophage counters stay as they
  // are.
  if (createdDCell(context, pos, birthTime, state))
    return;
  Stats& stats = context.stats;
  context.createMac(pos, birthTime, state, 0);
  stats.incNrRec(MAC);
  stats.incNrRecruited(MAC);
}

// Overwrites all three flags. One source may attract several kinds and then counts once for each;
// crowded is the caller's finding and applies to all of them.
void RecruitmentLn::updateSourceStats(bool& tgam, bool& tcyt, bool& treg, bool crowded, const YbGrid& grid,
                                      const Pos2D& pos, Stats& stats)
{
  const Params& p = *ZereParam::getInstance();
  const double ccl5 = grid.getCCL5(pos);
  const double tnf = grid.getTNF(pos);

  // Only filled because TgamThresholdRec needs a target; the sum is not used here.
  double weight = 0.0;
  tgam = TgamThresholdRec(grid, pos, weight);
  if (tgam)
    countSource(stats, TGAM, crowded);

  const double thCyt = p.Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine;
  tcyt = reaches(ccl5, thCyt * p.Core_Mac_dCCL5 / p.Core_Mac_dCCL2) ||
         reaches(tnf, p.Recruit_Prob_Tcell_Tcyt_thresholdRecTNF) ||
         reaches(grid.getCXCL9(pos), thCyt * p.Core_Mac_dCXCL9 / p.Core_Mac_dCCL2);
  if (tcyt)
    countSource(stats, TCYT, crowded);

  const double thReg = p.Recruit_Prob_Tcell_Treg_thresholdRecChemokine;
  // Treg responds to CCL5 and TNF alone, whereas Tcyt also takes CXCL9.
  treg = reaches(ccl5, thReg * p.Core_Mac_dCCL5 / p.Core_Mac_dCCL2) ||
         reaches(tnf, p.Recruit_Prob_Tcell_Treg_thresholdRecTNF);
  if (treg)
    countSource(stats, TREG, crowded);
}

namespace
{
// Each recruit raises four counters, two totals and two for its cognate class.
// updateRecruitmentRates later divides the NrRec ones by time.
void countRecruit(Stats& stats, int kind, bool cognate)
{
  stats.incNrRecruited(kind);
  if (cognate)
  {
    stats.incNrRecruitedCognate(kind);
    stats.incNrRecCognate(kind);
  }
  else
  {
    stats.incNrRecruitedNonCognate(kind);
    stats.incNrRecNonCognate(kind);
  }
  stats.incNrRec(kind);
}
}  // namespace

// Tests neither room nor thresholds, so the caller must have settled both.
void RecruitmentLn::recruitTgam(const StepContext& context, Stats& stats, Pos2D pos, int birthTime, bool cognate)
{
  context.createTgam(pos, birthTime, cognate);
  countRecruit(stats, TGAM, cognate);
}

void RecruitmentLn::recruitTreg(const StepContext& context, Stats& stats, Pos2D pos, int birthTime)
{
  context.createTreg(pos, birthTime);
  // createTreg takes no cognate flag; every Treg is counted as cognate.
  countRecruit(stats, TREG, true);
}

// The same flag goes to the cell and to the counters, which keeps the two in agreement.
void RecruitmentLn::recruitTcyt(const StepContext& context, Stats& stats, Pos2D pos, int birthTime, bool cognate)
{
  context.createTcyt(pos, birthTime, cognate);
  countRecruit(stats, TCYT, cognate);
}
