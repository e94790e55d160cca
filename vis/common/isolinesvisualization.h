#ifndef YB_VIS_COMMON_ISOLINESVISUALIZATION_H
#define YB_VIS_COMMON_ISOLINESVISUALIZATION_H

#include "vis/common/mathvector.h"
#include "vis/common/visualization.h"

#include <vector>

class ScalarGrid;
class ScalarNormalizer;

// Contour lines of the chosen normalised levels, by marching triangles over
// each grid square split along its B-C diagonal; each level in its own
// colour. Also the granuloma border (one level 0.5, width 5, fixed red).
class IsolinesVisualization : public Visualization
{
public:
  typedef math::vector<2, float> Vec2;

  IsolinesVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* grid);
  void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const override;

  // Where the value, a1 at p1 and a2 at p2, reaches iso.
  Vec2 interpolate(const Vec2& p1, const Vec2& p2, float a1, float a2, float iso) const;
  // The contour segment of one triangle (a corner at the level counts as
  // above it).
  void processTriangle(const Vec2& p0, const Vec2& p1, const Vec2& p2, float a0, float a1, float a2, float iso) const;

  const ScalarNormalizer* _normalizer;
  const ScalarGrid* _scalarGrid;
  std::vector<float> _isoValues;
  float _lineWidth;

private:
  void line(const Vec2& a, const Vec2& b) const;
};

#endif
