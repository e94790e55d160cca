#ifndef YB_TESTS_MODEL_STATE_MTBARCHIVETESTSUPPORT_H
#define YB_TESTS_MODEL_STATE_MTBARCHIVETESTSUPPORT_H

// Bacteria and their groups through the archives, as the model saves them.

#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentfbagroup.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mtbarchivetest
{
// The group classes in the order the model registers them.
template <class Archive>
inline void registerGroups(Archive& ar)
{
  ar.template register_type<MtbNumberGroup>();
  ar.template register_type<MtbAgentGroup>();
  ar.template register_type<MtbNumberFbaGroup>();
  ar.template register_type<MtbAgentFbaGroup>();
}

inline std::string saveGroup(const MtbGroup* group)
{
  return archivetest::saveText("group", group, registerGroups<yb_archive::OArchive>);
}

inline std::unique_ptr<MtbGroup> loadGroup(const std::string& text)
{
  MtbGroup* group = nullptr;
  try
  {
    archivetest::loadText(text, "group", group, registerGroups<yb_archive::IArchive>);
  }
  catch (...)
  {
    // A refused read destroys what it made and leaves the pointer as it was.
    EXPECT_EQ(group, nullptr);
    throw;
  }
  return std::unique_ptr<MtbGroup>(group);
}

inline Mtb* bacterium(double growthRate, int decayClock)
{
  Mtb* m = new Mtb();
  m->setState(MtbStateDef::MTB_ACTIVE);
  m->setStoredGrowthRate(growthRate);
  m->setDecayClock(decayClock);
  m->setMtbTracking(true);
  return m;
}
}  // namespace mtbarchivetest

class MtbArchiveTest : public ModelTest
{
};

#endif
