/*
 * Checks the statistics record and the accumulator type it gathers samples with. The record tests
 * build a Stats after the fixture has set the parameters, because the size of the intracellular
 * histogram is fixed by the burst count at construction. The accumulator is checked on small
 * streams with known results, and then against a Boost accumulator_set fed with the same samples,
 * where equality is demanded down to the bits.
 */
#include "model/stats/stats.h"

#include "model/agent/mac.h"
#include "tests/model/stats/statstestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/max.hpp>
#include <boost/accumulators/statistics/median.hpp>
#include <boost/accumulators/statistics/min.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/sum.hpp>
#include <boost/accumulators/statistics/variance.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Also the fixture of the simulator's own record cases.
using StatsTest = statstest::StatsParamsTest;

namespace
{
TEST_F(StatsTest, BurstCountSizesTheIntracellularHistogram)
{
  // The histogram has one bin more than the burst count: -1 gives none, and the fixture's 5 gives
  // the six bins expected in the next test.
  ZereParam::getInstance()->Core_Mac_nrIntMtbBurstCInf = -1;
  EXPECT_TRUE(editionbuild::stats(10, false, false, 10, 10).getIntMtbFreq().empty());
  ZereParam::getInstance()->Core_Mac_nrIntMtbBurstCInf = -2;
  // The capture has to start before the construction, which both writes to stderr and raises the
  // error that errorOf returns as text.
  testing::internal::CaptureStderr();
  EXPECT_EQ(errorOf([] { editionbuild::stats(10, false, false, 10, 10); }),
            "Stats: Core.Mac.nrIntMtbBurstCInf of -2 is below -1");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "*** ERROR: invalid Core.Mac.nrIntMtbBurstCInf of -2, it should be >= -1.\n");
}

TEST_F(StatsTest, ResetsOfAccumulatorsHistogramsAndInteractionVectors)
{
  Stats stats = editionbuild::stats(10, false, true, 10, 10);
  auto fill = [](Stats& s)
  {
    s.getO2WholeGrid()(1.0);
    s.getO2Granuloma()(1.0);
    s.getO2NormalTissue()(1.0);
    s.getIntMtbFreq()[3] = 2;
    s.getMacStat1Stat3All()(0.5);
    s.getMacStat1Stat3NotResting()(0.5);
  };
  fill(stats);
  stats.resetAgentStats();
  // The counts are unsigned, so their sum is 0 only if each of them is 0.
  EXPECT_EQ(stats.getO2WholeGrid().count() + stats.getO2Granuloma().count() + stats.getO2NormalTissue().count(), 0u);
  EXPECT_EQ(stats.getIntMtbFreq(), std::vector<std::uint32_t>(6, 0u));
  EXPECT_EQ(stats.getMacStat1Stat3All().count() + stats.getMacStat1Stat3NotResting().count(), 0u);

  fill(stats);
  // Unlike resetAgentStats, clear leaves these accumulators and the histogram alone. The second
  // fill came after a reset, hence one sample each and 2 in bin 3.
  stats.clear();
  EXPECT_EQ(stats.getO2WholeGrid().count(), 1u);
  EXPECT_EQ(stats.getIntMtbFreq()[3], 2u);
  EXPECT_EQ(stats.getMacStat1Stat3All().count(), 1u);
}

TEST_F(StatsTest, AccessorsOfTheConvention)
{
  Stats stats = editionbuild::stats(10, false, false, 10, 10);
  stats.incTotStarveKill(0.6);
  // Without an argument the increment is 1, so 0.6 becomes 1.6.
  stats.incTotStarveKill();
  EXPECT_EQ(stats.getTotStarveKill(), 1.6);
  stats.incTotCaseatKill(7.0);
  EXPECT_EQ(stats.getTotCaseatKill(), 7.0);
  stats.incNrOfMacs(Mac::MAC_CINFECTED);
  stats.incNrOfMacs(Mac::MAC_CINFECTED, 2);
  EXPECT_EQ(stats.getNrOfMacs(Mac::MAC_CINFECTED), 3);
  EXPECT_EQ(stats.getNrOfMacsArray()[Mac::MAC_CINFECTED], 3);
  stats.incNrRecruited(int(AgentType::Tgam));
  EXPECT_EQ(stats.getNrRecruited(int(AgentType::Tgam)), 1);
#if !YB_LEGACY
  // Collagen is the simulator's own.
  stats.setCollagen(2.5);
  EXPECT_EQ(stats.getCollagen(), 2.5);
#endif
  stats.setStatus(1, YB_DISSEMINATION);
  EXPECT_EQ(stats.getStatus(1), YB_DISSEMINATION);
  // Entry 0 was not set and still holds the initial status, so setStatus touched only its own
  // index.
  EXPECT_EQ(stats.getStatus(0), YB_CONTAINMENT);
}
}  // namespace

