#ifndef YB_MODEL_GRID_BLOCKPREFETCH_H
#define YB_MODEL_GRID_BLOCKPREFETCH_H

#include "model/core/pos2d.h"
#include "model/core/prefetch.h"
#include "model/grid/ybgrid.h"

#include <cstddef>

// What the per-agent passes of a step read around an agent, fetched a few
// agents before the agent's turn so that the misses overlap. Changes
// nothing; only the timing of the reads.
namespace blockprefetch
{
// The agent passes fetch each agent this many entries ahead, and its
// surroundings half as far ahead (by then the agent's position has arrived).
constexpr std::size_t AHEAD = 8;
constexpr std::size_t NEAR = 4;

// The head of the bacteria group of every compartment of p's wrapped Moore
// block (the exposure and NF-kB tests read their counts).
inline bool onGrid(const YbGrid& grid, const Pos2D& p)
{
  const Pos2D& dim = grid.getRange();
  return p.x >= 0 && p.y >= 0 && p.x < dim.x && p.y < dim.y;
}

inline void extMtbBlock(const YbGrid& grid, const Pos2D& p)
{
  if (!onGrid(grid, p))
    return;  // a cell that has left (exited cells stand nowhere)
  const Pos2D& dim = grid.getRange();
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      prefetchBytes(grid.getExtMtb(Pos2D((p.x + dx + dim.x) % dim.x, (p.y + dy + dim.y) % dim.y)), 32);
}

// The three rows of p's block in a bordered molecule layer (the border makes
// every neighbour's entry lie in rows p.x - 1 ... p.x + 1 of the layer, wrapped
// or not, except across the wrap, which is rare and only costs a miss).
inline void layerBlock(const YbGrid& grid, YbGrid::GRID_IDX idx, const Pos2D& p)
{
  if (!onGrid(grid, p))
    return;
  const double* j = grid.molecule(idx).data() + grid.paddedIndex(p);
  const std::size_t stride = grid.paddedStride();
  prefetchBytes(j - stride - 1, 3 * sizeof(double));
  prefetchBytes(j - 1, 3 * sizeof(double));
  prefetchBytes(j + stride - 1, 3 * sizeof(double));
}

// The entry of p in each of the layers a recruitment test reads.
inline void recruitmentLayers(const YbGrid& grid, const Pos2D& p)
{
  const std::size_t j = grid.paddedIndex(p);
  for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::CCL2, YbGrid::CCL5, YbGrid::CXCL9})
    __builtin_prefetch(grid.molecule(idx).data() + j);
}

// For passes that read nothing around the agent.
inline void nothingNear(const YbGrid&, const Pos2D&) {}

// Calls f on every agent of the list in order; fetches the agent AHEAD
// entries on and calls near(grid, position) for the agent NEAR entries on.
// The list must not change size meanwhile.
template <class List, class F, class Near>
void forEachWithSurroundings(List& list, const YbGrid& grid, F f, Near near)
{
  const std::size_t n = list.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    if (k + AHEAD < n)
      prefetchBytes(list[k + AHEAD], sizeof(*list[k]));
    if (k + NEAR < n)
      near(grid, list[k + NEAR]->getPosition());
    f(list[k]);
  }
}
}  // namespace blockprefetch

#endif
