// The simulator's part of the lymph-node recruitment: dendritic cells come
// with the macrophages, leave through the lymphatics and carry antigen to
// the lymph node, and fibroblasts take room at a source.

#include "model/recruitment/recruitmentln.h"

#include "model/agent/lymphaticszere.h"
#include "model/agent/mac.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/agenttype.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

int RecruitmentLn::getDCellsFromLymphatics(const StepContext& context)
{
  return context.lymphatics->exitAgents(context.time, context.stats);
}

int RecruitmentLn::fibroblastsAt(const YbGrid& grid, const Pos2D& p)
{
  return grid.hasAgentType(AgentType::Fibroblast, p);
}

bool RecruitmentLn::createdDCell(const StepContext& context, const Pos2D& pos, int birthTime, int state)
{
  if (!(g_Rand.getReal() < _PARAM(Core_DCellZere_percentOfMacInitNumber)))
    return false;
  const int dcell = static_cast<int>(AgentType::DCellZere);
  context.createDCellZere(pos, birthTime, state);
  context.stats.incNrRec(dcell);
  context.stats.incNrRecruited(dcell);
  return true;
}
