// The creators of the step context that both editions have: a new cell is
// listed first, then placed, then counted.

#include "model/agentbase/stepcontext.h"

#include "model/agent/listandplace.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/stats/stats.h"

// The state is cast unchecked, so the caller must pass a valid one. Statistics are updated at once
// because the cell joins in the middle of a step, and its bacteria are counted separately.
Mac* StepContext::createMac(const Pos2D& pos, int birthTime, int state, int intMtb) const
{
  Mac* mac = listAndPlace(new Mac(birthTime, pos, static_cast<Mac::State>(state), static_cast<double>(intMtb), false,
                                  false, switches, time, 0, time, grid),
                          macs, grid, pos, "mac");
  mac->updateStatistics(stats);
  countNewMacBacteria(*mac);
  return mac;
}
// Starts in the active state and enters the statistics only after it has been placed.
Tgam* StepContext::createTgam(const Pos2D& pos, int birthTime, bool cognate) const
{
  Tgam* cell = listAndPlace(new Tgam(birthTime, pos, Tgam::TGAM_ACTIVE, cognate, true), tgams, grid, pos, "Tgam");
  cell->updateStatistics(stats);
  return cell;
}

// Unlike the other two T cell kinds it takes no cognate argument.
Treg* StepContext::createTreg(const Pos2D& pos, int birthTime) const
{
  Treg* cell = listAndPlace(new Treg(birthTime, pos, Treg::TREG_ACTIVE), tregs, grid, pos, "Treg");
  cell->updateStatistics(stats);
  return cell;
}

// Same order as for the others; the returned pointer refers to the cell already in the list.
Tcyt* StepContext::createTcyt(const Pos2D& pos, int birthTime, bool cognate) const
{
  Tcyt* cell = listAndPlace(new Tcyt(birthTime, pos, Tcyt::TCYT_ACTIVE, cognate, true), tcyts, grid, pos, "Tcyt");
  cell->updateStatistics(stats);
  return cell;
}
