// The legacy model has no dendritic cells and no agent kind of its own.
#include "vis/agentsvisualization.h"

bool AgentsVisualization::drawDCell(const Mac*, int, int, int) const
{
  return false;
}

AgentsVisualization::ColorChoice AgentsVisualization::dendriticCellColor(const Mac&, float*) const
{
  return COLOR_SKIP;
}

bool AgentsVisualization::isOwnKind(AgentType)
{
  return false;
}

bool AgentsVisualization::ownKindShown(const Agent*) const
{
  return false;
}

void AgentsVisualization::drawOwnKind(const Agent*, int, int, int) const {}
