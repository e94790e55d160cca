#ifndef YB_MODEL_STATS_MTBEXTENT_H
#define YB_MODEL_STATS_MTBEXTENT_H

#include "model/core/archivefwd.h"
#include "model/stats/granulomaextent.h"

// Granuloma extent by bacteria: the compartment holds an infected or chronically infected
// macrophage, or its extracellular group counts active bacteria.
class MtbExtent : public GranulomaExtent
{
public:
  MtbExtent() : GranulomaExtent("") {}
  explicit MtbExtent(const std::string& name) : GranulomaExtent(name) {}

  bool isInGranuloma(const Pos2D& pos, const ExtentView& view) const override;
  GranulomaExtent* clone() const override { return new MtbExtent(*this); }

private:
  // Only the base element: the rule has no state of its own.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
