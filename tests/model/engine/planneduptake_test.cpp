// The uptake list of a step: the same TNF and IL-10 uptake as the cells'
// own calls, bit for bit, in their order; cells that do not run the model's
// own sources are called.

#include "model/engine/planneduptake.h"

#include "model/agent/tgam.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A macrophage with an uptake of its own, which the list must call.
class OwnUptakeMac : public mactest::MacProbe
{
public:
  using mactest::MacProbe::MacProbe;
  using mactest::MacProbe::solveDegradation;
  void solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics) override
  {
    ++calls;
    Agent::solveDegradation(grid, dt, tnfrDynamics, il10rDynamics, 10.0, 20.0, 30.0);
  }
  bool runsOwnSources() const override { return false; }
  int calls = 0;
};

class PlannedUptakeTest : public mactest::MacTest
{
protected:
  // 10 x 10, so that a round can be longer than a segment.
  PlannedUptakeTest() : mactest::MacTest(Pos2D(10, 10))
  {
    Params& p = *ZereParam::getInstance();
    p.Molecular_TNF_KD2 = 3e-11;
    p.Core_estBoundFactorTNF = 0.8;
    p.Core_estBoundFactorIL10 = 0.6;
    p.Core_estConsRateTNF = 0.01;
    p.Core_estConsRateIL10 = 0.02;
    shared = mac(sharedAt, Mac::MAC_ACTIVE);
    shared->surfTNFR1 = 1000.0;
    shared->surfTNFR2 = 500.0;
    shared->surfIL10R = 300.0;
    tcell.reset(new Tgam(0, sharedAt, Tgam::TGAM_ACTIVE, true, true));
    own.reset(new OwnUptakeMac(0, ownAt, Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid()));
    greedy = mac(greedyAt);
    greedy->surfTNFR1 = 1e30;  // takes all there is
    greedy->surfIL10R = 1e30;
    cells = {shared.get(), tcell.get(), own.get(), greedy.get()};
  }

  std::vector<double> trace() const
  {
    std::vector<double> v;
    for (const Pos2D& p : {sharedAt, ownAt, greedyAt})
    {
      const std::size_t j = sim->getCurrentGrid().paddedIndex(p);
      for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::IL10})
        for (const YbGrid::Layer* layer : {&sim->getCurrentGrid().molecule(idx), &sim->getCurrentGrid().moleculeU(idx),
                                           &sim->getCurrentGrid().moleculeV(idx)})
          v.push_back((*layer)[j]);
    }
    return v;
  }

  // Every value of the TNF and IL-10 layers and their copies.
  std::vector<double> layers() const
  {
    std::vector<double> v;
    for (YbGrid::GRID_IDX idx : {YbGrid::TNF, YbGrid::IL10})
      for (const YbGrid::Layer* layer : {&sim->getCurrentGrid().molecule(idx), &sim->getCurrentGrid().moleculeU(idx),
                                         &sim->getCurrentGrid().moleculeV(idx)})
        v.insert(v.end(), layer->begin(), layer->end());
    return v;
  }

  // Three uptake passes of the cells' own calls in list order, then, from
  // the same start, three of the list made of them (ordered or not), in two
  // lanes and in the widest this processor has: what look sees must be the
  // same bits.
  template <class Look>
  void expectTheListDoesWhatTheCallsDo(const std::vector<Agent*>& list, bool ordered, const Look& look)
  {
    const mactest::SavedLayers before(grid(), sharedAt);
    for (int pass = 0; pass < 3; ++pass)
      for (Agent* a : list)
        a->solveDegradation(grid(), 6.0, false, false);
    const std::vector<double> called = look();

    for (int lanes : {2, PlannedUptake::widestLanes()})
    {
      before.restore(grid());
      PlannedUptake plan(lanes);
      plan.addAll(list, grid());
      ASSERT_EQ(plan.size(), list.size());
      if (ordered)
        plan.order();
      for (int pass = 0; pass < 3; ++pass)
        plan.run(grid(), 6.0);
      EXPECT_EQ(mactest::bitsOf(look()), mactest::bitsOf(called)) << lanes << " lanes";
    }
  }

  const Pos2D sharedAt{1, 1};
  const Pos2D ownAt{2, 3};
  const Pos2D greedyAt{4, 0};
  std::unique_ptr<mactest::MacProbe> shared;
  std::unique_ptr<Tgam> tcell;
  std::unique_ptr<OwnUptakeMac> own;
  std::unique_ptr<mactest::MacProbe> greedy;
  std::vector<Agent*> cells;
};
}  // namespace

