// The legacy edition has no dendritic cell and no agent kind of its own.
#include "vis/agentinfosections.h"

void visitDendriticCellRows(const Mac&, AgentInfoVisitor&) {}

QString editionAgentSection(const Agent&, AgentInfoVisitor&)
{
  return QString();
}
