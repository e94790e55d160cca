/*
 * Assigns and frees lists of bacteria group pointers, reducing the entries to distinct pointers
 * first because several compartments may share one group.
 */
#include "model/grid/extmtbgroups.h"

#include "model/mtb/mtbgroup.h"

#include <algorithm>
#include <iterator>

namespace
{
// The groups the entries hold, each once, in address order.
std::vector<MtbGroup*> distinct(std::vector<MtbGroup*> groups)
{
  groups.erase(std::remove(groups.begin(), groups.end(), nullptr), groups.end());
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}
}  // namespace

ExtMtbGroups& ExtMtbGroups::operator=(const ExtMtbGroups& other)
{
  if (this == &other)
    return *this;
  if (!_owner)
  {
    _groups = other._groups;
    return *this;
  }
  // Both sets are taken before _groups is overwritten. An owner of A, B and C assigned A and B
  // frees C and stays owner; assigned A and D, it frees B and C and no longer owns A.
  const std::vector<MtbGroup*> own = distinct(_groups);
  const std::vector<MtbGroup*> theirs = distinct(other._groups);
  std::vector<MtbGroup*> dropped;
  std::set_difference(own.begin(), own.end(), theirs.begin(), theirs.end(), std::back_inserter(dropped));
  _groups = other._groups;
  _owner = std::includes(own.begin(), own.end(), theirs.begin(), theirs.end());
  for (MtbGroup* group : dropped)
    delete group;
  return *this;
}

void ExtMtbGroups::freeOwn()
{
  if (!_owner)
    return;
  for (MtbGroup* group : distinct(_groups))
    delete group;
  // A later call, or the destructor, then meets only nulls and deletes nothing twice.
  std::fill(_groups.begin(), _groups.end(), nullptr);
}
