#ifndef YB_MODEL_ENGINE_SIMULATIONEXTENTVIEW_H
#define YB_MODEL_ENGINE_SIMULATIONEXTENTVIEW_H

#include "model/stats/extentview.h"

class YbGrid;
class YbSimulation;

// A model's current grid as the granuloma extents read it: the grid's own
// answers (YbGrid::isOccupied, getCellDensity, isCaseated, hasAgentType, the
// extracellular group's active count), the model's time and area threshold.
// Holds references: valid while the model is and while it keeps that grid
// current.
class SimulationExtentView : public ExtentView
{
public:
  explicit SimulationExtentView(const YbSimulation& sim);

  Pos2D getRange() const override;
  const void* getGridIdentity() const override;
  int getTime() const override;
  double getAreaThresholdCellDensity() const override;
  bool isOccupied(const Pos2D& q) const override;
  double getCellDensity(const Pos2D& p) const override;
  bool isCaseated(const Pos2D& p) const override;
  bool hasInfectedMac(const Pos2D& p) const override;
  bool hasActiveExtMtb(const Pos2D& p) const override;
  bool hasTgamOrTcyt(const Pos2D& p) const override;

private:
  const YbSimulation& _sim;
  const YbGrid& _grid;
};

#endif
