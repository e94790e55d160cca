/*
 * Covers the parts of the bacteria groups that need no grid: copying nutrients, the growth rate
 * histogram with its limited warnings, and what constructing a group sets and draws. The histogram
 * tests capture stderr and compare it exactly, and they rely on the shared warning count that the
 * fixture restores. The creation test runs a second generator beside g_Rand to see which
 * constructors use random numbers.
 */
#include "model/mtb/mtbgroup.h"

#include "model/core/rand.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/mtb/nutrients.h"
#include "model/params/zereparam.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace
{
// The warning count, g_Rand and the parameters are the base's to restore.
class MtbGroupTest : public ModelTest
{
};
}  // namespace

TEST(NutrientsTest, DefaultAndClone)
{
  const Nutrients empty;
  EXPECT_EQ(empty._O2, 0.0);
  EXPECT_EQ(empty._glucose, 0.0);
  EXPECT_EQ(empty._tag, 0.0);

  Nutrients n(1.0, 2.0, 3.0);
  std::unique_ptr<Nutrients> c(n.clone());
  // Changed after cloning, so the 2.0 expected below shows that the clone has its own amounts.
  n._glucose = 7.0;
  EXPECT_EQ(c->_O2, 1.0);
  EXPECT_EQ(c->_glucose, 2.0);
  EXPECT_EQ(c->_tag, 3.0);
}

TEST_F(MtbGroupTest, HistogramWarningsAreLimited)
{
  const std::string line = "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = 0.5 higher than ext growth "
                           "rate max = 0.3, idx: 12\n";
  testing::internal::CaptureStderr();
  // The first ten calls print the plain line only. The notice that the limit is reached comes with
  // the eleventh.
  for (int call = 1; call <= 10; ++call)
    MtbGroup::growthRateHistogramWarning("MtbNumberGroup::updateMtbStats", 0.5, "ext", 0.3, 12);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            [&]
            {
    std::string ten;
    for (int k = 0; k < 10; ++k)
      ten += line;
    return ten;
  }());

  testing::internal::CaptureStderr();
  MtbGroup::growthRateHistogramWarning("MtbNumberGroup::updateMtbStats", 0.5, "ext", 0.3, 12);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            line + "The maximum number of warnings for growth rate distribution(10) has been reached. No further "
                   "warnings will be displayed\n");
  EXPECT_EQ(MtbGroup::warningCount, 11);

  // From the twelfth call on nothing is printed and the count stays at 11, so it does not tell how
  // many warnings were held back.
  testing::internal::CaptureStderr();
  MtbGroup::growthRateHistogramWarning("MtbNumberGroup::updateMtbStats", 0.5, "ext", 0.3, 12);
  MtbGroup::growthRateHistogramWarning("MtbNumberGroup::updateMtbStats", 0.5, "ext", 0.3, 12);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(MtbGroup::warningCount, 11);
}

TEST_F(MtbGroupTest, HistogramBins)
{
  struct Case
  {
    double rate;
    int bins;
    int index;
    const char* warning;
  };
  // Range [0, 1) in 10 bins: 0.1 per bin.
  const Case cases[] = {
      {0.55, 10, 5, ""},
      {0.0, 10, 0, ""},
      {0.999, 10, 9, ""},
      {-0.05, 10, 0, ""},  // less than one bin below the minimum
      {-0.15, 10, 0, "w, Warning: mtb growth rate  = -0.15 higher than s growth rate max = 1, idx: -1\n"},
      {1.0, 10, 9, "w, Warning: mtb growth rate  = 1 higher than s growth rate max = 1, idx: 10\n"},
      {1e300, 10, 9, "w, Warning: mtb growth rate  = 1e+300 higher than s growth rate max = 1, idx: 2147483647\n"},
      {0.5, 0, -1, ""},  // no bins: nothing recorded
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.rate);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MtbGroup::growthRateHistogramIndex("w", c.rate, "s", 0.0, 1.0, c.bins), c.index);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
  }
}

TEST_F(MtbGroupTest, NumberGroupsAtCreation)
{
  g_Rand.setSeed(9);
  // A copy of the generator's state. It stays equal to g_Rand only as long as both make the same
  // draws.
  Rand expected = g_Rand;
  const MtbNumberGroup fixed(4, false, 0.1, 0.3, 0.2, MTB_EXTRACELLULAR);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(fixed.getCount(MtbStateDef::MTB_ACTIVE), 4.0);
  EXPECT_EQ(fixed.getCount(MtbStateDef::MTB_DEAD), 0.0);
  EXPECT_EQ(fixed.getGroupType(), MtbGroup::MTB_NUMBERS);

  // A random growth rate takes one real draw, also for an empty group.
  const MtbNumberGroup drawn(0, true, 0.1, 0.3, 0.2, MTB_INTRACELLULAR);
  // Repeats the draw expected of the constructor, with the same bounds, to bring the copy level
  // again.
  expected.getReal(0.1, 0.3);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(drawn.getLocation(), MTB_INTRACELLULAR);

  // Must be set before the group is built, as the starting reserve comes from it: 3 bacteria x 0.5
  // = 1.5.
  params().Mtb_Agents_initialReserve = 0.5;
  const MtbNumberFbaGroup fba(3, MTB_EXTRACELLULAR_NONREP);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(fba.getReserve(), 1.5);
  std::unique_ptr<MtbGroup> copy(fba.clone());
  EXPECT_EQ(copy->getCount(MtbStateDef::MTB_ACTIVE), 3.0);
  EXPECT_EQ(copy->getLocation(), MTB_EXTRACELLULAR_NONREP);
  // getReserve is not reached through the base pointer, and the cast relies on clone having made a
  // group of the same type.
  EXPECT_EQ(static_cast<MtbNumberFbaGroup*>(copy.get())->getReserve(), 1.5);
}
