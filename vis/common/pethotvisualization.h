#ifndef YB_VIS_COMMON_PETHOTVISUALIZATION_H
#define YB_VIS_COMMON_PETHOTVISUALIZATION_H

#include "vis/common/visualization.h"

class ScalarGrid;
class ScalarNormalizer;

// PET hot spots: a raised disc, red at its ragged rim and yellower at its
// centre the hotter it is, over every grid square whose value reaches 2.
// Outlines come from rand(), never from the model's generator.
class PetHotVisualization : public Visualization
{
public:
  PetHotVisualization(int n, const ScalarNormalizer* normalizer, const ScalarGrid* grid);
  void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const override;

  const ScalarNormalizer* _normalizer;
  const ScalarGrid* _scalarGrid;

private:
  void disc(float x, float y, int k) const;
};

#endif
