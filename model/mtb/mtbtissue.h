#ifndef YB_MODEL_MTB_MTBTISSUE_H
#define YB_MODEL_MTB_MTBTISSUE_H

#include "model/core/pos2d.h"

#include <vector>

class AntibioticConcentration;
class MtbGroup;

// What the bacteria see of the tissue: its size, the extracellular group of
// each compartment (where a burst disperses its bacteria) and the fresh drug
// entries a new bacterium takes, one per drug record. The grid is the one
// tissue; the bacteria reach it only through this, once per burst or new
// bacterium, never in a per-compartment loop. The grid's own calls do not go
// through the table (its overrides are final).
class MtbTissue
{
public:
  virtual const Pos2D& getRange() const = 0;
  // The extracellular group of p, a position on the grid.
  virtual MtbGroup* getExtMtb(const Pos2D& p) const = 0;
  // Appends one new entry per drug record, in record order (the caller owns them).
  virtual void defineAntibioticConcentrationList(std::vector<AntibioticConcentration*>& list) const = 0;

protected:
  MtbTissue() = default;
  MtbTissue(const MtbTissue&) = default;
  MtbTissue& operator=(const MtbTissue&) = default;
  ~MtbTissue() = default;
};

#endif
