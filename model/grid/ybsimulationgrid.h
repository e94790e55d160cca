#ifndef YB_MODEL_GRID_YBSIMULATIONGRID_H
#define YB_MODEL_GRID_YBSIMULATIONGRID_H

#include "model/core/archivefwd.h"
#include "model/grid/ybgrid.h"

#include <cstddef>
#include <memory>
#include <set>

// The model's two grids: the current one, which agents, sources and
// statistics read and write during a step, and the next one, which a
// diffusion step writes before the two swap roles.
//
// Both grids point to the same bacteria group at every compartment and to
// the same drug records in drug order; the pair owns those objects once and
// frees them with itself. Agents are owned by the simulation's lists.
class YbSimulationGrid
{
public:
  // The current grid as YbGrid(dim, ...), the next grid as its copy.
  YbSimulationGrid(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba);
  // Deep copy: both grids copied, every bacteria group cloned and every drug
  // record copied (with its own concentration grids), each new object stored
  // at the same index of both new grids. The agent slots still point to the
  // source's agents; the owner of the copy re-points them.
  YbSimulationGrid(const YbSimulationGrid& other);
  YbSimulationGrid& operator=(const YbSimulationGrid&) = delete;
  // The same deep copy into this pair, reusing its storage, for an owner
  // that makes its next grid a copy of its current grid before it reads the
  // next grid (the model's step and its saved state do): the current grid's
  // layers are assigned in place; the next grid keeps its layers and plain
  // values as they were. In both grids a bacteria group of the same
  // representation takes the source group's content in place (others are
  // replaced by clones) and a drug record takes the source record's content
  // in place (one missing on either side is copied or freed). The current
  // grid's agent slots then hold the source's pointers, the next grid's its
  // old ones; the owner re-points both. On a failure every group and record
  // is still this pair's own (some already updated) and the error propagates.
  void assign(const YbSimulationGrid& other);
  // Frees every bacteria group and drug record once, then both grids.
  virtual ~YbSimulationGrid();

  YbGrid& getCurrentGrid() { return *_currentGrid; }
  YbGrid& getNextGrid() { return *_nextGrid; }
  const YbGrid& getCurrentGrid() const { return *_currentGrid; }
  const YbGrid& getNextGrid() const { return *_nextGrid; }

  // Exchanges the two roles; the grids' contents do not move.
  void swap() { _currentGrid.swap(_nextGrid); }
  // Exchanges both grids (and what they own) with other's; nothing is copied.
  void exchange(YbSimulationGrid& other)
  {
    _currentGrid.swap(other._currentGrid);
    _nextGrid.swap(other._nextGrid);
  }

  // Loading: frees the records of named that neither grid lists, which
  // nothing else owns, and empties named. Returns how many it freed.
  std::size_t freeUnlistedDrugRecords(std::set<AntibioticSimulationGrid*>& named) const;

private:
  // Frees what the grids share; used by the destructor and by a failed copy.
  static void freeShared(YbGrid& grid);
  // Puts this pair's groups and records, kept in the scratch lists during
  // an assign, back into both grids.
  void takeBackShared();
  // Assigns each compartment's group of the source into this pair's group.
  void assignGroups(const YbGrid& source);
  // Makes this pair's drug records copies of the source's, in place where
  // both have a record at the index.
  void assignRecords(const YbGrid& source);

  // The groups and records kept across an assign (not saved, not copied).
  std::vector<MtbGroup*> _scratchGroups;
  std::vector<AntibioticSimulationGrid*> _scratchRecords;

  std::unique_ptr<YbGrid> _currentGrid;
  std::unique_ptr<YbGrid> _nextGrid;

  // Loading: frees every bacteria group and drug record either grid holds
  // (each once) and empties their entries.
  void releaseShared();
  // After loading: both grids fit their sizes (YbGrid::checkSavedState), have
  // the same size and hold the same groups and records at every index;
  // throws InvalidSavedState otherwise.
  void checkSavedState() const;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  // After a load has read and checked both grids (its state wing): a legacy
  // state keeps no group locations, so every compartment's group takes the
  // one a new grid gives it.
  void completeOwnLoad();
};

#endif
