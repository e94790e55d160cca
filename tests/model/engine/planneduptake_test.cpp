// The uptake list of a step: the same TNF and IL-10 uptake as the cells'
// own calls, bit for bit, in their order; cells that do not run the model's
// own sources are called.

#include "model/engine/planneduptake.h"

#include "model/agent/tgam.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
  PlannedUptakeTest()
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
    own.reset(new OwnUptakeMac(0, ownAt, Mac::MAC_RESTING, 0.0, false, false, false, false, false, false, 0, 0, 0,
                               grid()));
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
  const std::vector<std::pair<double, double>> levels = {{5e4, 2e3},  {0.0, 0.0},      {-4.0, -0.0},
                                                         {nan, 7.0},  {INFINITY, nan}, {1e-300, 5e-324}};
  for (const auto& [tnf, il10] : levels)
  {
    for (const Pos2D& p : {sharedAt, ownAt, greedyAt})
    {
      grid().setTNF(p, tnf);
      grid().setIl10(p, il10);
    }
    const mactest::SavedLayers before(grid(), sharedAt);
    for (int pass = 0; pass < 3; ++pass)
      for (Agent* a : cells)
        a->solveDegradation(grid(), 6.0, false, false);
    const std::vector<double> called = trace();
    EXPECT_EQ(own->calls, 3);

    before.restore(grid());
    own->calls = 0;
    PlannedUptake plan;
    plan.addAll(cells, grid());
    ASSERT_EQ(plan.size(), cells.size());
    for (int pass = 0; pass < 3; ++pass)
      plan.run(grid(), 6.0);
    EXPECT_EQ(mactest::bitsOf(trace()), mactest::bitsOf(called)) << "TNF " << tnf << " IL-10 " << il10;
    EXPECT_EQ(own->calls, 3) << "a cell with its own uptake is called each pass";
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
  const mactest::SavedLayers before(grid(), sharedAt);
  for (int pass = 0; pass < 3; ++pass)
    for (Agent* a : list)
      a->solveDegradation(grid(), 6.0, false, false);
  const std::vector<double> called = trace();

  before.restore(grid());
  PlannedUptake plan;
  plan.addAll(list, grid());
  plan.order();
  for (int pass = 0; pass < 3; ++pass)
    plan.run(grid(), 6.0);
  EXPECT_EQ(mactest::bitsOf(trace()), mactest::bitsOf(called));
}
