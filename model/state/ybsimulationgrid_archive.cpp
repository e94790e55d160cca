#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/state/archive.h"

#include <algorithm>
#include <string>

template <class Archive>
void YbSimulationGrid::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  if constexpr (!Archive::is_loading::value)
  {
    ar& make_nvp("CurrentGrid", *_currentGrid);
    ar& make_nvp("NextGrid", *_nextGrid);
    return;
  }
  else
  {
    // The archive stores new pointers over the old ones without freeing them.
    releaseShared();
    try
    {
      ar& make_nvp("CurrentGrid", *_currentGrid);
      ar& make_nvp("NextGrid", *_nextGrid);
      checkSavedState();
      completeOwnLoad();
    }
    catch (...)
    {
      // The records entries have named are told from the listed ones while
      // the lists still hold them. Part-read grids may hold objects only one
      // of them refers to.
      freeUnlistedDrugRecords(ar.drugRecords());
      releaseShared();
      throw;
    }
  }
}

YB_INSTANTIATE_ARCHIVES(YbSimulationGrid)

namespace
{
template <class T>
void freeOnce(std::vector<T*>& all)
{
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  for (T* object : all)
    delete object;
}

void collect(YbGrid& grid, std::vector<MtbGroup*>& groups, std::vector<AntibioticSimulationGrid*>& records)
{
  // Entries, not compartments: a part-read grid's size may not fit its storage.
  for (MtbGroup*& group : grid.getExtMtbList())
  {
    groups.push_back(group);
    group = nullptr;
  }
  std::vector<AntibioticSimulationGrid*>& list = grid.getAntibioticSimulationGridList();
  records.insert(records.end(), list.begin(), list.end());
  list.clear();
}
}  // namespace

void YbSimulationGrid::releaseShared()
{
  std::vector<MtbGroup*> groups;
  std::vector<AntibioticSimulationGrid*> records;
  collect(*_currentGrid, groups, records);
  collect(*_nextGrid, groups, records);
  freeOnce(groups);
  freeOnce(records);
}

std::size_t YbSimulationGrid::freeUnlistedDrugRecords(std::set<AntibioticSimulationGrid*>& named) const
{
  std::size_t freed = 0;
  for (AntibioticSimulationGrid* record : named)
  {
    const auto& current = _currentGrid->getAntibioticSimulationGridList();
    const auto& next = _nextGrid->getAntibioticSimulationGridList();
    if (std::find(current.begin(), current.end(), record) == current.end() &&
        std::find(next.begin(), next.end(), record) == next.end())
    {
      delete record;
      ++freed;
    }
  }
  named.clear();
  return freed;
}

void YbSimulationGrid::checkSavedState() const
{
  const YbGrid& current = *_currentGrid;
  const YbGrid& next = *_nextGrid;
  current.checkSavedState("CurrentGrid");
  next.checkSavedState("NextGrid");
  if (next.getRange() != current.getRange() || next.getMaxAgents() != current.getMaxAgents())
    throw InvalidSavedState("NextGrid size " + next.getRange().toStr() + " x " + std::to_string(next.getMaxAgents()) +
                            " differs from CurrentGrid size " + current.getRange().toStr() + " x " +
                            std::to_string(current.getMaxAgents()));
  // The writer makes the next grid a copy of the current one, so both refer
  // to the same objects; the pair owns them once on that assumption.
  const std::vector<MtbGroup*>& groups = current.getExtMtbList();
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (next.getExtMtbList()[i] != groups[i])
      throw InvalidSavedState("NextGrid _extMtb entry " + std::to_string(i) + " is not CurrentGrid's");
  const std::vector<AntibioticSimulationGrid*>& records = current.getAntibioticSimulationGridList();
  statecheck::requireCount("NextGrid _antibioticSimulationGridList", next.getAntibioticSimulationGridList().size(),
                           records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    if (next.getAntibioticSimulationGridList()[i] != records[i])
      throw InvalidSavedState("NextGrid _antibioticSimulationGridList entry " + std::to_string(i) +
                              " is not CurrentGrid's");
}
