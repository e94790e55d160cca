#ifndef YB_MODEL_STATS_TCELLEXTENT_H
#define YB_MODEL_STATS_TCELLEXTENT_H

#include "model/core/archivefwd.h"
#include "model/stats/granulomaextent.h"

// Granuloma extent by T cells: the compartment holds a Tgam or a Tcyt.
class TcellExtent : public GranulomaExtent
{
public:
  TcellExtent() : GranulomaExtent("") {}
  explicit TcellExtent(const std::string& name) : GranulomaExtent(name) {}

  bool isInGranuloma(const Pos2D& pos, const ExtentView& view) const override;
  GranulomaExtent* clone() const override { return new TcellExtent(*this); }

private:
  // Only the base element: the rule has no state of its own.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
