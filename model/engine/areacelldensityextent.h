#ifndef YB_MODEL_ENGINE_AREACELLDENSITYEXTENT_H
#define YB_MODEL_ENGINE_AREACELLDENSITYEXTENT_H

#include "model/engine/granulomaextent.h"
#include "model/state/archivefwd.h"

// Granuloma extent by cell density: the compartment's cell density is at or above the
// simulation's area threshold, or the compartment is caseated (killing count
// at the grid's caseation count, or trapped caseum).
class AreaCellDensityExtent : public GranulomaExtent
{
public:
  AreaCellDensityExtent() : GranulomaExtent("") {}
  explicit AreaCellDensityExtent(const std::string& name) : GranulomaExtent(name) {}

  bool isInGranuloma(const Pos2D& pos, const YbSimulation& sim) const override;
  GranulomaExtent* clone() const override { return new AreaCellDensityExtent(*this); }

private:
  // Only the base element: the rule has no state of its own.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
