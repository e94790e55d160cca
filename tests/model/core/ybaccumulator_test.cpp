/*
 * Checks a running accumulator that takes samples one at a time and keeps their count, sum, mean,
 * extremes and M2, the sum of squared deviations from the mean. The tests feed it samples, reset
 * it, and copy or restore it, then compare the whole set of fields through expectFields.
 */
#include "model/core/ybaccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
void expectFields(const YbAccumulator<double>& a, int64_t n, double sum, double mean, double M2, double min, double max)
{
  EXPECT_EQ(a.getN(), n);
  EXPECT_DOUBLE_EQ(a.getSum(), sum);
  EXPECT_DOUBLE_EQ(a.getMean(), mean);
  EXPECT_DOUBLE_EQ(a.getM2(), M2);
  // The extremes are samples themselves, so they must match exactly, while the computed fields may
  // differ in the last bits.
  EXPECT_EQ(a.getMin(), min);
  EXPECT_EQ(a.getMax(), max);
}
}  // namespace

TEST(YbAccumulatorTest, CountMeanVarianceMinMax)
{
  struct Case
  {
    std::vector<double> samples;
    double sum, mean, M2, min, max;
  };
  // In the last case the deviations are -6, -3, 3 and 6, so M2 is 36 + 9 + 9 + 36 = 90.
  // Subtracting sums of squares near 4e18 would lose that in rounding.
  const Case cases[] = {
      {{1, 2, 3}, 6, 2, 2, 1, 3},
      {{-5}, -5, -5, 0, -5, -5},  // a single sample is both extremes, not 0
      {{2, 4, 4, 4, 5, 5, 7, 9}, 40, 5, 32, 2, 9},
      {{3, -1, 0.5, -7, 12}, 7.5, 1.5, 192, -7, 12},
      {{1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}, 4e9 + 40, 1e9 + 10, 90, 1e9 + 4, 1e9 + 16},
  };
  for (const Case& c : cases)
  {
    YbAccumulator<double> a;
    for (double x : c.samples)
      a.add(x);
    SCOPED_TRACE(c.samples.size());
    expectFields(a, static_cast<int64_t>(c.samples.size()), c.sum, c.mean, c.M2, c.min, c.max);
    if (c.samples.size() > 1)
    {
      // sample variance from a two-pass computation
      double ss = 0;
      for (double x : c.samples)
        ss += (x - c.mean) * (x - c.mean);
      EXPECT_NEAR(a.getM2() / (a.getN() - 1), ss / (c.samples.size() - 1), 1e-9);
    }
  }
}

TEST(YbAccumulatorTest, EmptyAndResetAreAllZero)
{
  YbAccumulator<double> a;
  expectFields(a, 0, 0, 0, 0, 0, 0);
  a.add(4);
  a.add(-2);
  a.reset();
  expectFields(a, 0, 0, 0, 0, 0, 0);
  a.add(7);  // the first sample after a reset sets both extremes again
  expectFields(a, 1, 7, 7, 0, 7, 7);
}

TEST(YbAccumulatorTest, CopyAndRestoreCarryAllFields)
{
  YbAccumulator<double> a;
  for (double x : {1.5, 2.5, -0.5})
    a.add(x);
  YbAccumulator<double> copy = a;
  YbAccumulator<double> restored;
  restored.restore(a.getN(), a.getSum(), a.getMean(), a.getM2(), a.getMin(), a.getMax());
  // Adding once more to all three shows that the copy and the restored one carry on alike and are
  // independent of a.
  a.add(10);
  copy.add(10);
  restored.add(10);
  for (const YbAccumulator<double>* b : {&copy, &restored})
    expectFields(*b, a.getN(), a.getSum(), a.getMean(), a.getM2(), a.getMin(), a.getMax());
}
