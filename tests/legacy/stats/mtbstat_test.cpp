/*
 * Checks how an MtbStat derives its sample counts and growth rate bounds from the two bacteria
 * flags, and how it refuses bad counts. Valid arguments are built directly and compared member by
 * member. Bad ones go through build, which returns both the error text and what was printed to
 * stderr. The last test removes the parameter set to show which check comes first.
 */
#include "legacy/stats/mtbstat.h"
#include "model/params/zereparam.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class MtbStatTest : public ModelTest
{
protected:
  MtbStatTest()
  {
    // The internal range 0.1 to 0.5 encloses the external range 0.2 to 0.4, so both expected total
    // bounds come from the internal one.
    Params& p = *ZereParam::getInstance();
    p.Mtb_Numbers_growthRateIntMtbMin = 0.1;
    p.Mtb_Numbers_growthRateIntMtbMax = 0.5;
    p.Mtb_Numbers_growthRateExtMtbMin = 0.2;
    p.Mtb_Numbers_growthRateExtMtbMax = 0.4;
  }
};

struct Built
{
  std::string error;
  std::string messages;
};

// Constructs a temporary MtbStat while stderr is captured. The capture has to be ended on each
// call, since gtest allows only one at a time.
Built build(unsigned g, bool fba, bool agents, unsigned b, unsigned r)
{
  testing::internal::CaptureStderr();
  const std::string error = errorOf([&] { MtbStat(g, fba, agents, b, r); });
  return {error, testing::internal::GetCapturedStderr()};
}
}  // namespace

TEST_F(MtbStatTest, CountsAndBoundsFollowTheBacteriaForm)
{
  struct Case
  {
    unsigned g;
    bool fba, agents;
    unsigned b, r;
    int expB, expR;
    double minExt, maxExt, minInt, maxInt, minTot, maxTot;
  };
  // With both flags false the sample counts passed are dropped to 0 and the bounds come from the
  // parameters. With either flag set, each range is 0 to 0.007 whatever the parameters say.
  const Case cases[] = {
      {10, false, false, 10, 10, 0, 0, 0.2, 0.4, 0.1, 0.5, 0.1, 0.5},
      {10, false, false, 0, 0, 0, 0, 0.2, 0.4, 0.1, 0.5, 0.1, 0.5},
      {10, true, false, 5, 7, 0, 7, 0.0, 0.007, 0.0, 0.007, 0.0, 0.007},
      {20, false, true, 5, 7, 5, 7, 0.0, 0.007, 0.0, 0.007, 0.0, 0.007},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.g << ", " << c.fba << ", " << c.agents << ", " << c.b << ", " << c.r);
    const MtbStat s(c.g, c.fba, c.agents, c.b, c.r);
    EXPECT_EQ(s.growthRateSamples, static_cast<int>(c.g));
    EXPECT_EQ(s.biomassSamples, c.expB);
    EXPECT_EQ(s.reserveSamples, c.expR);
    EXPECT_EQ(s.minExtGrowthRate, c.minExt);
    EXPECT_EQ(s.maxExtGrowthRate, c.maxExt);
    EXPECT_EQ(s.minIntGrowthRate, c.minInt);
    EXPECT_EQ(s.maxIntGrowthRate, c.maxInt);
    EXPECT_EQ(s.minTotGrowthRate, c.minTot);
    EXPECT_EQ(s.maxTotGrowthRate, c.maxTot);
  }
}

TEST_F(MtbStatTest, TheFirstBadCountIsReportedAndFails)
{
  struct Case
  {
    unsigned g;
    bool fba, agents;
    unsigned b, r;
    const char* message;
  };
  // Only counts in use are checked: the first case has a biomass count of 0 too, but under FBA
  // just the reserve count is reported. The largest 32-bit unsigned value appears as -1 because
  // the count is treated as a signed int.
  const Case cases[] = {
      {10, true, false, 0, 0, "reserve samples of 0"},
      {10, false, true, 0, 7, "biomass samples of 0"},
      {0, true, true, 5, 7, "random growth samples of 0"},
      {10, false, true, 4294967295u, 7, "biomass samples of -1"},
      {4294967295u, false, false, 10, 10, "random growth samples of -1"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.message);
    const Built built = build(c.g, c.fba, c.agents, c.b, c.r);
    EXPECT_EQ(built.error, "Fatal error");
    // Compares the complete output, so a second message or a missing line break fails as well.
    EXPECT_EQ(built.messages,
              std::string("\n*** ERROR: invalid mtb number of ") + c.message + ", it should be >= 1.\n\n");
  }
}

// The growth count is checked before any parameter is read: without a
// parameter set the read would throw a different error.
TEST(MtbStatOrder, TheGrowthCountFailsBeforeAnyParameterIsRead)
{
  Params* const live = ZereParam::_pInstance;
  ZereParam::_pInstance = nullptr;
  const Built built = build(0, true, true, 5, 7);
  // Put back before the checks, so that code running after this line finds the parameter set
  // again.
  ZereParam::_pInstance = live;
  EXPECT_EQ(built.error, "Fatal error");
  EXPECT_EQ(built.messages, "\n*** ERROR: invalid mtb number of random growth samples of 0, it should be >= 1.\n\n");
}
