#ifndef YB_MODEL_GRID_EXTMTBGROUPS_H
#define YB_MODEL_GRID_EXTMTBGROUPS_H

#include <cstddef>
#include <vector>

class MtbGroup;

// The extracellular bacteria group of each compartment, in plain-index order,
// and whether they are this list's own. Only a list made as an owner owns its
// groups; it frees each once (compartments may share one), whichever groups
// its entries hold by then. A copy shares the source's groups and owns none.
// An assignment frees the groups of an owner that the source does not hold
// too; the owner keeps the rest when the source holds only groups of its own
// (a copy of it assigned back), else it owns none from then on.
class ExtMtbGroups
{
public:
  ExtMtbGroups(std::size_t size, bool owner) : _groups(size, nullptr), _owner(owner) {}
  ExtMtbGroups(const ExtMtbGroups& other) : _groups(other._groups), _owner(false) {}
  ExtMtbGroups& operator=(const ExtMtbGroups& other);
  ~ExtMtbGroups() { freeOwn(); }

  std::vector<MtbGroup*>& entries() { return _groups; }
  const std::vector<MtbGroup*>& entries() const { return _groups; }
  MtbGroup*& operator[](std::size_t i) { return _groups[i]; }
  MtbGroup* operator[](std::size_t i) const { return _groups[i]; }
  std::size_t size() const { return _groups.size(); }

  bool owner() const { return _owner; }
  // Someone else frees the groups from now on.
  void release() { _owner = false; }
  // An owner frees its groups and empties every entry, owning what is stored
  // there next (a load's groups); other lists are left as they are.
  void freeOwn();

private:
  std::vector<MtbGroup*> _groups;
  bool _owner;
};

#endif
