#ifndef YB_MODEL_STATS_AREACELLDENSITYEXTENT_H
#define YB_MODEL_STATS_AREACELLDENSITYEXTENT_H

#include "model/core/archivefwd.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/occupiedneighbourcounts.h"

class YbGrid;

// Granuloma extent by cell density: the compartment's cell density is at or above the
// simulation's area threshold, or the compartment is caseated (killing count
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

  bool isInGranuloma(const Pos2D& pos, const YbSimulation& sim) const override;
  GranulomaExtent* clone() const override { return new AreaCellDensityExtent(*this); }
  void defineCompartmentCount(const YbSimulation& sim) override;

  // The occupied-neighbour counts of the last recount when it was made on
  // sim's current grid at sim's present time step, else null. Valid while
  // no cell, caseum or bacterium has changed since.
  const OccupiedNeighbourCounts* getCounts(const YbSimulation& sim) const;

private:
  AreaCellDensityExtent(const AreaCellDensityExtent& other)
    : GranulomaExtent(other),
      _counts(),
      _countedTime(0),
      _countedGrid(nullptr)
  {
  }

  // The rule, given pos's cell density.
  bool isInGranuloma(const Pos2D& pos, const YbSimulation& sim, double density) const;

  OccupiedNeighbourCounts _counts;
  int _countedTime;
  const YbGrid* _countedGrid;

  // Only the base element: the rule has no state of its own.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
