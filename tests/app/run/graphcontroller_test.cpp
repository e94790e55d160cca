// The time-series store fed step by step, as the main window feeds it.
#include "gui/graphcontroller.h"
#include "gui/graphcontrollervisitors.h"
#include "gui/common/ringseriesdata.h"
#include "model/stats/stats.h"
#include "tests/app/run/allocationcount.h"
#include "tests/support/modeltest.h"
#include "tests/support/statsfill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The values of one walk in walk order, as the store keeps them (a text
// field as 0.0).
struct WalkValues
{
  // One entry for each series, so an index here is also the series index in the store. An array
  // adds one entry per element; a group header adds none.
  std::vector<double> values;
  void visit(const char*, const Stats::group_type&, const char*) {}
  void visit(const char*, const int& v, const char*) { values.push_back(v); }
  void visit(const char*, const double& v, const char*) { values.push_back(v); }
  void visit(const char*, const char* const&, const char*) { values.push_back(0.0); }
  template <class T, std::size_t N, class Index>
  void visit(const char*, const std::array<T, N>& a, const char*, Index)
  {
    for (const T& v : a)
      values.push_back(static_cast<double>(v));
  }
};

// A walk that only goes through the calls.
struct BareWalk
{
  // A plain sum needs no memory of its own, unlike the vector above, so allocations counted during
  // this walk come from the walk itself.
  double sum = 0.0;
  void visit(const char*, const Stats::group_type&, const char*) {}
  void visit(const char*, const int& v, const char*) { sum += v; }
  void visit(const char*, const double& v, const char*) { sum += v; }
  void visit(const char*, const char* const&, const char*) {}
  template <class T, std::size_t N, class Index>
  void visit(const char*, const std::array<T, N>& a, const char*, Index)
  {
    sum += static_cast<double>(a[0]);
  }
};

std::vector<double> walkValues(const Stats& stats)
{
  WalkValues w;
  stats.visit(w);
  return w.values;
}

std::size_t indexOf(const GraphController& store, const char* name)
{
  // Gives the first series of that name, and the number of names when there is none. Some names
  // occur three times; the later ones can't be reached this way.
  const std::vector<QString>& names = store.getNames();
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), QString::fromLatin1(name)) - names.begin());
}

class GraphControllerTest : public ModelTest
{
protected:
  GraphControllerTest() : _stats(10, false, false, 10, 10) {}

  // Step k carries record values starting at 10 k.
  void feed(GraphController& store, int step)
  {
    // The fill depends on the step, so samples of different steps can be told apart.
    statsfill::fill(_stats, 10 * step);
    store.update(_stats, step);
  }

  Stats _stats;
};

TEST_F(GraphControllerTest, OneNamedSeriesPerItemOfTheWalk)
{
  GraphController store(_stats, 28800);
  EXPECT_EQ(store.getCapacity(), 28800u);
  EXPECT_EQ(store.getCount(), 0u);
  // The store must have as many series as the walk gives values: update() matches them by position
  // alone. A new item in the statistics changes both counts.
  ASSERT_EQ(store.getSeriesCount(), 556u);
  ASSERT_EQ(walkValues(_stats).size(), 556u);
  const std::vector<QString>& names = store.getNames();
  EXPECT_EQ(names.front(), "NrOfAgents.Mac");
  for (const char* name : {"NrRec.Tgam", "NrOfAgents.Mtb", "RecRate.Treg", "NrOfDelivery.Ext", "Status.0", "Status.1",
                           "NrOfMacs.Chronically Infected", "TimePerStep", "minGrowthRate"})
    EXPECT_LT(indexOf(store, name), names.size()) << name;
  // These names repeat, so a name alone does not identify a series.
  EXPECT_EQ(std::count(names.begin(), names.end(), "mtb stat type"), 3);
  EXPECT_EQ(std::count(names.begin(), names.end(), "maxGrowthRate"), 3);
  // The last nine series are three extents of three items each.
  const std::vector<QString> last(names.end() - 9, names.end());
  const std::vector<QString> extents{"AreaCellDensityCompartmentCount",
                                     "AreaCellDensityDiameterMM",
                                     "AreaCellDensityScalingFactor",
                                     "MtbCompartmentCount",
                                     "MtbDiameterMM",
                                     "MtbScalingFactor",
                                     "TcellCompartmentCount",
                                     "TcellDiameterMM",
                                     "TcellScalingFactor"};
  EXPECT_EQ(last, extents);
  EXPECT_EQ(indexOf(store, "NrOfAgents.Mtb"), 5u);
}