namespace
{
TEST(StatsAccumulatorTest, EmptyExtremesAndPopulationVariance)
{
  StatsAccumulator a;
  // With no samples the extremes sit at the opposite ends of the double range, so that the first
  // finite sample takes the place of both.
  EXPECT_EQ(a.min(), std::numeric_limits<double>::max());
  EXPECT_EQ(a.max(), -std::numeric_limits<double>::max());
  for (double x : {1.0, 2.0, 3.0, 4.0})
    a(x);
  EXPECT_EQ(a.count(), 4u);
  EXPECT_EQ(a.sum(), 10.0);
  EXPECT_EQ(a.mean(), 2.5);
  // The squared deviations from 2.5 are 2.25, 0.25, 0.25 and 2.25; their sum 5 over 4 samples
  // gives 1.25, where dividing by n - 1 would give about 1.67.
  EXPECT_EQ(a.variance(), 1.25) << "divided by n";
  EXPECT_EQ(a.min(), 1.0);
  EXPECT_EQ(a.max(), 4.0);
}

namespace acc = boost::accumulators;
using ReferenceAccumulator =
    acc::accumulator_set<double,
                         acc::stats<acc::tag::variance, acc::tag::sum, acc::tag::min, acc::tag::max, acc::tag::median>>;

// Comparing bits lets a NaN equal an identical NaN and tells -0.0 from 0.0, neither of which ==
// does. The copy through memcpy avoids reading a double through a pointer of another type.
std::uint64_t bitsOf(double x)
{
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Every statistic bit for bit (NaN included: an empty mean is 0/0).
void expectSameAsReference(const StatsAccumulator& a, const ReferenceAccumulator& r, const std::string& what)
{
  SCOPED_TRACE(what);
  EXPECT_EQ(a.count(), acc::count(r));
  EXPECT_EQ(bitsOf(a.sum()), bitsOf(acc::sum(r)));
  EXPECT_EQ(bitsOf(a.mean()), bitsOf(acc::mean(r)));
  EXPECT_EQ(bitsOf(a.variance()), bitsOf(acc::variance(r)));
  EXPECT_EQ(bitsOf(a.min()), bitsOf(acc::min(r)));
  EXPECT_EQ(bitsOf(a.max()), bitsOf(acc::max(r)));
  EXPECT_EQ(bitsOf(a.median()), bitsOf(acc::median(r)));
}

TEST(StatsAccumulatorTest, EveryStatisticIsTheBoostAccumulatorsAcrossCopiesAndAssignments)
{
  // Streams below, at and far above the P-square median's five markers.
  std::vector<double> noisy;
  // A fixed start value makes the stream the same on each run; the unsigned multiplication below
  // wraps modulo 2^64 by definition.
  std::uint64_t state = 12345;
  for (int i = 0; i < 1001; ++i)
  {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits become a number in [0, 1), stretched to [-1000, 1000). Each seventh value,
    // the first included, is lifted by 1e9, which makes rounding in the running figures show.
    noisy.push_back(static_cast<double>(state >> 11) * 0x1p-53 * 2e3 - 1e3 + (i % 7 == 0 ? 1e9 : 0.0));
  }
  const std::vector<std::pair<std::string, std::vector<double>>> cases = {
      {"empty", {}},
      {"one sample", {-3.5}},
      {"five samples", {0.1, 0.7, -0.2, 1e-300, 0.3}},
      {"a thousand and one", noisy},
  };
  for (const auto& [name, samples] : cases)
  {
    // Rounded down: five samples split into 2 and 3, 1001 into 500 and 501. The empty stream and
    // the single sample give 0, so there the copies are taken of an empty accumulator.
    const std::size_t half = samples.size() / 2;
    StatsAccumulator a;
    ReferenceAccumulator r;
    for (std::size_t i = 0; i < half; ++i)
    {
      a(samples[i]);
      r(samples[i]);
    }
    StatsAccumulator copied(a);
    StatsAccumulator assigned;
    // Gives the target a sample of its own, which the assignment has to wipe out rather than add
    // to.
    assigned(42.0);
    assigned = a;
    ReferenceAccumulator rest = r;
    for (std::size_t i = half; i < samples.size(); ++i)
    {
      copied(samples[i]);
      assigned(samples[i]);
      rest(samples[i]);
    }
    // Compared with r, not rest: a received no samples after the copies, so a difference here
    // would mean that they share state with it.
    expectSameAsReference(a, r, name + ", the first half, untouched by its copies");
    expectSameAsReference(copied, rest, name + ", copied then continued");
    expectSameAsReference(assigned, rest, name + ", assigned then continued");
    assigned = StatsAccumulator();
    expectSameAsReference(assigned, ReferenceAccumulator(), name + ", emptied");
  }
}
}  // namespace
