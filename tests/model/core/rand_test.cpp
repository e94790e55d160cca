#include "model/core/rand.h"

#include <gtest/gtest.h>

#include <boost/random/ranlux.hpp>

#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

namespace
{
const uint32_t LCG_MODULUS = 2147483563u;

// The raw 32-bit engine output behind a full-range integer draw.
uint32_t rawInt(Rand& r)
{
  return static_cast<uint32_t>(r.getInt(INT_MIN, INT_MAX)) ^ 0x80000000u;
}

void expectSameReals(Rand a, Rand b, int n)
{
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(a.getReal(), b.getReal()) << "draw " << i;
}

void expectSameInts(Rand a, Rand b, int n)
{
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(rawInt(a), rawInt(b)) << "draw " << i;
}
}  // namespace

TEST(RandTest, FirstIntegerDrawsForSeveralSeeds)
{
  // First mt19937 outputs: seed 1 -> 1791095845, seed 5489 -> 3499211612,
  // seed 42 -> 1608637542; mapped through the buckets of [0, 8]
  // (477218588) and [0, 99] (42949672).
  struct Case
  {
    unsigned seed;
    int min, max;
    int expected;
  };
  const Case cases[] = {
      {1, 0, 8, 3},
      {5489, 0, 8, 7},
      {42, 0, 8, 3},
      {1, 0, 99, 41},
      {5489, 0, 99, 81},
      {42, 0, 99, 37},
      {5489, INT_MIN, INT_MAX, static_cast<int>(3499211612u ^ 0x80000000u)},
      {1, -3, 3, -1},
  };
  for (const Case& c : cases)
  {
    Rand r(c.seed);
    EXPECT_EQ(r.getInt(c.min, c.max), c.expected) << "seed " << c.seed << " [" << c.min << ", " << c.max << "]";
    EXPECT_EQ(r.getLastInt(), c.expected);
  }
}

TEST(RandTest, IntegerEngineMatchesReferenceTwister)
{
  // The 10000th output of the reference MT19937 (seed 5489) is 4123659995;
  // a full-range draw adds it to INT_MIN modulo 2^32.
  Rand r(5489);
  int v = 0;
  for (int i = 0; i < 10000; ++i)
    v = r.getInt(INT_MIN, INT_MAX);
  EXPECT_EQ(v, 1976176347);

  for (unsigned seed : {1u, 42u, 123456789u, 4294967295u})
  {
    Rand a(seed);
    std::mt19937 ref(seed);
    for (int i = 0; i < 3000; ++i)
      ASSERT_EQ(rawInt(a), ref()) << "seed " << seed << " draw " << i;
  }
}

TEST(RandTest, RealEngineMatchesReferenceSubtractWithCarry)
{
  for (unsigned seed : {1u, 7u, 5489u, 2147483564u, 4294967295u})
  {
    Rand a(seed);
    boost::random::ranlux64_base_01 ref(seed);
    for (int i = 0; i < 3000; ++i)
      ASSERT_EQ(a.getReal(), ref()) << "seed " << seed << " draw " << i;
  }
  // A zero seed starts the filling generator at 19780503, the reference
  // engine's default.
  Rand zero(0);
  boost::random::ranlux64_base_01 ref;
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(zero.getReal(), ref()) << "draw " << i;
}

TEST(RandTest, SeedAliases)
{
  // Seed 0 means 4357 for the integers but not for the reals.
  expectSameInts(Rand(0), Rand(4357), 1000);
  EXPECT_NE(Rand(0).getReal(), Rand(4357).getReal());

  // The reals depend on the seed modulo the filling generator's modulus,
  // and a remainder of 0 starts that generator at 1.
  expectSameReals(Rand(17), Rand(17 + LCG_MODULUS), 100);
  expectSameReals(Rand(LCG_MODULUS), Rand(1), 100);
  EXPECT_NE(Rand(17).getInt(INT_MIN, INT_MAX), Rand(17 + LCG_MODULUS).getInt(INT_MIN, INT_MAX));
}

TEST(RandTest, EmptyIntegerRangeTakesNoEngineStep)
{
  Rand a(99), b(99);
  EXPECT_EQ(a.getInt(5, 5), 5);
  EXPECT_EQ(a.getLastInt(), 5);
  EXPECT_EQ(a.getState().intWords, b.getState().intWords);
  EXPECT_EQ(a.getState().intIndex, b.getState().intIndex);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(a.getInt(0, 1000), b.getInt(0, 1000));
}

