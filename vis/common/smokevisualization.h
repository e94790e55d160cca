#ifndef YB_VIS_COMMON_SMOKEVISUALIZATION_H
#define YB_VIS_COMMON_SMOKEVISUALIZATION_H

#include "vis/common/visualization.h"

class ScalarGrid;
class ScalarNormalizer;

// The chosen field as a colour-mapped sheet over the grid at z = 0, one
// triangle strip per row, coloured per vertex. The sheet is pushed back by
// a polygon offset, so layers drawn before it at the same height (the
// granuloma border, the agents) stay in front of it.
class SmokeVisualization : public Visualization
{
public:
  SmokeVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* grid);
  void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const override;

  const ScalarNormalizer* _normalizer;
  const ScalarGrid* _scalarGrid;

private:
  void vertex(const ColorMap* colorMap, int row, int col) const;
};

#endif
