#ifndef YB_MODEL_ENGINE_PLANNEDUPTAKE_H
#define YB_MODEL_ENGINE_PLANNEDUPTAKE_H

#include <cstddef>
#include <cstdint>
#include <vector>

class Agent;
class YbGrid;

// The coarse TNF and IL-10 uptake of a step's cells, in the order they were
// added, for the steps in which no receptor model runs: nothing inside the
// diffusion sub-steps then changes a cell's compartment or receptor numbers,
// so they are read once (when the cell runsOwnSources) into one contiguous
// list, and each uptake pass reads that list instead of the scattered cells.
// A cell that does not runsOwnSources is called instead, in its place.
// run gives bit for bit what solveDegradation(grid, dt, false, false) of
// each cell in turn gives. Once all cells are added, order() puts the list
// in rounds: the first cell of each compartment in the grid's order, then
// the second of those with two, and so on. A cell's uptake reads and writes
// only its own compartment and each compartment sees its cells in their
// order, so nothing changes but the order the grid is walked in (a list
// with cells that are called is kept as it is, as their calls might reach
// further). The rounds are kept as arrays; a round's cells are in different
// compartments, so the uptakes of up to SEGMENT of its cells at a time are
// worked out together, lane by lane with the same operations (two or eight
// lanes), before any is taken. Holds the cells it calls without owning
// them; the list is valid until the cells move, change or go (the end of the
// step's sub-steps). Allocates only when a step has more cells than any
// before.
class PlannedUptake
{
public:
  static constexpr std::size_t SEGMENT = 64;

  // The widest lanes this processor works the uptakes out in: 8 with
  // AVX-512F, else 2.
  static int widestLanes();
  // lanes: 2, or 8 where widestLanes() allows; others throw.
  explicit PlannedUptake(int lanes = widestLanes());

  void clear();
  void add(Agent* agent, const YbGrid& grid);
  template <class List>
  void addAll(const List& list, const YbGrid& grid)
  {
    for (Agent* a : list)
      add(a, grid);
  }
  void order();
  // Answers whether it can tell that every IL-10 level it left in its
  // cells' compartments is 0 or positive and finite (not when it calls cells).
  bool run(YbGrid& grid, double dt) const;
  std::size_t size() const { return _entries.size(); }

private:
  struct Entry
  {
    Agent* call;    // null when planned
    std::size_t j;  // bordered index of the compartment
    double nTNFR1;
    double nTNFR2;
    double nIL10R;
  };
  void runInPlace(YbGrid& grid, double dt) const;
  bool runRounds(YbGrid& grid, double dt) const;
  void fillRounds();

  std::vector<Entry> _entries;
  std::size_t _bound = 0;              // the grid's bordered size
  std::vector<std::uint32_t> _counts;  // scratch of order()
  std::vector<Entry> _sorted;
  int _lanes;
  // The ordered list as arrays (the receptor numbers with a segment's lanes
  // more, of no receptors), and where each round starts (the last entry:
  // the list's end).
  bool _inRounds = false;
  std::vector<std::size_t> _j;
  std::vector<double> _nTNFR1;
  std::vector<double> _nTNFR2;
  std::vector<double> _nIL10R;
  std::vector<std::size_t> _roundStarts;
};

#endif
