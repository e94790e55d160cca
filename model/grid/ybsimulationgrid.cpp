#include "model/grid/ybsimulationgrid.h"

#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"

#include <stdexcept>
#include <typeinfo>

YbSimulationGrid::YbSimulationGrid(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents,
                                   bool useFba)
  : _currentGrid(new YbGrid(dim, maxAgents, randomizeGrowthRate, mtbAsAgents, useFba)), _nextGrid()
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
  : _currentGrid(new YbGrid(*other._currentGrid)), _nextGrid(new YbGrid(*other._nextGrid))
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

namespace
{
// Copies source's content into target when both are exactly the same
// plain-count representation; false (nothing done) otherwise.
template <class Group>
bool assignAs(MtbGroup& target, const MtbGroup& source)
{
  if (typeid(target) != typeid(Group) || typeid(source) != typeid(Group))
    return false;
  static_cast<Group&>(target) = static_cast<const Group&>(source);
  return true;
}
}  // namespace

void YbSimulationGrid::assign(const YbSimulationGrid& other)
{
  YbGrid& current = *_currentGrid;
  YbGrid& next = *_nextGrid;
  const Pos2D dim = current.getRange();

  // Keep this pair's groups and records out of the layer assignment, which
  // would overwrite their pointers with the source's.
  _scratchGroups.resize(current.plainSize());
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
      _scratchGroups[current.plainIndex(Pos2D(x, y))] = current.getExtMtb(Pos2D(x, y));
  std::vector<AntibioticSimulationGrid*> records;
  records.swap(current.getAntibioticSimulationGridList());

  const bool sameSize = other.getCurrentGrid().getRange() == dim;
  try
  {
    if (!sameSize)
      throw std::runtime_error("YbSimulationGrid::assign, grid size " + other.getCurrentGrid().getRange().toStr() +
                               " differs from " + dim.toStr());
    current = *other._currentGrid;
    next = *other._nextGrid;
  }
  catch (...)
  {
    // Only a size mismatch or an allocation failure ends here: put back what
    // this pair owns, in both grids.
    for (int x = 0; x < dim.x; ++x)
    {
      for (int y = 0; y < dim.y; ++y)
      {
        const Pos2D p(x, y);
        current.setExtMtb(p, _scratchGroups[current.plainIndex(p)]);
        next.setExtMtb(p, _scratchGroups[current.plainIndex(p)]);
      }
    }
    current.getAntibioticSimulationGridList() = records;
    next.getAntibioticSimulationGridList() = records;
    throw;
  }
  for (int x = 0; x < dim.x; ++x)
  {
    for (int y = 0; y < dim.y; ++y)
    {
      const Pos2D p(x, y);
      current.setExtMtb(p, _scratchGroups[current.plainIndex(p)]);
      next.setExtMtb(p, _scratchGroups[current.plainIndex(p)]);
    }
  }
  current.getAntibioticSimulationGridList().swap(records);
  next.getAntibioticSimulationGridList() = current.getAntibioticSimulationGridList();

  assignGroups(*other._currentGrid);
  assignRecords(*other._currentGrid);
}

void YbSimulationGrid::assignGroups(const YbGrid& source)
{
  YbGrid& current = *_currentGrid;
  YbGrid& next = *_nextGrid;
  const Pos2D dim = current.getRange();
  for (int x = 0; x < dim.x; ++x)
  {
    for (int y = 0; y < dim.y; ++y)
    {
      const Pos2D p(x, y);
      const MtbGroup* from = source.getExtMtb(p);
      MtbGroup* to = current.getExtMtb(p);
      if (from && to && (assignAs<MtbNumberGroup>(*to, *from) || assignAs<MtbNumberFbaGroup>(*to, *from)))
        continue;
      MtbGroup* copy = from ? from->clone() : nullptr;
      current.setExtMtb(p, copy);
      next.setExtMtb(p, copy);
      delete to;
    }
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
