// The simulator's dendritic-cell rows and fibroblast section.
#include "vis/agentinfosections.h"

#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"

namespace
{
// Shows the rows common to all agents first, then the fibroblast's own, in the order of these
// calls.
void visitFibroblastRows(const Fibroblast& f, AgentInfoVisitor& v)
{
  visitAgentRows(f, v);
  v.visit("proliferationTime", f.getProliferationTime(), "");
  v.visit("divisionCount", f.getDivisionCount(), "");
  v.visit("timeBecameMyo", f.getTimeBecameMyo(), "");
  v.visit("cumulativeBoundTGFB", f.getCumulativeBoundTGFB(), "");
  v.visit("cumulativeBoundIL10", f.getCumulativeBoundIL10(), "");
  v.visit("TGFB1R", f.getTGFB1R(), "");
  v.visit("TGFB1Rint", f.getTGFB1Rint(), "");
  v.visit("TGFB1R_TGFB1A", f.getTGFB1R_TGFB1A(), "");
  v.visit("TGFB1R_TGFB1Aint", f.getTGFB1R_TGFB1Aint(), "");
  v.visit("cumulativeTGFB1R_TGFB1Aint", f.getCumulativeTGFB1R_TGFB1Aint(), "");
  v.visit("cumulativeASMA", f.getCumulativeASMA(), "");
  v.visit("IL10int", f.getIL10int(), "");
}
}  // namespace

// Takes any Mac: one that is not a DCellZere fails the cast and adds no rows, so the caller need
// not test the class first.
void visitDendriticCellRows(const Mac& mac, AgentInfoVisitor& v)
{
  if (const auto* dc = dynamic_cast<const DCellZere*>(&mac))
  {
    v.visit("stimulated", dc->getStimulated(), "");
    v.visit("_exitTime", dc->getExitTime(), "");
    v.visit("_stressProfile", dc->getStressProfile(), "");
  }
}

QString editionAgentSection(const Agent& a, AgentInfoVisitor& v)
{
  // Other agents get a null title and no rows from here.
  if (a.getAgentType() != AgentType::Fibroblast)
    return QString();
  // The static_cast has no check of its own; it relies on the type test above, so that test must
  // stay first.
  visitFibroblastRows(static_cast<const Fibroblast&>(a), v);
  return QStringLiteral("Fibroblast ") + streamText(static_cast<Fibroblast::State>(a.getState()));
}