TEST_F(GraphControllerTest, EachUpdateStoresTheWalkedValuesAtItsDay)
{
  GraphController store(_stats, 28800);
  _stats.setStatus(0, YB_CONTAINMENT);
  _stats.setStatus(1, YB_NONE);
  // Agent types are plain indices here: 5 is read back as NrOfAgents.Mtb and 6 as
  // NrOfAgents.Delivery.
  _stats.setNrOfAgents(5, 17);
  _stats.setNrOfAgents(6, 3);
  store.update(_stats, 0);
  ASSERT_EQ(store.getCount(), 1u);
  EXPECT_EQ(store.getDay(0), 0.0);
  EXPECT_EQ(store.getSample(indexOf(store, "NrOfAgents.Mtb"), 0), 17.0);
  EXPECT_EQ(store.getSample(indexOf(store, "NrOfAgents.Delivery"), 0), 3.0);
  // A status is stored as the number of its enum value: YB_CONTAINMENT as 0 and YB_NONE as 6.
  EXPECT_EQ(store.getSample(indexOf(store, "Status.0"), 0), 0.0);
  EXPECT_EQ(store.getSample(indexOf(store, "Status.1"), 0), 6.0);

  // A day has 144 steps, so these are day 1 and, 6 steps later, day 1 + 6/144.
  for (int step : {144, 150})
  {
    statsfill::fill(_stats, step);
    store.update(_stats, step);
    const std::size_t k = store.getCount() - 1;
    EXPECT_EQ(store.getDay(k), step / 144.0);
    const std::vector<double> walked = walkValues(_stats);
    // Compared exactly: the store copies the values and does no arithmetic on them.
    for (std::size_t i = 0; i < walked.size(); ++i)
      ASSERT_EQ(store.getSample(i, k), walked[i]) << store.getNames()[i].toStdString() << " at step " << step;
  }
  EXPECT_EQ(store.getDay(1), 1.0);
  const std::vector<QString>& names = store.getNames();
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    // Text fields keep a series, holding 0, so that the positions of the series after them still
    // match the walk.
    if (names[i] != "mtb stat type")
      continue;
    for (std::size_t k = 0; k < store.getCount(); ++k)
      EXPECT_EQ(store.getSample(i, k), 0.0);
  }
  for (std::size_t i : {indexOf(store, "Status.0"), indexOf(store, "Status.1")})
  {
    for (std::size_t k = 0; k < store.getCount(); ++k)
      EXPECT_TRUE(store.getSample(i, k) >= 0.0 && store.getSample(i, k) <= 6.0);
  }
}

TEST_F(GraphControllerTest, FullStoreKeepsTheLastSamplesInOrder)
{
  GraphController store(_stats, 4);
  std::vector<std::vector<double>> walks;
  // Six samples into four slots: days 0 and 1 are overwritten, so sample k is day k + 2 and
  // matches walks[k + 2].
  for (int n = 0; n < 6; ++n)
  {
    feed(store, 144 * n);
    walks.push_back(walkValues(_stats));
  }
  ASSERT_EQ(store.getCount(), 4u);
  for (std::size_t k = 0; k < 4; ++k)
  {
    EXPECT_EQ(store.getDay(k), 2.0 + k);
    for (std::size_t i = 0; i < store.getSeriesCount(); ++i)
      ASSERT_EQ(store.getSample(i, k), walks[k + 2][i]) << store.getNames()[i].toStdString() << ", sample " << k;
  }

  // A day smaller than the one before (a saved state loaded) is stored as is.
  feed(store, 10);
  // The new sample takes the place of day 2, the oldest, and becomes sample 3. Day 5 moves down to
  // sample 2, for the order is that of arrival, not of the days.
  EXPECT_EQ(store.getDay(3), 10 / 144.0);
  EXPECT_EQ(store.getDay(2), 5.0);
}

