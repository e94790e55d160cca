#include "model/grid/ybsimulationgrid.h"

#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbgroupcopy.h"

#include <stdexcept>

YbSimulationGrid::YbSimulationGrid(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents,
                                   bool useFba)
  : _currentGrid(new YbGrid(dim, maxAgents, randomizeGrowthRate, mtbAsAgents, useFba)),
    _nextGrid()
{
  // The pair frees the groups itself, whichever of its grids is current then.
  _currentGrid->releaseMtbGroups();
  try
  {
    _nextGrid.reset(new YbGrid(*_currentGrid));
  }
  catch (...)
  {
    freeShared(*_currentGrid);
    throw;
  }
}

YbSimulationGrid::YbSimulationGrid(const YbSimulationGrid& other)
  : _currentGrid(new YbGrid(*other._currentGrid)),
    _nextGrid(new YbGrid(*other._nextGrid))
{
  YbGrid& current = *_currentGrid;
  YbGrid& next = *_nextGrid;
  std::vector<AntibioticSimulationGrid*>& records = current.getAntibioticSimulationGridList();
  std::vector<AntibioticSimulationGrid*>& nextRecords = next.getAntibioticSimulationGridList();
  const Pos2D dim = current.getRange();

  // Until every entry is the copy's own, the grids still hold the source's
  // pointers: null them first, so that a failure frees only what was made.
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      current.setExtMtb(Pos2D(x, y), nullptr);
  for (AntibioticSimulationGrid*& record : records)
    record = nullptr;

  try
  {
    const YbGrid& source = *other._currentGrid;
    const bool sameSize = next.getRange() == dim;
    for (int x = 0; x < dim.x; ++x)
    {
      for (int y = 0; y < dim.y; ++y)
      {
        const Pos2D p(x, y);
        const MtbGroup* group = source.getExtMtb(p);
        MtbGroup* copy = group ? group->clone() : nullptr;
        current.setExtMtb(p, copy);
        if (sameSize)
          next.setExtMtb(p, copy);
      }
    }

    const std::vector<AntibioticSimulationGrid*>& sourceRecords = source.getAntibioticSimulationGridList();
    for (std::size_t i = 0; i < sourceRecords.size(); ++i)
    {
      // The record's copy constructor also copies its two concentration grids.
      AntibioticSimulationGrid* copy = sourceRecords[i] ? new AntibioticSimulationGrid(*sourceRecords[i]) : nullptr;
      records[i] = copy;
      if (i < nextRecords.size())
        nextRecords[i] = copy;
      else
        nextRecords.push_back(copy);
    }
  }
  catch (...)
  {
    freeShared(current);
    throw;
  }
}

YbSimulationGrid::~YbSimulationGrid()
{
  freeShared(*_currentGrid);
}

void YbSimulationGrid::freeShared(YbGrid& grid)
{
  // By entry, not by compartment: a grid read from a bad file may have a size that does not fit its storage.
  for (MtbGroup*& group : grid.getExtMtbList())
  {
    delete group;
    group = nullptr;
  }
  std::vector<AntibioticSimulationGrid*>& records = grid.getAntibioticSimulationGridList();
  for (AntibioticSimulationGrid* record : records)
    delete record;
  records.clear();
}

void YbSimulationGrid::assign(const YbSimulationGrid& other)
{
  YbGrid& current = *_currentGrid;
  const Pos2D dim = current.getRange();
  if (other.getCurrentGrid().getRange() != dim)
    throw std::runtime_error("YbSimulationGrid::assign, grid size " + other.getCurrentGrid().getRange().toStr() +
                             " differs from " + dim.toStr());

  // This pair's groups and records wait in the scratch lists while the
  // layers are assigned, which fills the scratch storage with the source's
  // pointers instead (no allocation once the lengths are reached). The next
  // grid's layers are not copied: nothing reads them before they are made
  // the current grid's again.
  _scratchGroups.swap(current.getExtMtbList());
  _scratchRecords.swap(current.getAntibioticSimulationGridList());
  try
  {
    current = *other._currentGrid;
  }
  catch (...)
  {
    // Only an allocation failure ends here.
    takeBackShared();
    throw;
  }
  takeBackShared();
  assignGroups(*other._currentGrid);
  assignRecords(*other._currentGrid);
}

// Both grids point at this pair's groups and records again.
void YbSimulationGrid::takeBackShared()
{
  YbGrid& current = *_currentGrid;
  YbGrid& next = *_nextGrid;
  _scratchGroups.swap(current.getExtMtbList());
  _scratchRecords.swap(current.getAntibioticSimulationGridList());
  next.getExtMtbList() = current.getExtMtbList();
  next.getAntibioticSimulationGridList() = current.getAntibioticSimulationGridList();
}

void YbSimulationGrid::assignGroups(const YbGrid& source)
{
  std::vector<MtbGroup*>& groups = _currentGrid->getExtMtbList();
  std::vector<MtbGroup*>& nextGroups = _nextGrid->getExtMtbList();
  const std::vector<MtbGroup*>& from = source.getExtMtbList();
  for (std::size_t i = 0; i < groups.size(); ++i)
  {
    MtbGroupCopy::into(groups[i], from[i]);
    nextGroups[i] = groups[i];
  }
}

void YbSimulationGrid::assignRecords(const YbGrid& source)
{
  std::vector<AntibioticSimulationGrid*>& records = _currentGrid->getAntibioticSimulationGridList();
  std::vector<AntibioticSimulationGrid*>& nextRecords = _nextGrid->getAntibioticSimulationGridList();
  const std::vector<AntibioticSimulationGrid*>& sourceRecords = source.getAntibioticSimulationGridList();
  while (records.size() > sourceRecords.size())
  {
    delete records.back();
    records.pop_back();
    nextRecords.pop_back();
  }
  // Room first, so that a record once made always has its place.
  records.reserve(sourceRecords.size());
  nextRecords.reserve(sourceRecords.size());
  for (std::size_t i = 0; i < sourceRecords.size(); ++i)
  {
    // A record this pair has already is assigned: same sizes, no allocation.
    if (i < records.size() && records[i] && sourceRecords[i])
    {
      *records[i] = *sourceRecords[i];
      continue;
    }
    AntibioticSimulationGrid* copy = sourceRecords[i] ? new AntibioticSimulationGrid(*sourceRecords[i]) : nullptr;
    if (i < records.size())
    {
      delete records[i];
      records[i] = copy;
      nextRecords[i] = copy;
    }
    else
    {
      records.push_back(copy);
      nextRecords.push_back(copy);
    }
  }
}
