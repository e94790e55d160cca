#include "model/grid/ybsimulationgrid.h"

#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"

YbSimulationGrid::YbSimulationGrid(const Pos2D& dim, int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents,
                                   bool useFba)
  : _currentGrid(new YbGrid(dim, maxAgents, randomizeGrowthRate, mtbAsAgents, useFba)), _nextGrid()
{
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
  const Pos2D dim = grid.getRange();
  for (int x = 0; x < dim.x; ++x)
  {
    for (int y = 0; y < dim.y; ++y)
    {
      const Pos2D p(x, y);
      delete grid.getExtMtb(p);
      grid.setExtMtb(p, nullptr);
    }
  }
  std::vector<AntibioticSimulationGrid*>& records = grid.getAntibioticSimulationGridList();
  for (AntibioticSimulationGrid* record : records)
    delete record;
  records.clear();
}
