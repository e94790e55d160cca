// The legacy edition's agents follow the transparency: their marks, squares
// and immediate-mode lines blend as the rest of the glyph.
#include "vis/agentsvisualization.h"

bool AgentsVisualization::beginImmediateAlpha() const
{
  beginImmediate();
  return beginAlphaShape();
}

void AgentsVisualization::blendFor(float) const
{
  // The additive pass draws them with its own blending, as before.
  if (!_passBlends)
    beginAlphaBlend();
}

void AgentsVisualization::drawQuad(int row, int col) const
{
  drawQuadAlpha(row, col);
}
