// The simulator's TGF-beta in the cells: bound from the compartment, it
// lowers a fixed-rate TNF release, holds back T-cell division and
// down-regulates cytotoxic T cells; regulatory T cells secrete it inactive.
// (The macrophage's part is in mac_tgfb.cpp.)

#include "model/agentbase/agent.h"
#include "model/agentbase/stepcontext.h"
#include "model/agent/tcell.h"
#include "model/agent/tcyt.h"
#include "model/agent/treg.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <algorithm>

void Agent::bindTGFB(YbGrid& grid, double bindingRate, double dt)
{
  // Takes no more than is present: with 3 active and a limit of 5, it binds 3, leaving the
  // compartment at 0.
  const double b = std::min(grid.getTGFBActive(pos), bindingRate * dt);
  grid.incTGFBActive(pos, -b);
  cumulativeBoundTGFB += b;
}

double Agent::tgfbLimitedLevel(double level, TgfbrDynamicsMethod tgfbrDynamics) const
{
  if (tgfbrDynamics == TGFB_NONE)
    return level;
  const Params& par = *ZereParam::getInstance();
  // With a maximum of 100, 30 bound scales the level by 0.7, while 80 bound gives 0.2, which is
  // raised to 0.5. The outer limit matters only for a negative level.
  return std::max(0.0, std::max(0.5, (par.Core_Mac_TGFBmax - cumulativeBoundTGFB) / par.Core_Mac_TGFBmax) * level);
}

bool Tcell::tgfbAllowsDivision(TgfbrDynamicsMethod tgfbrDynamics)
{
  // Returns before the draw, so runs without TGF-beta use no random number here.
  if (tgfbrDynamics == TGFB_NONE)
    return true;
  const Params& par = *ZereParam::getInstance();
  // Unlike the TNF factor, this chance has no floor at one half: 40 bound of 100 gives 0.6, and
  // 100 or more gives 0, which stops division.
  double p = (par.Core_Tcell_TGFBmax - cumulativeBoundTGFB) / par.Core_Tcell_TGFBmax;
  if (p < 0)
    p = 0;
  return p > g_Rand.getReal();
}

void Tcell::takeUpTGFB(YbGrid& grid, const StepSwitches& sw, double dt)
{
  if (sw.tgfbrDynamics != TGFB_NONE)
    bindTGFB(grid, _PARAM(Core_Tcell_tgfbBindingRate), dt);
}

void Tcyt::tgfbDownRegulation(const StepContext& context, int time)
{
  // The bound total must exceed the threshold; merely reaching it is not enough.
  if (context.switches.tgfbrDynamics != TGFB_NONE && cumulativeBoundTGFB > _PARAM(Core_Tcell_Tcyt_tgfbDownRegThreshold))
  {
    downRegulate(state, nextState, TCYT_DOWN_REGULATED, time);
  }
}

void Treg::secreteTGFB(YbGrid& grid, const StepSwitches& sw, double dt)
{
  if (sw.tgfbrDynamics == TGFB_NONE)
    return;
  const Params& par = *ZereParam::getInstance();
  // Binding goes on under depletion; only the secretion of inactive TGF-beta stops.
  bindTGFB(grid, par.Core_Tcell_tgfbBindingRate, dt);
  if (!sw.tgfbDepletion)
    grid.incTGFBInactive(pos, dt * par.Core_Tcell_Treg_dTGFBtreg);
}