TEST_F(PlannedUptakeTest, TheListTakesUpWhatTheCellsTakeUp)
{
  const double nan = std::nan("");
  // TNF and IL-10 in every compartment: plain, nothing, negative, not a
  // number, infinite, tiny.
  const std::vector<std::pair<double, double>> levels = {{5e4, 2e3}, {0.0, 0.0},      {-4.0, -0.0},
                                                         {nan, 7.0}, {INFINITY, nan}, {1e-300, 5e-324}};
  for (const auto& [tnf, il10] : levels)
  {
    for (const Pos2D& p : {sharedAt, ownAt, greedyAt})
    {
      grid().setTNF(p, tnf);
      grid().setIl10(p, il10);
    }
    SCOPED_TRACE("TNF " + std::to_string(tnf) + " IL-10 " + std::to_string(il10));
    expectTheListDoesWhatTheCallsDo(cells, false, [this] { return trace(); });
    // Three passes of its own calls, then three of each of the two lists.
    EXPECT_EQ(own->calls, 9) << "a cell with its own uptake is called each pass";
    own->calls = 0;
  }
}

TEST_F(PlannedUptakeTest, AListInCompartmentOrderKeepsTheOrderWithinOne)
{
  // The greedy cell first, then two cells sharing a compartment, whose
  // uptakes depend on which goes first.
  std::unique_ptr<Tgam> second(new Tgam(0, sharedAt, Tgam::TGAM_ACTIVE, true, true));
  second->setPosition(sharedAt);
  const std::vector<Agent*> list = {greedy.get(), tcell.get(), shared.get(), second.get()};
  for (const Pos2D& p : {sharedAt, greedyAt})
  {
    grid().setTNF(p, 5e4);
    grid().setIl10(p, 2e3);
  }
  expectTheListDoesWhatTheCallsDo(list, true, [this] { return trace(); });
}

