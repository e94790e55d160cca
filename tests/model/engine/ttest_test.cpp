/*
 * Drives the outcome tests that compare a window of samples with the window before it and write a
 * verdict into one status slot of a Stats record. A test sets the record's values, calls update
 * with rising step numbers, and reads the status; RecordingTest also keeps the t value, p value
 * and degrees of freedom of the last evaluation. When a test falls due, the current window
 * normally becomes the previous one, so the order and number of updates decide which samples are
 * compared.
 */
#include "model/engine/areatest.h"
#include "model/engine/mtbtest.h"
#include "model/stats/stats.h"
#include "model/stats/ybstatus.h"
#include "tests/model/stats/statstestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class TTestTest : public statstest::StatsParamsTest
{
protected:
  // The base SetUp goes first because building the record depends on the parameters it sets. One
  // external bacterium keeps the area tests from ending in clearance, and slot 0 starts at YB_NONE
  // so that a verdict written there shows.
  void SetUp() override
  {
    statstest::StatsParamsTest::SetUp();
    stats = std::make_unique<Stats>(editionbuild::stats(10, false, false, 10, 10));
    stats->setTotExtMtb(1.0);
    stats->setStatus(0, YB_NONE);
  }

  // Steps first, first + 1, ... with the given AreaTNF values.
  void runArea(TTest& test, int first, const std::vector<int>& areas)
  {
    int time = first;
    for (int a : areas)
    {
      stats->setAreaTNF(a);
      test.update(time++, 0, *stats);
    }
  }

  std::unique_ptr<Stats> stats;
};

// Records what the last evaluation saw.
template <class Base>
class RecordingTest : public Base
{
public:
  using Base::Base;
  // The statistics are read before the base class gives its verdict, while both windows still hold
  // the samples being compared.
  void evaluate(int index, Stats& s, double dof) override
  {
    ++evaluations;
    t = this->tStat();
    p = this->oneSidedLess(dof);
    df = dof;
    Base::evaluate(index, s, dof);
  }
  // Writable access to the windows lets a test fill them directly, without steps or verdicts.
  OnlineStat& prev() { return this->_prev; }
  OnlineStat& cur() { return this->_cur; }

  int evaluations = 0;
  double t = 0, p = 0, df = 0;
};

TEST(OnlineStatTest, WelfordWindow)
{
  OnlineStat s;
  // The squared deviations from 2.5 are 2.25, 0.25, 0.25 and 2.25, summing to 5. The variance
  // divides by n - 1 = 3, the squared standard error by a further n = 4.
  for (double x : {1.0, 2.0, 3.0, 4.0})
    s.update(x);
  EXPECT_EQ(s.getN(), 4);
  EXPECT_EQ(s.getMean(), 2.5);
  EXPECT_EQ(s.getM2(), 5.0);
  EXPECT_DOUBLE_EQ(s.variance(), 5.0 / 3.0);
  EXPECT_DOUBLE_EQ(s.squaredStandardError(), 5.0 / 3.0 / 4.0);
  s.reset();
  EXPECT_EQ(s.getN(), 0);
  EXPECT_EQ(s.getMean(), 0.0);
  EXPECT_EQ(s.getM2(), 0.0);
}

TEST_F(TTestTest, AreaTestComparesConsecutiveWindows)
{
  RecordingTest<AreaTest> test(0.05, 4, 1);
  runArea(test, 1, {1, 2, 3});
  EXPECT_EQ(stats->getStatus(0), YB_NONE);
  runArea(test, 4, {4});
  EXPECT_EQ(test.evaluations, 1);
  // The first window has no predecessor, yet it is evaluated: t is 0, p is 0.5, and the verdict is
  // containment.
  EXPECT_EQ(test.t, 0.0);
  EXPECT_EQ(test.p, 0.5);
  EXPECT_EQ(stats->getStatus(0), YB_CONTAINMENT);
  EXPECT_EQ(test.cur().getN(), 0) << "the current window became the previous one";
  EXPECT_EQ(test.prev().getN(), 4);
  runArea(test, 5, {10, 11, 12, 13});
  EXPECT_EQ(test.evaluations, 2);
  // The means are 2.5 and 11.5, the squared standard errors 5/12 each: t = -9 / sqrt(5/6). A
  // larger current window gives a negative t.
  EXPECT_EQ(test.t, -9.859006035092989);
  // With equal variances and four samples each, 8 comes from dividing by n + 1 and subtracting 2,
  // that is 10 - 2; dividing by n - 1 would give 6.
  EXPECT_NEAR(test.df, 8.0, 1e-9);
  EXPECT_EQ(stats->getStatus(0), YB_DISSEMINATION);
  // Nothing here wrote slot 1, so containment is the value it had in the fresh record.
  EXPECT_EQ(stats->getStatus(1), YB_CONTAINMENT) << "only its own slot";
}

