#ifndef YB_VIS_COMMON_INVISIBLEQUADVISUALISATION_H
#define YB_VIS_COMMON_INVISIBLEQUADVISUALISATION_H

#include "vis/common/visualization.h"

// The depth-only backdrop, drawn when no field layer is: it fills the depth
// buffer over the grid square at z = 0 without touching the colours, so
// picking finds the grid under the pointer.
class InvisibleQuadVisualisation : public Visualization
{
public:
  explicit InvisibleQuadVisualisation(int n) : Visualization(n) {}
  void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const override;
};

#endif
