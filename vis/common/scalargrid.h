#ifndef YB_VIS_COMMON_SCALARGRID_H
#define YB_VIS_COMMON_SCALARGRID_H

#include <ostream>
#include <vector>

class ScalarDataset;
class DisplayCopy;

// The side of a square sampling grid.
class Grid
{
public:
  explicit Grid(unsigned long n) : _n(n) {}
  virtual ~Grid() {}
  unsigned long getSize() const { return _n; }

protected:
  unsigned long _n;
};

// One dataset value per compartment of the display copy, with the smallest
// and largest value of the last evaluation. Cell k = r n + c belongs to the
// model position (r, c) and is drawn at x = c, y = r.
class ScalarGrid : public Grid
{
public:
  struct Cell
  {
    float x;
    float y;
    float value;
  };

  explicit ScalarGrid(unsigned long n);

  // Refills every value from the dataset (one call per compartment, x
  // outer, y inner) and recomputes the range. Allocates nothing. Defined in
  // yb_vis (vis/scalargrid.cpp): it reads the edition's display copy, and
  // nothing compiled once calls it.
  void evaluate(const DisplayCopy* simulation, ScalarDataset* dataset, int quality);
  // The dump section: "n;n", n rows of ';'-separated values, an empty line.
  void serialize(std::ostream& out) const;

  float value(unsigned long row, unsigned long column) const { return _cells[row * _n + column].value; }

  float _min;
  float _max;
  std::vector<Cell> _cells;
};

// Writes one row of n values as the dumps do: each float widened to double
// in the stream's %g notation, ';' between, then a flushed line end.
template <class ValueAt>
void writeDumpRow(std::ostream& out, unsigned long n, ValueAt valueAt)
{
  for (unsigned long c = 0; c < n; ++c)
  {
    if (c > 0)
      out << ';';
    out << static_cast<double>(valueAt(c));
  }
  out << std::endl;
}

#endif
