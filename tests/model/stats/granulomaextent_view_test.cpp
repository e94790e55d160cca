/*
 * Checks the rules that decide whether a grid compartment belongs to a granuloma, with a
 * hand-filled view in place of a simulation. Tests put positions into the view's sets; the extents
 * then answer for one position through isInGranuloma or for the whole grid through
 * defineCompartmentCount. The area extent also keeps the neighbour counts of its last recount, and
 * getCounts returns them only for a view with the same identity and time.
 */
#include "model/stats/areacelldensityextent.h"
#include "model/stats/extentview.h"
#include "model/stats/mtbextent.h"
#include "model/stats/tcellextent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// A grid of facts, one set per fact, that no model stands behind: the
// extents read nothing but what a view tells.
class FactView : public ExtentView
{
public:
  explicit FactView(Pos2D dim) : _dim(dim) {}

  Pos2D getRange() const override { return _dim; }
  const void* getGridIdentity() const override { return _identity; }
  int getTime() const override { return _time; }
  double getAreaThresholdCellDensity() const override { return _threshold; }
  bool isOccupied(const Pos2D& q) const override { return occupied.count(q) > 0; }
  // The nine-block share of occupied compartments, the grid wrapped.
  double getCellDensity(const Pos2D& p) const override
  {
    // The dimension is added before the remainder because % keeps the sign of a negative operand
    // in C++. On a width of 5, x = 0 with dx = -1 gives (0 - 1 + 5) % 5 = 4, the opposite edge.
    int n = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        n += isOccupied(Pos2D((p.x + dx + _dim.x) % _dim.x, (p.y + dy + _dim.y) % _dim.y));
    return n / 9.0;
  }
  bool isCaseated(const Pos2D& p) const override { return caseated.count(p) > 0; }
  bool hasInfectedMac(const Pos2D& p) const override { return infectedMac.count(p) > 0; }
  bool hasActiveExtMtb(const Pos2D& p) const override { return activeExtMtb.count(p) > 0; }
  bool hasTgamOrTcyt(const Pos2D& p) const override { return tcell.count(p) > 0; }

  std::set<Pos2D> occupied, caseated, infectedMac, activeExtMtb, tcell;
  // Copying a view copies this pointer too, so a copy still passes for the original grid until it
  // is given another value.
  const void* _identity = this;
  int _time = 0;
  double _threshold = 0.5;

private:
  Pos2D _dim;
};

// Which of AreaCellDensity, Mtb, Tcell hold at p.
std::string membership(const FactView& view, const Pos2D& p)
{
  const AreaCellDensityExtent area("AreaCellDensity");
  const MtbExtent mtb("Mtb");
  const TcellExtent tcell("Tcell");
  // One digit per extent in the order of the list below, so "010" means that only the Mtb rule
  // holds.
  std::string in;
  for (const GranulomaExtent* extent : std::vector<const GranulomaExtent*>{&area, &mtb, &tcell})
    in += extent->isInGranuloma(p, view) ? "1" : "0";
  return in;
}
}  // namespace

TEST(GranulomaExtentView, EachRuleReadsItsOwnFacts)
{
  struct Case
  {
    const char* fact;
    // A pointer to member, so that each case names the one set it fills.
    std::set<Pos2D> FactView::*set;
    const char* expected;
  };
  const Case cases[] = {
      {"caseated", &FactView::caseated, "100"},
      {"infected macrophage", &FactView::infectedMac, "010"},
      {"active bacteria", &FactView::activeExtMtb, "010"},
      {"Tgam or Tcyt", &FactView::tcell, "001"},
      {"one occupied compartment", &FactView::occupied, "000"},
  };
  for (const Case& c : cases)
  {
    // A new view for each case, so that no fact of an earlier case is still set.
    FactView view(Pos2D(7, 7));
    (view.*c.set).insert(Pos2D(3, 3));
    EXPECT_EQ(membership(view, Pos2D(3, 3)), c.expected) << c.fact;
    // The block around (5, 5) spans 4 to 6 in both directions and does not reach (3, 3).
    EXPECT_EQ(membership(view, Pos2D(5, 5)), "000") << c.fact;
  }
}

TEST(GranulomaExtentView, TheAreaRuleComparesTheDensityWithTheThreshold)
{
  FactView view(Pos2D(7, 7));
  for (const Pos2D& p : {Pos2D(2, 3), Pos2D(3, 3), Pos2D(4, 3), Pos2D(3, 2)})
    view.occupied.insert(p);
  // (3, 3) sees 4 of 9, (3, 4) 3 of 9.
  EXPECT_EQ(membership(view, Pos2D(3, 3)), "000");
  // Exactly the density at (3, 3), which now counts as inside: the rule includes the threshold
  // itself.
  view._threshold = 4.0 / 9.0;
  EXPECT_EQ(membership(view, Pos2D(3, 3)), "100");
  EXPECT_EQ(membership(view, Pos2D(3, 4)), "000");
}

TEST(GranulomaExtentView, ARecountCountsTheWholeViewAndTheAreaKeepsItsDensitiesForThatViewAndStep)
{
  FactView view(Pos2D(5, 4));
  // Two opposite corners are among the three, so a recount that left out the first or last row or
  // column would fall short.
  view.tcell = {Pos2D(0, 0), Pos2D(4, 3), Pos2D(2, 1)};
  TcellExtent tcell("Tcell");
  tcell.defineCompartmentCount(view);
  EXPECT_EQ(tcell.getCompartmentCount(), 3);

  // Wrapped: the corner's block reaches the opposite edges.
  view.occupied = {Pos2D(0, 0), Pos2D(4, 3), Pos2D(4, 0), Pos2D(0, 3), Pos2D(1, 1)};
  // Only (0, 0) has all five occupied compartments in its wrapped block; (4, 3), for one, sees
  // four, as (1, 1) is out of its reach.
  view._threshold = 5.0 / 9.0;
  AreaCellDensityExtent area("AreaCellDensity");
  EXPECT_EQ(area.getCounts(view), nullptr);
  area.defineCompartmentCount(view);
  // Counts the compartments the rule accepts when asked one by one, to hold against the recount's
  // total.
  int expected = 0;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 4; ++y)
      expected += area.isInGranuloma(Pos2D(x, y), view);
  EXPECT_EQ(area.getCompartmentCount(), expected);
  EXPECT_EQ(expected, 1);
  const OccupiedNeighbourCounts* counts = area.getCounts(view);
  ASSERT_NE(counts, nullptr);
  EXPECT_EQ(counts->at(Pos2D(0, 0)), 5);
  EXPECT_DOUBLE_EQ(counts->density(Pos2D(1, 1)), view.getCellDensity(Pos2D(1, 1)));

  FactView other = view;
  other._identity = &other;
  EXPECT_EQ(area.getCounts(other), nullptr);
  // The identity still matches here, so the changed time alone makes the kept counts stale.
  view._time = 1;
  EXPECT_EQ(area.getCounts(view), nullptr);
}
