#ifndef YB_MODEL_MTB_MTBGROUPCOPY_H
#define YB_MODEL_MTB_MTBGROUPCOPY_H

class MtbGroup;

// Copying a bacteria group into one that already exists, so that copying a
// model again and again (the display copy) reuses its groups instead of
// freeing and allocating them.
class MtbGroupCopy
{
public:
  // Makes target hold a copy of source (null for null). When both are
  // exactly the same plain-count representation (counts, or counts with a
  // reserve) the content is assigned in place and target keeps its address;
  // otherwise target becomes a clone of source and the group it held is
  // freed. If the clone fails, target is unchanged and the error propagates.
  static void into(MtbGroup*& target, const MtbGroup* source);
};

#endif
