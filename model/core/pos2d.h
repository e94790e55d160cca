#ifndef YB_MODEL_CORE_POS2D_H
#define YB_MODEL_CORE_POS2D_H

#include <boost/property_tree/ptree_fwd.hpp>
#include "model/core/archivefwd.h"
#include <iosfwd>
#include <string>

// A compartment position on the tissue grid, or a grid size (dimX, dimY).
// (-1, -1) stands for "no position" (an agent not yet on a grid).
struct Pos2D
{
  int x;
  int y;

  Pos2D() : x(-1), y(-1) {}
  Pos2D(int xx, int yy) : x(xx), y(yy) {}

  // Reads a position from a parameter-file element's "<xmlattr>" child:
  // "pos" (text form or "center") or "row"/"col", plus an optional "offset".
  // Throws std::runtime_error when the attributes are malformed or the
  // position (before or after the offset) is off a grid of size dim.
  Pos2D(const boost::property_tree::ptree& attributes, const Pos2D& center, const Pos2D& dim);

  // Parses "(x, y)"; throws std::runtime_error naming what is malformed.
  static Pos2D parse(const std::string& text);

  std::string toStr() const;

  // Throws unless 0 <= x < dim.x and 0 <= y < dim.y; name is used in the message.
  void checkRange(const Pos2D& dim, const std::string& name) const;

  bool operator<(const Pos2D& o) const { return x < o.x || (x == o.x && y < o.y); }
  bool operator==(const Pos2D& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Pos2D& o) const { return !(*this == o); }

  // The saved-state elements "x", "y".
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

std::ostream& operator<<(std::ostream& os, const Pos2D& p);

#endif
