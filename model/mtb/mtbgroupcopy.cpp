/*
 * Copies a bacteria group into an owned pointer, trying in-place assignment for each count
 * representation in turn and falling back on a clone.
 */
#include "model/mtb/mtbgroupcopy.h"

#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"

#include <memory>
#include <typeinfo>

namespace
{
// Assigns source's content to target when both are exactly a Group.
template <class Group>
bool assignAs(MtbGroup& target, const MtbGroup& source)
{
  // Exact types are compared because a MtbNumberFbaGroup is also a MtbNumberGroup and would
  // otherwise be assigned without its reserve.
  if (typeid(target) != typeid(Group) || typeid(source) != typeid(Group))
    return false;
  static_cast<Group&>(target) = static_cast<const Group&>(source);
  return true;
}
}  // namespace

void MtbGroupCopy::into(MtbGroup*& target, const MtbGroup* source)
{
  if (target && source && (assignAs<MtbNumberGroup>(*target, *source) || assignAs<MtbNumberFbaGroup>(*target, *source)))
    return;
  std::unique_ptr<MtbGroup> copy(source ? source->clone() : nullptr);
  delete target;
  target = copy.release();
}