TEST_F(TTestTest, SamplesAndTestsOnlyAtTheirPeriods)
{
  RecordingTest<AreaTest> test(0.05, 144, 1);
  std::vector<int> areas;
  for (int step = 1; step <= 143; ++step)
    areas.push_back(step % 5);
  runArea(test, 1, areas);
  EXPECT_EQ(test.evaluations, 0);
  EXPECT_EQ(stats->getStatus(0), YB_NONE);
  runArea(test, 144, {144 % 5});
  EXPECT_EQ(test.evaluations, 1);
  EXPECT_EQ(test.t, 0.0);
  EXPECT_EQ(test.p, 0.5);
  EXPECT_EQ(stats->getStatus(0), YB_CONTAINMENT);

  // Step 6 would be both the next sample and the first test, so stopping at 5 leaves the window
  // unrolled.
  RecordingTest<AreaTest> sparse(0.05, 6, 3);
  runArea(sparse, 1, {1, 2, 3, 4, 5});
  EXPECT_EQ(sparse.cur().getN(), 1) << "only step 3 is sampled";
  EXPECT_EQ(sparse.cur().getMean(), 3.0);
}

TEST_F(TTestTest, NoBacteriaAtADueTestIsClearance)
{
  RecordingTest<AreaTest> test(0.05, 4, 1);
  stats->setTotExtMtb(0.0);
  stats->setTotIntMtb(0.0);
  runArea(test, 1, {1, 2, 3, 4});
  EXPECT_EQ(stats->getStatus(0), YB_CLEARANCE);
  EXPECT_EQ(test.evaluations, 0);
  EXPECT_EQ(test.cur().getN(), 4) << "the current window stays";
  // Clearance did not roll the window, so step 5 adds a fifth sample to the same four.
  runArea(test, 5, {5});
  EXPECT_EQ(test.cur().getN(), 5);
}

TEST_F(TTestTest, BacteriaTestVerdicts)
{
  struct Case
  {
    std::vector<double> second;  // totals of steps 5 to 8
    double ext, in;              // at step 8, summing to second.back()
    YbStatus expected;
  };
  const std::vector<Case> cases = {
      {{10, 11, 12, 13}, 12, 1, YB_DISSEMINATION},
      {{10, 11, 12, 13}, 1, 12, YB_DISSEMINATION_UNCERTAIN},
      {{1, 2, 3, 4}, 1, 3, YB_CONTAINMENT},
      {{1, 2, 3, 4}, 3, 1, YB_CONTAINMENT_UNCERTAIN},
  };
  for (const Case& c : cases)
  {
    // A new test for each case starts with empty windows; the record is shared, so the verdict of
    // step 8 must overwrite the one left there.
    MtbTest test(0.05, 4, 1);
    int time = 1;
    for (double total : {1.0, 2.0, 3.0, 4.0})
    {
      stats->setTotExtMtb(total);
      // The case before left its internal count in the record, which would otherwise be added to
      // these totals.
      stats->setTotIntMtb(0.0);
      test.update(time++, 1, *stats);
    }
    for (std::size_t i = 0; i < c.second.size(); ++i)
    {
      const bool last = i + 1 == c.second.size();
      // The split matters at the last step, where the verdict is formed. A rise with more bacteria
      // outside (12 to 1) is plain dissemination; the same rise with more inside is uncertain. For
      // a steady total it is the other way round.
      stats->setTotExtMtb(last ? c.ext : c.second[i]);
      stats->setTotIntMtb(last ? c.in : 0.0);
      test.update(time++, 1, *stats);
    }
    EXPECT_EQ(stats->getStatus(1), c.expected) << c.ext << " ext, " << c.in << " int";
  }
}

TEST_F(TTestTest, DegreesOfFreedomHaveAFloor)
{
  RecordingTest<AreaTest> test(0.05, 4, 1);
  for (double x : {2.0, 2.0, 2.0})
  {
    // The windows become 2, 2, 2 and 3, 3, 3: both variances are 0, so a ratio of them would be 0
    // over 0. The 10 added later gives one window a spread and lifts the result off the floor.
    test.prev().update(x);
    test.cur().update(x + 1);
  }
  EXPECT_EQ(test.degreesOfFreedom(), 2.220446049250313e-15);
  test.cur().update(10.0);
  EXPECT_GT(test.degreesOfFreedom(), 2.220446049250313e-15);
}

TEST_F(TTestTest, PValues)
{
  RecordingTest<AreaTest> test(0.05, 4, 1);
  for (double x : {1.0, 2.0, 3.0, 4.0})
    test.prev().update(x);
  for (double x : {2.0, 3.0, 4.0, 5.0})
    test.cur().update(x);
  const double dof = test.degreesOfFreedom();
  EXPECT_LT(test.tStat(), 0.0);
  EXPECT_NEAR(test.oneSidedLess(dof) + test.oneSidedMore(dof), 1.0, 1e-15);
  // The mean rises from 2.5 to 3.5, so t is negative and the lower tail is the smaller one, which
  // the two-sided value doubles.
  EXPECT_NEAR(test.twoSided(dof), 2 * test.oneSidedLess(dof), 1e-15);
}

