#ifndef YB_MODEL_DRUGS_ANTIBIOTICGRID_H
#define YB_MODEL_DRUGS_ANTIBIOTICGRID_H

#include "model/core/archivefwd.h"
#include "model/core/borderedlayer.h"
#include "model/core/edition.h"
#include "model/core/pos2d.h"

#include <cstddef>
#include <vector>

// One drug's concentration fields. The free drug and its two sweep copies
// share the one-compartment border and index of the grid's molecule layers,
// (x + 1)(dimY + 2) + (y + 1). The bound forms have as many entries but are
// addressed without the border, x dimY + y (the last 2 dimX + 2 dimY + 4
// entries are never addressed; the saved state keeps them all).
//
// Outside the diffusion solvers the free drug changes only together with its
// sweep copies, by the same amount (setFreeConcentration, addFreeConcentration).
class AntibioticGrid
{
public:
  // No fields, size (-1, -1): for the saved-state reader.
  AntibioticGrid();
  // Every field (dimX + 2)(dimY + 2) zeros.
  explicit AntibioticGrid(const Pos2D& dim);
  AntibioticGrid(const AntibioticGrid&) = default;
  AntibioticGrid& operator=(const AntibioticGrid&) = default;
  virtual ~AntibioticGrid() {}

  std::size_t paddedIndex(const Pos2D& p) const
  {
    return static_cast<std::size_t>(p.x + 1) * static_cast<std::size_t>(_dim.y + 2) + static_cast<std::size_t>(p.y + 1);
  }
  std::size_t plainIndex(const Pos2D& p) const
  {
    return static_cast<std::size_t>(p.x) * static_cast<std::size_t>(_dim.y) + static_cast<std::size_t>(p.y);
  }

  double getFreeConcentration(const Pos2D& p) const { return _grid[paddedIndex(p)]; }
  // The free drug at p becomes v; both sweep copies move by the difference.
  void setFreeConcentration(const Pos2D& p, double v)
  {
    const std::size_t i = paddedIndex(p);
    const double d = v - _grid[i];
    _grid[i] = v;
    _u_grid[i] += d;
    _v_grid[i] += d;
  }
  // The free drug at p and both sweep copies change by d.
  void addFreeConcentration(const Pos2D& p, double d)
  {
    const std::size_t i = paddedIndex(p);
    _grid[i] += d;
    _u_grid[i] += d;
    _v_grid[i] += d;
  }

  // The bound forms are kept as the free one is, though addressed without
  // the border.
  BorderedLayer _grid;    // free drug
  BorderedLayer _u_grid;  // its sweep copies
  BorderedLayer _v_grid;
  BorderedLayer _casBnd_grid;  // bound to caseum
#if !YB_LEGACY
  // The legacy edition binds no drug to the epithelium.
  BorderedLayer _epithBnd_grid;
#endif
  Pos2D _dim;

private:
  // The fields one edition alone has, as many zeros as the others hold:
  // the simulator's epithelium-bound drug.
  void sizeOwnFields();

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
