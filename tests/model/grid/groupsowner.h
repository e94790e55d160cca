#ifndef YB_TESTS_MODEL_GRID_GROUPSOWNER_H
#define YB_TESTS_MODEL_GRID_GROUPSOWNER_H

#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"

#include <set>

// The grid never frees its bacteria groups (its owner does); tests that use a
// bare grid free them through this, once per set of shared groups.
inline void freeGroups(YbGrid& grid)
{
  std::set<MtbGroup*> seen;
  const Pos2D dim = grid.getRange();
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      MtbGroup* g = grid.getExtMtb(Pos2D(x, y));
      if (g && seen.insert(g).second)
        delete g;
      grid.setExtMtb(Pos2D(x, y), nullptr);
    }
}

// Frees a bare grid's groups when it goes out of scope (declare it after the grid).
class GroupsOwner
{
public:
  explicit GroupsOwner(YbGrid& grid) : _grid(grid) {}
  ~GroupsOwner() { freeGroups(_grid); }
  GroupsOwner(const GroupsOwner&) = delete;
  GroupsOwner& operator=(const GroupsOwner&) = delete;

private:
  YbGrid& _grid;
};

#endif
