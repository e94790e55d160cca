#ifndef YB_MODEL_STATS_EXTENTVIEW_H
#define YB_MODEL_STATS_EXTENTVIEW_H

#include "model/core/pos2d.h"

// What the granuloma extents read of a model: the size of its current grid,
// which grid that is and the time step, the area threshold, and per
// compartment the few facts their rules test. The extents see no grid, cell
// or bacterium class; the engine hands them a view of its current grid
// (model/engine/simulationextentview.h). Reading a view changes nothing.
class ExtentView
{
public:
  virtual ~ExtentView() = default;

  virtual Pos2D getRange() const = 0;
  // The grid viewed, as an identity only, and the time step: what the area
  // extent keeps from a recount holds for that grid at that step.
  virtual const void* getGridIdentity() const = 0;
  virtual int getTime() const = 0;
  // The cell density at or above which a compartment is granuloma.
  virtual double getAreaThresholdCellDensity() const = 0;

  // Whether an agent stands at q, and the share of the nine compartments
  // around p (itself included, the grid wrapped) that hold one.
  virtual bool isOccupied(const Pos2D& q) const = 0;
  virtual double getCellDensity(const Pos2D& p) const = 0;
  virtual bool isCaseated(const Pos2D& p) const = 0;
  // An infected or chronically infected macrophage stands at p.
  virtual bool hasInfectedMac(const Pos2D& p) const = 0;
  // p's extracellular group counts active bacteria.
  virtual bool hasActiveExtMtb(const Pos2D& p) const = 0;
  // A Tgam or a Tcyt stands at p.
  virtual bool hasTgamOrTcyt(const Pos2D& p) const = 0;

protected:
  ExtentView() = default;
  ExtentView(const ExtentView&) = default;
  ExtentView& operator=(const ExtentView&) = default;
};

#endif
