#ifndef YB_VIS_COMMON_HEIGHTPLOTVISUALIZATION_H
#define YB_VIS_COMMON_HEIGHTPLOTVISUALIZATION_H

#include "vis/common/visualization.h"

class ScalarGrid;
class ScalarNormalizer;
class VectorGradientDataset;

// A lit surface whose height follows one field and whose colour another,
// over a faint reference grid; normals from the height field's gradient.
// Reads the display copy's grid size through the gradient, so the owner
// holds the display lock while it draws.
class HeightPlotVisualization : public Visualization
{
public:
  HeightPlotVisualization(int n, const ScalarNormalizer* heightNormalizer, const ScalarNormalizer* colorNormalizer,
                          const ScalarGrid* heightGrid, const ScalarGrid* colorGrid, VectorGradientDataset* gradient);
  ~HeightPlotVisualization() override;
  HeightPlotVisualization(const HeightPlotVisualization&) = delete;
  HeightPlotVisualization& operator=(const HeightPlotVisualization&) = delete;

  void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const override;
  // Deletes the present gradient dataset and owns the given one.
  void setGradientDataset(VectorGradientDataset* gradient);
  void drawGrid() const;

  const ScalarNormalizer* _heightNormalizer;
  const ScalarNormalizer* _colorNormalizer;
  const ScalarGrid* _heightGrid;
  const ScalarGrid* _colorGrid;
  float _heightScale;
  bool _showGrid;
  float _gridZ;
  float _gridAlpha;
  VectorGradientDataset* _gradient;
};

#endif