// A run taken back to a saved state goes on from it: the samples from the
// loaded day on are forgotten, whether the ring has wrapped or not, and the
// curves' bounds are those of the samples held.
TEST_F(GraphControllerTest, DropFromForgetsTheNewestSamplesFromThatStepOn)
{
  // The step itself is dropped too: from 3 * 144, day 3 goes and days 0 to 2 stay. A capacity of 4
  // holds only days 2 to 5 before the drop. One step before day 4 gives the same result as day 4,
  // as no sample lies between.
  const struct
  {
    const char* name;
    unsigned long capacity;
    int from;                  // the step dropped from, after days 0 to 5
    std::vector<double> kept;  // the days left
  } cases[] = {
      {"not full", 10, 3 * 144, {0, 1, 2}},
      {"wrapped", 4, 4 * 144, {2, 3}},
      {"between two samples", 4, 4 * 144 - 1, {2, 3}},
      {"every sample", 4, 0, {}},
      {"after the newest", 4, 6 * 144, {2, 3, 4, 5}},
  };
  for (const auto& c : cases)
  {
    GraphController store(_stats, c.capacity);
    for (int day = 0; day < 6; ++day)
      feed(store, 144 * day);
    // Connected only after the feeding, so the count starts with the drop.
    int updates = 0;
    QObject::connect(&store, &GraphController::updated, [&updates] { ++updates; });
    const std::size_t series = indexOf(store, "NrOfAgents.Mac");
    const auto days = [&store]
    {
      std::vector<double> held;
      for (std::size_t k = 0; k < store.getCount(); ++k)
        held.push_back(store.getDay(k));
      return held;
    };
    // The bounds of what the store holds, read sample by sample.
    const auto expectBounds = [&](const char* when)
    {
      // Dropping may remove the sample that held the lowest or highest value, so the expected
      // bounds are worked out again from the samples left. In a QRectF top is the smaller y, hence
      // the low value. An empty store must give an invalid rectangle.
      const QRectF bounds = RingSeriesData(store, series).boundingRect();
      if (store.getCount() == 0)
      {
        EXPECT_FALSE(bounds.isValid()) << c.name << ", " << when;
        return;
      }
      double low = store.getSample(series, 0);
      double high = low;
      for (std::size_t k = 1; k < store.getCount(); ++k)
      {
        low = std::min(low, store.getSample(series, k));
        high = std::max(high, store.getSample(series, k));
      }
      EXPECT_EQ(bounds.left(), store.getDay(0)) << c.name << ", " << when;
      EXPECT_EQ(bounds.right(), store.getDay(store.getCount() - 1)) << c.name << ", " << when;
      EXPECT_EQ(bounds.top(), low) << c.name << ", " << when;
      EXPECT_EQ(bounds.bottom(), high) << c.name << ", " << when;
    };

    const std::size_t held = store.getCount();
    store.dropFrom(c.from);
    EXPECT_EQ(days(), c.kept) << c.name;
    // A drop that removes nothing, as from day 6, must not emit updated().
    EXPECT_EQ(updates, c.kept.size() < held ? 1 : 0) << c.name << ": updated() once when it forgot any";
    expectBounds("after the drop");

    // The run goes on from the loaded step: its samples follow the kept ones.
    std::vector<double> expected = c.kept;
    std::vector<std::vector<double>> walks;
    // Feeding from the dropped step on shows that the ring's write position went back with the
    // count: a wrong one would leave gaps or overwrite kept samples.
    for (int step : {c.from, c.from + 144})
    {
      feed(store, step);
      expected.push_back(step / 144.0);
      walks.push_back(walkValues(_stats));
    }
    // Only the newest samples fit: days 2 to 5 followed by 6 and 7 leave 4 to 7 in four slots.
    if (expected.size() > c.capacity)
      expected.erase(expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(c.capacity));
    EXPECT_EQ(days(), expected) << c.name;
    const std::size_t newest = store.getCount() - 1;
    // walks[1] belongs to the second step fed, which is the newest sample.
    for (std::size_t i = 0; i < store.getSeriesCount(); ++i)
      ASSERT_EQ(store.getSample(i, newest), walks[1][i]) << c.name << ", " << store.getNames()[i].toStdString();
    expectBounds("after two more samples");
  }
}