TEST_F(TTestTest, PerformNeedsTwoSamples)
{
  // A period of 1000 keeps update from testing by itself, so each evaluation here comes from
  // perform.
  RecordingTest<AreaTest> test(0.05, 1000, 1);
  runArea(test, 1, {5});
  test.perform(0, *stats);
  EXPECT_EQ(test.evaluations, 0);
  EXPECT_EQ(test.cur().getN(), 1);
  EXPECT_EQ(test.prev().getN(), 0);
  EXPECT_EQ(stats->getStatus(0), YB_NONE);
  runArea(test, 2, {7});
  test.perform(0, *stats);
  EXPECT_EQ(test.evaluations, 1);
  EXPECT_EQ(stats->getStatus(0), YB_CONTAINMENT);
  EXPECT_EQ(test.cur().getN(), 0);
}

// A constant first window (no TNF area during the first day) rolls the
// windows, so that the next windows are still tested.
TEST_F(TTestTest, ConstantPreviousWindowDoesNotSilenceTheTest)
{
  RecordingTest<AreaTest> test(0.05, 144, 1);
  runArea(test, 1, std::vector<int>(144, 0));
  EXPECT_EQ(stats->getStatus(0), YB_NONE);
  EXPECT_EQ(test.cur().getN(), 0);
  std::vector<int> day2, day3;
  for (int i = 0; i < 144; ++i)
  {
    day2.push_back(i % 3);
    day3.push_back(100 + i % 3);
  }
  runArea(test, 145, day2);
  EXPECT_EQ(stats->getStatus(0), YB_NONE) << "the constant window is still the previous one";
  EXPECT_EQ(test.evaluations, 0);
  // The second day became the previous window without a verdict. Now means of 1 and 101 are
  // compared, both windows having a spread.
  runArea(test, 289, day3);
  EXPECT_EQ(test.evaluations, 1);
  EXPECT_EQ(stats->getStatus(0), YB_DISSEMINATION);
}

TEST_F(TTestTest, PeriodsBelowOneAreRefused)
{
  EXPECT_EQ(errorOf([] { AreaTest(0.05, 0, 1); }), "TTest: invalid test period of 0, it should be >= 1");
  EXPECT_EQ(errorOf([] { MtbTest(0.05, 4, -2); }), "TTest: invalid sample period of -2, it should be >= 1");
  AreaTest test(0.05, 4, 2);
  EXPECT_EQ(errorOf([&] { test.setTestPeriod(0); }), "TTest: invalid test period of 0, it should be >= 1");
  EXPECT_EQ(errorOf([&] { test.setSamplePeriod(0); }), "TTest: invalid sample period of 0, it should be >= 1");
  // A refused setter must leave the earlier periods in place.
  EXPECT_EQ(test.getTestPeriod(), 4);
  EXPECT_EQ(test.getSamplePeriod(), 2);
}

TEST_F(TTestTest, ClonesCopyWindowsAndSettings)
{
  RecordingTest<AreaTest> area(0.01, 6, 2);
  // With a sample period of 2, steps 2 and 4 are taken, hence two samples with mean 3. The test at
  // step 6 is not reached, so the window is still filled.
  runArea(area, 1, {1, 2, 3, 4, 5});
  std::unique_ptr<TTest> copy(area.clone());
  EXPECT_NE(dynamic_cast<AreaTest*>(copy.get()), nullptr);
  EXPECT_EQ(copy->getMethod(), OUTCOME_AREA);
  EXPECT_EQ(copy->getName(), "OUTCOME_AREA");
  EXPECT_EQ(copy->getAlpha(), 0.01);
  EXPECT_EQ(copy->getTestPeriod(), 6);
  EXPECT_EQ(copy->getSamplePeriod(), 2);
  EXPECT_EQ(copy->getCur().getN(), 2);
  EXPECT_EQ(copy->getCur().getMean(), 3.0);
  // The temporary is gone after this statement, so the clone must stand on its own.
  std::unique_ptr<TTest> mtb(MtbTest(0.05, 4, 1).clone());
  EXPECT_EQ(mtb->getMethod(), OUTCOME_MTB);
  EXPECT_EQ(mtb->getName(), "OUTCOME_MTB");
}

TEST(YbStatusTest, Texts)
{
  const std::vector<std::string> texts = {"Containment",    "Containment?", "Clearance", "Dissemination",
                                          "Dissemination?", "Unknown",      "None"};
  for (int s = YB_CONTAINMENT; s <= YB_NONE; ++s)
    EXPECT_EQ(ybStatusText(static_cast<YbStatus>(s)), texts[s]);
  // The status values index the texts, so a last value of 6 keeps the loop within the seven
  // entries.
  EXPECT_EQ(YB_NONE, 6);
}
}  // namespace
