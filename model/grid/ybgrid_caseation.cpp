// Caseation bookkeeping: killings that turn a compartment into caseum,
// compartments walled in by caseum, healing, and the tissue stress measure.

#include "model/grid/ybgrid.h"

#include "model/agentbase/agent.h"
#include "model/agentbase/macstate.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/grid2d.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

const double YbGrid::stressProfile[3][5] = {
    {0.34, 0.34, 0.02, 0.15, 0.15},
    {0.1, 0.35, 0.35, 0.1, 0.1},
    {0.05, 0.3, 0.5, 0.075, 0.075},
};

namespace
{
// Macrophages killed by caseum disperse their drugs and particles once the
// drugs (or the delivery particles) are being dosed.
bool drugsDispersed(const StepContext& context)
{
  return context.stepSwitches.drugsActive;
}

[[noreturn]] void tooManyKillings(int count, int allowed, const Pos2D& p)
{
  std::cerr << "Number of killings (" << count << ") is larger than the allowed amount (" << allowed
            << ") based on the max nr of agents per compartment being 2."
            << "Position: " << p << std::endl;
  throw std::runtime_error("Fatal error");
}
}  // namespace

void YbGrid::killCompartment(const Pos2D& p, const StepContext& context, bool skipDyingNext, bool disperse)
{
  const std::size_t i = plainIndex(p);
  for (unsigned k = 0; k < _maxAgents; ++k)
  {
    Agent* a = getAgent(p, static_cast<int>(k));
    if (!a || a->isDead() || (skipDyingNext && a->isDeadNext()))
      continue;
    const AgentType type = a->getAgentType();
    if (type == AgentType::Mac)
      context.stats.incTotCaseatKill(a->killInCaseum(context, *this, disperse));
    else
      a->kill();
    // A delivery particle is not a cell and does not die (its kill() does
    // nothing): counting it would push the count past the cells' limit.
    if (isCell(type))
      ++_nKillings[i];
  }
}

bool YbGrid::incKillings(const Pos2D& p, const StepContext& context)
{
  const Params& par = *ZereParam::getInstance();
  const std::size_t i = plainIndex(p);

  ++_nKillings[i];
  Nutrients& n = _nutrients[i];
  n._tag += par.Fba_Intra_initialTag;
  n._glucose += par.Fba_Intra_initialGlucose;

  const bool disperse = drugsDispersed(context);
  const int allowed = par.Core_nrKillingsCaseation + 1;

  if (!isCaseated(p))
  {
    if (_nKillings[i] <= allowed)
      return false;
    tooManyKillings(_nKillings[i], allowed, p);
  }

  killCompartment(p, context, true, disperse);

  if (_nKillings[i] > allowed)
    tooManyKillings(_nKillings[i], allowed, p);
  if (MtbGroup* ext = _extMtb[i])
    ext->setLocation(MTB_EXTRACELLULAR_NONREP);
  return true;
}

bool YbGrid::incKillings(const Pos2D& p, Agent* agent, const StepContext& context)
{
  // Dead before the sweep, so it is not killed and counted a second time.
  agent->kill();
  return incKillings(p, context);
}

int YbGrid::caseumAround(const Pos2D& p, int& caseatedNeighbours) const
{
  int caseated = 0;
  int chronic = 0;
  caseatedNeighbours = 0;
  for (int x = p.x - 1; x <= p.x + 1; ++x)
  {
    for (int y = p.y - 1; y <= p.y + 1; ++y)
    {
      const Pos2D c((x + _dim.x) % _dim.x, (y + _dim.y) % _dim.y);
      if (isCaseated(c))
      {
        ++caseated;
        if (c != p)
          ++caseatedNeighbours;
      }
      for (unsigned k = 0; k < _maxAgents; ++k)
      {
        if (slotHolds(c, static_cast<int>(k), AgentType::Mac) &&
            getAgent(c, static_cast<int>(k))->getState() == MacStateDef::MAC_CINFECTED)
        {
          ++chronic;
          break;
        }
      }
    }
  }
  return caseated + chronic;
}

int YbGrid::isTrapped(const Pos2D& p, const StepContext& context)
{
  const bool disperse = drugsDispersed(context);
  int caseatedNeighbours;
  const int count = caseumAround(p, caseatedNeighbours);
  if (caseatedNeighbours == GridSpec2D::MOORE_COUNT - 1)
  {
    _trappedCaseation[plainIndex(p)] = 1;
    killCompartment(p, context, false, disperse);
  }
  return count;
}

int YbGrid::justIsTrapped(const Pos2D& p) const
{
  int caseatedNeighbours;
  return caseumAround(p, caseatedNeighbours);
}

void YbGrid::healCaseation(const Pos2D& p, int time)
{
  const Params& par = *ZereParam::getInstance();
  const std::size_t i = plainIndex(p);
  const int h = _healingTime[i];
  // Healing needs strictly more steps than the healing time.
  if (h == 0 || time - h <= par.Core_caseationHealingTime)
    return;
  _nKillings[i] /= 2;
  _healingTime[i] = 0;
  _nutrients[i]._tag =
      static_cast<double>(std::min(_nKillings[i], par.Core_nrKillingsCaseation)) * par.Fba_Intra_initialTag;
  if (MtbGroup* ext = _extMtb[i])
    ext->setLocation(MTB_EXTRACELLULAR);
}

double YbGrid::defineStressMetric(const Pos2D& p) const
{
  const Params& par = *ZereParam::getInstance();
  double o2 = 0.0;
  double killings = 0.0;
  for (int x = p.x - 1; x <= p.x + 1; ++x)
  {
    for (int y = p.y - 1; y <= p.y + 1; ++y)
    {
      const Pos2D c((x + _dim.x) % _dim.x, (y + _dim.y) % _dim.y);
      o2 += getO2(c);
      killings += getNKillings(c);
    }
  }
  const double oxygenTerm = 1.0 - o2 / ((32000.0 * par.Fba_O2_bloodConcentration) * GridSpec2D::MOORE_COUNT_DBL);
  const double killingTerm = killings / (par.Core_nrKillingsCaseation * GridSpec2D::MOORE_COUNT_DBL);
  return (killingTerm + oxygenTerm) * 0.5;
}

int YbGrid::defineStressProfile(const Pos2D& p) const
{
  const double m = defineStressMetric(p);
  // A metric that is not a number falls through to class 0.
  if (m >= 0.7)
    return 2;
  if (m >= 0.3)
    return 1;
  return 0;
}