TEST_F(GraphControllerTest, UpdatePastTheCapacityDropsTheOldest)
{
  GraphController store(_stats, 28800);
  // Exactly as many samples as slots: the store is full but still holds day 0. Series 0 carries
  // the step number, so a value read back tells which step it came from.
  for (int step = 0; step < 28800; ++step)
  {
    _stats.setNrOfAgents(0, step);
    store.update(_stats, step);
  }
  ASSERT_EQ(store.getCount(), 28800u);
  EXPECT_EQ(store.getDay(0), 0.0);
  _stats.setNrOfAgents(0, -1);
  // One sample more pushes out step 0 alone. Sample 0 is now step 1, and step 28800 is day 28800 /
  // 144 = 200.
  store.update(_stats, 28800);
  EXPECT_EQ(store.getCount(), 28800u);
  EXPECT_EQ(store.getDay(0), 1 / 144.0);
  EXPECT_EQ(store.getDay(28799), 200.0);
  EXPECT_EQ(store.getSample(0, 0), 1.0);
  EXPECT_EQ(store.getSample(0, 28798), 28799.0);
  EXPECT_EQ(store.getSample(0, 28799), -1.0);
}

TEST_F(GraphControllerTest, UpdatedIsEmittedOnceAfterTheSampleIsStored)
{
  GraphController store(_stats, 2);
  std::vector<std::pair<std::size_t, double>> seen;
  // The slot reads the store during the signal, so it sees the new sample only if that was stored
  // before the emit. The third update finds a full store of two: the count stays 2 while the last
  // value becomes 3.
  QObject::connect(&store, &GraphController::updated,
                   [&] { seen.emplace_back(store.getCount(), store.getSample(0, store.getCount() - 1)); });
  for (int n = 1; n <= 3; ++n)
  {
    _stats.setNrOfAgents(0, n);
    store.update(_stats, n);
  }
  const std::vector<std::pair<std::size_t, double>> expected{{1, 1.0}, {2, 2.0}, {2, 3.0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(GraphControllerTest, UpdateOfAFullStoreAllocatesNoMoreThanTheWalk)
{
  GraphController store(_stats, 8);
  // Ten samples into eight slots, so the ring is full and has wrapped before anything is counted.
  for (int n = 0; n < 10; ++n)
    feed(store, n);
  long walk = 0;
  {
    // The walk may allocate by itself, so its count is the allowance for the update. Both walks
    // see the same statistics; only the step passed to the update differs.
    BareWalk bare;
    AllocationCount count;
    _stats.visit(bare);
    walk = count.count();
  }
  AllocationCount count;
  store.update(_stats, 11);
  EXPECT_LE(count.count(), walk);
}

TEST_F(GraphControllerTest, CapacityZeroIsRefused)
{
  try
  {
    GraphController store(_stats, 0);
    // FAIL() ends the test here; the expected way out is the exception, whose text must name the
    // capacity.
    FAIL() << "a store of capacity 0 was made";
  }
  catch (const std::invalid_argument& e)
  {
    EXPECT_NE(std::string(e.what()).find("capacity"), std::string::npos) << e.what();
  }
}

TEST_F(GraphControllerTest, WalkLongerThanTheSeriesStopsAtTheLastSeries)
{
  // Three series of two slots and a guard after them; a fourth extent's
  // items must not reach the guard.
  std::vector<double> block(3 * 2 + 2, -7.0);
  // Two slots per series, writing slot 1 of each of three series: item i goes to block[2 * i + 1],
  // that is 1, 3 and 5. A fourth item would land on block[7], in the guard.
  StatUpdateVisitor values(block.data(), 2, 1, 3);
  for (int extent = 0; extent < 4; ++extent)
  {
    values.visit("XCompartmentCount", extent, "");
    values.visit("XDiameterMM", 0.5, "");
    values.visit("XScalingFactor", 1.5, "");
  }
  // Items past the last series are still counted, 4 * 3 = 12, though not written, so the index
  // shows that the walk was too long.
  EXPECT_EQ(values.getIndex(), 12u);
  const std::vector<double> expected{-7.0, 0.0, -7.0, 0.5, -7.0, 1.5, -7.0, -7.0};
  EXPECT_EQ(block, expected);
}
}  // namespace