TEST_F(PlannedUptakeTest, BlocksOfManyCellsTakeUpWhatTheCellsTakeUp)
{
  // 28 cells on 5 x 5 in compartment order: a pair inside the first block,
  // a pair across the first block boundary and three in one compartment in
  // the second, a third block with a compartment each, then part of a block.
  // Listed in a scrambled order; each compartment at a level of its own.
  const std::vector<int> compartments = {0,  1,  1,  2,  3,  4,  5,  6,  6,  7,  8,  8,  8,  9,
                                         10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
  const double nan = std::nan("");
  const std::vector<std::pair<double, double>> levels = {
      {5e4, 2e3},       {0.0, -0.0},     {-4.0, 7.0}, {nan, 1e3},      {INFINITY, nan},
      {1e-300, 5e-324}, {3e2, INFINITY}, {-0.0, 0.0}, {1e308, 1e-310}, {7.5, 0.25}};
  std::vector<std::unique_ptr<mactest::MacProbe>> owned;
  std::vector<Agent*> list;
  for (std::size_t k = 0; k < compartments.size(); ++k)
  {
    const std::size_t at = (k * 11) % compartments.size();  // 11 is prime to 28: a permutation
    const int c = compartments[at];
    owned.push_back(mac(Pos2D(c / 5, c % 5), Mac::MAC_ACTIVE));
    owned.back()->surfTNFR1 = 100.0 + 37.0 * at;
    owned.back()->surfTNFR2 = at == 5 ? 0.0 : 50.0 + 11.0 * at;
    owned.back()->surfIL10R = at == 17 ? 1e30 : 30.0 + 7.0 * at;
    list.push_back(owned.back().get());
  }
  owned[3]->surfTNFR1 = 1e30;  // takes all there is
  for (int c = 0; c < 25; ++c)
  {
    const auto& [tnf, il10] = levels[static_cast<std::size_t>(c) % levels.size()];
    grid().setTNF(Pos2D(c / 5, c % 5), tnf);
    grid().setIl10(Pos2D(c / 5, c % 5), il10);
  }
  expectTheListDoesWhatTheCallsDo(list, true, [this] { return layers(); });
}

TEST_F(PlannedUptakeTest, RoundsLongerThanASegmentTakeUpWhatTheCellsTakeUp)
{
  // 150 cells on 10 x 10, listed out of order: every compartment has one,
  // every third a second and every seventh a third, so that the first round
  // takes two segments and a part, the others less than one.
  ASSERT_EQ(PlannedUptake::SEGMENT, 64u);
  std::vector<std::unique_ptr<mactest::MacProbe>> owned;
  std::vector<Agent*> list;
  for (int c = 0; c < 100; ++c)
    for (int copy = 0; copy < 1 + (c % 3 == 0) + (c % 7 == 0); ++copy)
    {
      owned.push_back(mac(Pos2D(c / 10, c % 10), Mac::MAC_ACTIVE));
      owned.back()->surfTNFR1 = 100.0 + 3.0 * c + copy;
      owned.back()->surfTNFR2 = 50.0 + c;
      owned.back()->surfIL10R = c == 42 ? 1e30 : 30.0 + 2.0 * c;
      list.push_back(owned.back().get());
    }
  std::reverse(list.begin(), list.end());
  for (int c = 0; c < 100; ++c)
  {
    grid().setTNF(Pos2D(c / 10, c % 10), c % 11 == 0 ? 0.0 : 1e3 * (1 + c % 13));
    grid().setIl10(Pos2D(c / 10, c % 10), 5e2 * (1 + c % 5));
  }
  expectTheListDoesWhatTheCallsDo(list, true, [this] { return layers(); });
}

TEST_F(PlannedUptakeTest, LanesOtherThanTwoOrTheWidestAreRefused)
{
  std::vector<int> refused = {0, 1, 3, 4, 16};
  if (PlannedUptake::widestLanes() < 8)
    refused.push_back(8);
  for (int lanes : refused)
    EXPECT_EQ("PlannedUptake::PlannedUptake, " + std::to_string(lanes) + " lanes are not available on this processor",
              errorOf([lanes] { PlannedUptake plan(lanes); }));
}

TEST_F(PlannedUptakeTest, TheListTellsWhetherTheIL10ItLeftIsFit)
{
  // Thirteen cells on 5 x 5, three sharing compartment 3 (so that the
  // second block holds it twice), the last block partly filled; one
  // compartment at a level of its own in each case. The answer must say
  // whether every level left in the cells' compartments is 0 or positive
  // and finite.
  const std::vector<int> compartments = {0, 1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<std::unique_ptr<mactest::MacProbe>> owned;
  std::vector<Agent*> list;
  for (std::size_t k = 0; k < compartments.size(); ++k)
  {
    owned.push_back(mac(Pos2D(compartments[k] / 5, compartments[k] % 5), Mac::MAC_ACTIVE));
    owned.back()->surfIL10R = 30.0 + 7.0 * k;
    list.push_back(owned.back().get());
  }
  const double nan = std::nan("");
  const struct
  {
    double own;  // the one compartment's IL-10
    bool fit;
  } cases[] = {{2e3, true},   {0.0, true},  {-0.0, true},      {5e-324, true},
               {-4.0, false}, {nan, false}, {INFINITY, false}, {-INFINITY, false}};
  // The level of its own in a block of distinct compartments (7) or in the
  // block that holds one twice (3).
  for (const int at : {7, 3})
    for (const auto& c : cases)
    {
      for (int q = 0; q < 25; ++q)
        grid().setIl10(Pos2D(q / 5, q % 5), 1e3 + q);
      grid().setIl10(Pos2D(at / 5, at % 5), c.own);
      PlannedUptake plan;
      plan.addAll(list, grid());
      plan.order();
      EXPECT_EQ(plan.run(grid(), 6.0), c.fit) << "IL-10 " << c.own << " at " << at;
      for (int q : compartments)
      {
        const double left = grid().getIl10(Pos2D(q / 5, q % 5));
        EXPECT_EQ(left >= 0 && left <= std::numeric_limits<double>::max(), q != at || c.fit) << q << " " << c.own;
      }
      // In list order (not in blocks) it does not tell.
      PlannedUptake inPlace;
      inPlace.addAll(list, grid());
      EXPECT_FALSE(inPlace.run(grid(), 6.0)) << "IL-10 " << c.own;
    }
  // Taking all there is leaves 0, which is fit.
  owned[7]->surfIL10R = 1e30;
  for (int q = 0; q < 25; ++q)
    grid().setIl10(Pos2D(q / 5, q % 5), 5e4);
  PlannedUptake plan;
  plan.addAll(list, grid());
  plan.order();
  EXPECT_TRUE(plan.run(grid(), 6.0));
  EXPECT_EQ(grid().getIl10(Pos2D(1, 0)), 0.0);
}
