/*
 * Lets a Mac leave the tissue after meeting bacteria. Each step runs the inherited Mac logic
 * first; an exposed cell is then stimulated once, waits a fixed interval and is handed to the
 * lymphatics. The one-way _stimulated flag and _exitTime carry that progress from step to step,
 * and assign copies them together with the Mac part.
 */
#include "model/agent/dcellzere.h"

#include "model/agent/lymphaticszere.h"
#include "model/agentbase/stepcontext.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

DCellZere::DCellZere(int birthTime_, Pos2D pos_, Mac::State state_, double intMtbCount, bool NFkB_, bool stat1_,
                     const ModelSwitches& run, int mtbBirthTime, int numDelivery, int deliveryBirthTime, YbGrid& grid)
  : Mac(birthTime_, pos_, state_, intMtbCount, NFkB_, stat1_, run, mtbBirthTime, numDelivery, deliveryBirthTime, grid),
    _stimulated(false),
    _exitTime(-1),
    _stressProfile(-1)
{
}

DCellZere::DCellZere() : Mac(), _stimulated(false), _exitTime(-1), _stressProfile(-1) {}

void DCellZere::computeNextState(const StepContext& context)
{
  Mac::computeNextState(context);
  // Death settled by the Mac step comes first, so a dying cell is neither stimulated nor sent to
  // the lymphatics.
  if (isDead() || isDeadNext())
  {
    nextState = MAC_DEAD;
    return;
  }
  const int t = context.time;
  if (_stimulated)
  {
    if (t >= _exitTime)
      exitToLymphatics(context, context.stats);
    return;
  }
  if (exposedToMtb)
    checkForStimulation(t, context.grid, context.stats);
}

void DCellZere::checkForStimulation(int time, const YbGrid& grid, Stats& stats)
{
  // Nothing here clears the flag, so each cell is counted once. Stimulated at time 100 with an
  // interval of 5, it leaves at the first step with time 105 or later; even an interval of 0 waits
  // for the next call.
  _stimulated = true;
  _exitTime = time + ZereParam::getInstance()->Core_DCellZere_zereExitInterval;
  _stressProfile = grid.defineStressProfile(pos);
  stats.incDCellStimulated();
  stats.incTotalDCellStimulated();
}

void DCellZere::exitToLymphatics(const StepContext& context, Stats& stats)
{
  exit(context);
  stats.incDCellExitedZere();
  stats.incTotalDCellExitedZere();
  // Hands over ownership: the lymphatics delete this object later, so it must live on the heap and
  // have no other owner.
  context.lymphatics->addAgent(this, context.time);
}

void DCellZere::updateStatistics(Stats& stats) const
{
  stats.incNrOfAgents(static_cast<int>(AgentType::DCellZere));
  stats.incNrOfDCells(getState());
  updateMonocyteStatistics(stats);
}

Agent* DCellZere::clone() const
{
  return new DCellZere(*this);
}

void DCellZere::incTotalMonocyteStat(Stats& stats, Mac::State s) const
{
  stats.incTotalDCell(s);
}

void DCellZere::assign(const DCellZere& o)
{
  Mac::assign(o);
  _stimulated = o._stimulated;
  _exitTime = o._exitTime;
  _stressProfile = o._stressProfile;
}
