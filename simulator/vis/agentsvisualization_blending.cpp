// The simulator's agent marks, squares and immediate-mode lines are opaque
// unless their own colour is not.
#include "vis/agentsvisualization.h"

bool AgentsVisualization::beginImmediateAlpha() const
{
  beginImmediate();
  return false;
}

void AgentsVisualization::blendFor(float alpha) const
{
  // An opaque colour blends to itself, alpha included.
  if (alpha != 1.0f)
    endAlphaBlend();
}

void AgentsVisualization::drawQuad(int row, int col) const
{
  endAlphaBlend();
  quadVertices(row, col);
}
