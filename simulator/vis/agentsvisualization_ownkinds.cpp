// The glyphs of the simulator's own cells: dendritic cells and fibroblasts.
#include "vis/agentsvisualization.h"

#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"

#include <QtGlobal>

#include <algorithm>
#include <iostream>

// Returns true only if it drew the cell. False means that the cell is not a DCellZere or that its
// monocyte type is not 1, and then nothing has been drawn.
bool AgentsVisualization::drawDCell(const Mac* mac, int row, int col, int index) const
{
  const auto* dc = dynamic_cast<const DCellZere*>(mac);
  if (!dc || dc->getMonocyteType() != 1)
    return false;
  color(_dcColor[dc->getStimulated() ? 1 : 0]);
  if (_squareAgents)
    drawQuadAlpha(row, col);
  else
    drawCellWithNucleus(0.375f, row, col, index, 1);
  return true;
}

AgentsVisualization::ColorChoice AgentsVisualization::dendriticCellColor(const Mac& mac, float* rgba) const
{
  const auto* dc = dynamic_cast<const DCellZere*>(&mac);
  if (!dc)
  {
    // Drawing from the display copy must not end the run: skip this one.
    std::cerr << "setMonocyteColor, dynamic cast from pMac to pDCellZere failed." << std::endl;
    return COLOR_SKIP;
  }
  // Entry 1 is the stimulated colour and entry 0 the other, as in drawDCell. Four floats are
  // copied, alpha included, so rgba must have room for four.
  const float* from = _dcColor[dc->getStimulated() ? 1 : 0];
  std::copy(from, from + 4, rgba);
  return COLOR_SET;
}

bool AgentsVisualization::isOwnKind(AgentType type)
{
  return type == AgentType::Fibroblast;
}

// Any state other than FIB_ACTIVE and FIB_MYO counts as not shown, whatever the switches say.
bool AgentsVisualization::ownKindShown(const Agent* fibroblast) const
{
  const int state = fibroblast->getState();
  return (state == Fibroblast::FIB_ACTIVE && _drawFibroblast) || (state == Fibroblast::FIB_MYO && _drawMyofibroblast);
}

void AgentsVisualization::drawOwnKind(const Agent* fibroblast, int row, int col, int index) const
{
  const int state = fibroblast->getState();
  // The same switches as in ownKindShown, but here another state also gives a warning, and the
  // return keeps it from being used as a colour index.
  bool draw;
  if (state == Fibroblast::FIB_ACTIVE)
    draw = _drawFibroblast;
  else if (state == Fibroblast::FIB_MYO)
    draw = _drawMyofibroblast;
  else
  {
    qWarning("Not a valid fibroblast type!");
    return;
  }
  if (!draw)
    return;
  color(_fibroblastColor[state]);
  if (_squareAgents)
    drawQuadAlpha(row, col);
  else
    drawCellWithNucleus(0.3f, row, col, index, 2);
}