TEST(RandTest, IntegerRangesAndBuckets)
{
  // [0, 1]: bucket 2^31 (the remainder test adds 1), so each output maps to
  // its top bit without a redraw.
  Rand a(3);
  std::mt19937 ref(3);
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(a.getInt(0, 1), static_cast<int>(ref() >> 31)) << "draw " << i;

  Rand b(11);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i)
  {
    const int v = b.getInt(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
}

TEST(RandTest, RealRanges)
{
  Rand r(8);
  for (int i = 0; i < 20000; ++i)
  {
    const double u = r.getReal();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    const double v = r.getReal(2.0, 3.0);
    ASSERT_GE(v, 2.0);
    ASSERT_LT(v, 3.0);
    ASSERT_EQ(r.getLastReal(), v);
  }

  // The mapping is u * (max - min) + min on the raw engine value.
  Rand a(21), b(21);
  for (int i = 0; i < 100; ++i)
  {
    const double u = a.getReal();
    ASSERT_EQ(b.getReal(-4.0, 6.0), u * (6.0 - -4.0) + -4.0);
  }
}

TEST(RandTest, EmptyRealIntervalReturnsItsBoundAfterOneStep)
{
  // A spread of 0 is a legitimate setting: the draw must end, return the
  // bound and take the one engine step that any real draw takes.
  Rand a(5), b(5);
  EXPECT_EQ(a.getReal(2.5, 2.5), 2.5);
  EXPECT_EQ(a.getLastReal(), 2.5);
  b.getReal();
  EXPECT_EQ(a.getReal(), b.getReal());
}

TEST(RandTest, ReversedIntervalsThrow)
{
  Rand r(1);
  const Rand before = r;
  try
  {
    r.getReal(3.0, 2.0);
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Rand::getReal: the lower bound exceeds the upper bound");
  }
  EXPECT_THROW(r.getReal(std::nan(""), 1.0), std::runtime_error);
  try
  {
    r.getInt(3, 2);
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Rand::getInt: the lower bound exceeds the upper bound");
  }
  EXPECT_TRUE(r == before);
}

TEST(RandTest, LogNormal)
{
  // sigma 0 gives exp(mu) and still takes two real engine steps.
  Rand a(13), b(13);
  EXPECT_EQ(a.getLogNormal(0.7, 0.0), std::exp(0.7));
  EXPECT_EQ(a.getLastReal(), std::exp(0.7));
  b.getReal();
  b.getReal();
  EXPECT_EQ(a.getReal(), b.getReal());

  // The cosine half of Box-Muller on the first two reals of seed 1
  // (0.058273446404513152, then 0.17849271741955874).
  Rand c(1);
  EXPECT_NEAR(c.getLogNormal(0.5, 2.0), 5.317629964179624, 1e-14);

  // The logarithm of many draws has the requested mean and deviation.
  Rand d(77);
  const int n = 200000;
  double sum = 0, sum2 = 0;
  for (int i = 0; i < n; ++i)
  {
    const double x = std::log(d.getLogNormal(1.5, 0.4));
    sum += x;
    sum2 += x * x;
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 1.5, 0.005);
  EXPECT_NEAR(std::sqrt(sum2 / n - mean * mean), 0.4, 0.005);
}

TEST(RandTest, TestTextShowsLastValues)
{
  Rand r(1);
  EXPECT_EQ(r.test(), ", last real: 0, last int: 0");
  r.getInt(0, 8);
  EXPECT_EQ(r.test(), ", last real: 0, last int: 3");
  r.getReal(0.0, 0.0);
  EXPECT_EQ(r.test(), ", last real: 0, last int: 3");
  r.getReal(1.25, 1.25);
  EXPECT_EQ(r.test(), ", last real: 1.25, last int: 3");
}

TEST(RandTest, SetSeedKeepsLastValues)
{
  Rand r(4);
  r.getInt(0, 100);
  r.getReal();
  const double lastReal = r.getLastReal();
  const int lastInt = r.getLastInt();
  r.setSeed(9);
  EXPECT_EQ(r.getSeed(), 9u);
  EXPECT_EQ(r.getLastReal(), lastReal);
  EXPECT_EQ(r.getLastInt(), lastInt);
  expectSameInts(r, Rand(9), 100);
  expectSameReals(r, Rand(9), 100);
}

TEST(RandTest, CopyAndStateContinueTheSequence)
{
  Rand r(2024);
  for (int i = 0; i < 700; ++i)  // past one regeneration of the twister
  {
    r.getInt(0, 10);
    r.getReal();
  }
  const Rand copy = r;
  const Rand::State state = r.getState();

  double reals[50];
  int ints[50];
  for (int i = 0; i < 50; ++i)
  {
    reals[i] = r.getReal();
    ints[i] = r.getInt(-100, 100);
  }

  Rand fromCopy = copy;
  Rand fromState(1);
  fromState.setState(state);
  EXPECT_TRUE(fromState == copy);
  EXPECT_EQ(fromState.getSeed(), 2024u);
  for (int i = 0; i < 50; ++i)
  {
    EXPECT_EQ(fromCopy.getReal(), reals[i]);
    EXPECT_EQ(fromCopy.getInt(-100, 100), ints[i]);
    EXPECT_EQ(fromState.getReal(), reals[i]);
    EXPECT_EQ(fromState.getInt(-100, 100), ints[i]);
  }
  EXPECT_TRUE(fromCopy == r);
  EXPECT_TRUE(fromState == r);
  EXPECT_FALSE(fromCopy == copy);

  // The global generator continues from a restored state the same way.
  const Rand::State saved = g_Rand.getState();
  g_Rand.setState(state);
  EXPECT_EQ(g_Rand.getReal(), reals[0]);
  g_Rand.setState(saved);
}

TEST(RandTest, SetStateRejectsImpossibleStates)
{
  struct Case
  {
    void (*spoil)(Rand::State&);
    const char* message;
  };
  const Case cases[] = {
      {[](Rand::State& s) { s.intIndex = 625; }, "Rand::setState: integer engine index out of range"},
      {[](Rand::State& s) { s.realIndex = 24; }, "Rand::setState: real engine index out of range"},
      {[](Rand::State& s) { s.realCarry = 0.5; }, "Rand::setState: real engine carry is neither 0 nor 2^-48"},
      {[](Rand::State& s) { s.realValues[3] = 1.0; },
       "Rand::setState: real engine value is not a multiple of 2^-48 in [0, 1)"},
      {[](Rand::State& s) { s.realValues[5] = std::ldexp(1.0, -50); },
       "Rand::setState: real engine value is not a multiple of 2^-48 in [0, 1)"},
  };
  for (const Case& c : cases)
  {
    Rand r(6);
    const Rand before = r;
    Rand::State s = r.getState();
    c.spoil(s);
    try
    {
      r.setState(s);
      ADD_FAILURE() << "no exception for " << c.message;
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(r == before) << c.message;
  }
}
