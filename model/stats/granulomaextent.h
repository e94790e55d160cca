#ifndef YB_MODEL_STATS_GRANULOMAEXTENT_H
#define YB_MODEL_STATS_GRANULOMAEXTENT_H

#include "model/core/archivefwd.h"

#include <string>

class ExtentView;
struct Pos2D;

// One measure of what counts as granuloma: a rule that decides for one
// compartment whether it belongs to the granuloma, and the number of
// compartments for which the rule held at the last recount (0 at
// construction). The statistics record owns its extents. The rules read a
// model through an ExtentView of its current grid.
class GranulomaExtent
{
public:
  explicit GranulomaExtent(std::string name);
  virtual ~GranulomaExtent();

  // Whether pos, on the grid viewed, belongs to the granuloma by this
  // measure. Reads the view only.
  virtual bool isInGranuloma(const Pos2D& pos, const ExtentView& view) const = 0;
  // A new object of the same class with the same name and count; the caller owns it.
  virtual GranulomaExtent* clone() const = 0;

  // Recounts over the grid viewed, x outer, y inner.
  virtual void defineCompartmentCount(const ExtentView& view);

  const std::string& getName() const { return _name; }
  int getCompartmentCount() const { return _compartmentCount; }
  // For a loaded state.
  void setName(const std::string& name) { _name = name; }
  void setCompartmentCount(int count) { _compartmentCount = count; }

protected:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);

  GranulomaExtent(const GranulomaExtent&) = default;
  GranulomaExtent& operator=(const GranulomaExtent&) = default;

  std::string _name;
  int _compartmentCount;
};

#endif
