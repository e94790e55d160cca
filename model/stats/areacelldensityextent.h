#ifndef YB_MODEL_STATS_AREACELLDENSITYEXTENT_H
#define YB_MODEL_STATS_AREACELLDENSITYEXTENT_H

#include "model/core/archivefwd.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/occupiedneighbourcounts.h"

// Granuloma extent by cell density: the compartment's cell density is at or above the
// model's area threshold, or the compartment is caseated (killing count
// at the grid's caseation count, or trapped caseum).
//
// The recount takes every compartment's density from one pass over the grid
// and keeps those counts (scratch, neither copied nor saved) for the rest of
// the same step's statistics.
class AreaCellDensityExtent : public GranulomaExtent
{
public:
  AreaCellDensityExtent() : GranulomaExtent(""), _counts(), _countedTime(0), _countedGrid(nullptr) {}
  explicit AreaCellDensityExtent(const std::string& name)
    : GranulomaExtent(name),
      _counts(),
      _countedTime(0),
      _countedGrid(nullptr)
  {
  }

  bool isInGranuloma(const Pos2D& pos, const ExtentView& view) const override;
  GranulomaExtent* clone() const override { return new AreaCellDensityExtent(*this); }
  void defineCompartmentCount(const ExtentView& view) override;

  // The occupied-neighbour counts of the last recount when it was made on
  // the grid view shows at view's time step, else null. Valid while no
  // cell, caseum or bacterium has changed since.
  const OccupiedNeighbourCounts* getCounts(const ExtentView& view) const;

private:
  AreaCellDensityExtent(const AreaCellDensityExtent& other)
    : GranulomaExtent(other),
      _counts(),
      _countedTime(0),
      _countedGrid(nullptr)
  {
  }

  // The rule, given pos's cell density.
  bool isInGranuloma(const Pos2D& pos, const ExtentView& view, double density) const;

  OccupiedNeighbourCounts _counts;
  int _countedTime;
  const void* _countedGrid;

  // Only the base element: the rule has no state of its own.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
