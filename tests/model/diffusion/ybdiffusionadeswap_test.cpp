#include "model/core/edition.h"
#include "model/grid/moleculearrays.h"
#include "tests/model/diffusion/diffusiontestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace difftest;

namespace
{
// A 7 x 7 grid in its bordered 9 x 9 layout.
std::size_t at(int x, int y)
{
  return static_cast<std::size_t>(x + 1) * 9 + (y + 1);
}

TEST_F(DiffusionTest, ADESweepsOfASpikeAtLambdaOne)
{
  ZereParam::getInstance()->Core_timestepDiffusion = 1.0;
  const double D = 4e-06;  // lambda = 1: a = -1/3, b = 1/3
  const double b = 1.0 / 3.0;
  std::vector<double> src(81, 0.0);
  src[at(3, 3)] = 1.0;
  const struct
  {
    const char* name;
    void (*sweep)(const double*, double*, const Pos2D&, double, double);
    int dir;  // -1: the sweep reaches the spike's lower neighbours first
  } sweeps[] = {{"up", &YbDiffusionADE_Swap::diffuse_u, -1},
                {"down", &YbDiffusionADE_Swap::diffuse_v, 1},
                {"up no flux", &YbDiffusionADE_Swap::diffuse_u_nofluxbc, -1},
                {"down no flux", &YbDiffusionADE_Swap::diffuse_v_nofluxbc, 1}};
  for (const auto& s : sweeps)
  {
    std::vector<double> dst(81, 0.0);
    s.sweep(src.data(), dst.data(), Pos2D(7, 7), D, 1e-12);
    // The two neighbours met before the spike read its old value.
    EXPECT_EQ(b, dst[at(3 + s.dir, 3)]) << s.name;
    EXPECT_EQ(b, dst[at(3, 3 + s.dir)]) << s.name;
    // The spike itself: a + 2 b^2 = -1/9, cut to 0.
    EXPECT_EQ(0.0, dst[at(3, 3)]) << s.name;
    // Compartments the sweep passed before reaching the spike's row and column stay empty.
    EXPECT_EQ(0.0, dst[at(3 + s.dir, 3 + s.dir)]) << s.name;
    EXPECT_EQ(0.0, dst[at(3 + 2 * s.dir, 3)]) << s.name;
  }
}

TEST_F(DiffusionTest, ADEWithoutDiffusionAveragesTheTwoSolutions)
{
  std::unique_ptr<YbSimulationGrid> pair = makePair(Pos2D(3, 3));
  YbGrid& c = pair->getCurrentGrid();
  const std::size_t j = c.paddedIndex(Pos2D(1, 1));
  const std::size_t k = c.paddedIndex(Pos2D(2, 0));
  c.molecule(YbGrid::TNF)[j] = 5.0;  // the field itself does not enter the sweeps
  c.moleculeU(YbGrid::TNF)[j] = 2.0;
  c.moleculeV(YbGrid::TNF)[j] = 4.0;
  c.moleculeU(YbGrid::TNF)[k] = 1e-13;
  c.moleculeV(YbGrid::TNF)[k] = 6.0;
  YbDiffusionADE_Swap().diffuse(*pair, 0, false, false, false);
  const YbGrid& n = pair->getCurrentGrid();
  EXPECT_EQ(3.0, n.molecule(YbGrid::TNF)[j]);
  EXPECT_EQ(2.0, n.moleculeU(YbGrid::TNF)[j]);
  EXPECT_EQ(4.0, n.moleculeV(YbGrid::TNF)[j]);
  EXPECT_EQ(0.0, n.moleculeU(YbGrid::TNF)[k]);
  EXPECT_EQ(3.0, n.molecule(YbGrid::TNF)[k]);
}

TEST_F(DiffusionTest, ADELeavesTheDerivedChemokinesCopiesAlone)
{
  std::unique_ptr<YbSimulationGrid> pair = makePair(Pos2D(3, 4));
  fill(pair->getCurrentGrid(), YbGrid::CCL2, [](int x, int y) { return 8.0 + x - y; });
  YbGrid& next = pair->getNextGrid();
  const std::size_t j = next.paddedIndex(Pos2D(2, 3));
  next.moleculeU(YbGrid::CCL5)[j] = 42.0;
  next.moleculeV(YbGrid::CXCL9)[j] = -1.0;
  YbDiffusionADE_Swap().diffuse(*pair, 0, false, false, false);
  const YbGrid& now = pair->getCurrentGrid();
  EXPECT_EQ(now.molecule(YbGrid::CCL2)[j] * 0.5, now.molecule(YbGrid::CCL5)[j]);
  EXPECT_EQ(42.0, now.moleculeU(YbGrid::CCL5)[j]);
  EXPECT_EQ(-1.0, now.moleculeV(YbGrid::CXCL9)[j]);
}

// The sub-steps of an agent step but its last need not leave CCL2's mean,
// CCL5 and CXCL9 in the next grid: nothing in a sub-step reads them, the
// sources only add to them, and the last sub-step writes them afresh. Ten
// sub-steps with sources between them, the means due only in the last, leave
// the current grid as ten with the means always due, bit for bit, in every
// width and when CCL2 is zero (its sweeps then give the known result); while
// they are not due the next grid keeps what it had.
TEST_F(DiffusionTest, ADEChemokineMeansOnlyWhenDueLeaveTheSameStep)
{
  everythingDiffuses();
  Params& p = *ZereParam::getInstance();
  p.Core_Mac_dCCL2 = 4.0;
  p.Core_Mac_dCCL5 = 2.0;
  p.Core_Mac_dCXCL9 = 1.0;
  const YbGrid::GRID_IDX chemokines[] = {YbGrid::CCL2, YbGrid::CCL5, YbGrid::CXCL9};
  std::vector<int> widths = {2};
  if (YbDiffusionADE_Swap::widestLanes() > 2)
    widths.push_back(YbDiffusionADE_Swap::widestLanes());
  for (int lanes : widths)
    for (bool ccl2Moves : {true, false})
    {
      const Pos2D dim(17, 21);
      std::unique_ptr<YbSimulationGrid> always = makePair(dim);
      fill(always->getCurrentGrid(), YbGrid::TNF, [](int x, int y) { return pattern(0, x, y); });
      fill(always->getCurrentGrid(), YbGrid::IL10, [](int x, int y) { return pattern(4, x, y); });
      if (ccl2Moves)
        fill(always->getCurrentGrid(), YbGrid::CCL2, [](int x, int y) { return pattern(3, x, y); });
      std::unique_ptr<YbSimulationGrid> atEnd(new YbSimulationGrid(*always));
      YbDiffusionADE_Swap a(lanes);
      YbDiffusionADE_Swap b(lanes);
      const int subSteps = 10;
      for (int i = 0; i < subSteps; ++i)
      {
        b.setChemokineMeansDue(i + 1 == subSteps);
        const double sentinel = 1234.5;
        const std::size_t j = atEnd->getNextGrid().paddedIndex(Pos2D(5, 6));
        atEnd->getNextGrid().molecule(YbGrid::CCL5)[j] = sentinel;
        a.diffuse(*always, 0, false, false, false);
        b.diffuse(*atEnd, 0, false, false, false);
        if (i + 1 < subSteps)
        {
          EXPECT_EQ(sentinel, atEnd->getCurrentGrid().molecule(YbGrid::CCL5)[j]) << lanes << " lanes, sub-step " << i;
        }
        // What a sub-step's sources add, into every copy.
        for (YbSimulationGrid* pair : {always.get(), atEnd.get()})
          for (YbGrid::GRID_IDX idx : chemokines)
          {
            const MoleculeArrays m = MoleculeArrays::of(pair->getCurrentGrid(), idx);
            m.inc(pair->getCurrentGrid().paddedIndex(Pos2D(3 + i, 4)), 0.25 * (i + 1));
          }
      }
      const YbGrid& x = always->getCurrentGrid();
      const YbGrid& y = atEnd->getCurrentGrid();
      auto expectSame = [&](const YbGrid::Layer& u, const YbGrid::Layer& v, YbGrid::GRID_IDX l)
      {
        EXPECT_EQ(0, std::memcmp(u.data(), v.data(), u.size() * sizeof(double)))
            << lanes << " lanes, CCL2 " << (ccl2Moves ? "moving" : "zero") << ", layer " << l;
      };
      for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
      {
        const YbGrid::GRID_IDX l = static_cast<YbGrid::GRID_IDX>(idx);
        expectSame(x.molecule(l), y.molecule(l), l);
        expectSame(x.moleculeU(l), y.moleculeU(l), l);
        expectSame(x.moleculeV(l), y.moleculeV(l), l);
      }
      EXPECT_GT(sum(atEnd->getCurrentGrid(), YbGrid::CCL5), 0.0);
    }
}

TEST_F(DiffusionTest, ADEDoesNotDecayTheShedReceptor)
{
  ZereParam::getInstance()->Molecular_TNF_diffusivityShedTNFR2 = 4e-06 / 6.0 * 0.3;
  std::unique_ptr<YbSimulationGrid> pair = makePair(Pos2D(5, 5));
  fill(pair->getCurrentGrid(), YbGrid::SHED_TNFR2, [](int x, int y) { return x == 2 && y == 2 ? 1.0 : 0.0; });
  YbDiffusionADE_Swap().diffuse(*pair, 0, false, false, false);
  const double once = sum(pair->getCurrentGrid(), YbGrid::SHED_TNFR2);
  EXPECT_GT(once, 0.9);  // only what crossed the edge is gone
  EXPECT_LE(once, 1.0 + 1e-15);
}

// The four-lane sweeps against the two-lane ones: after 100 sub-steps every
// molecule layer and copy of both grids holds the same bits. The cases set
// how many absorbing fields move (four lanes take three or four of them, the
// rest go two or one at a time), whether the antibodies bind (the release then runs
// after the sweeps, not row by row) and the grid's shape (odd widths leave
// tails; narrow grids take the rows one by one). The legacy edition has no
// TGF-beta, the sixth field: its cases move the others of theirs.
TEST_F(DiffusionTest, ADEFourLanesGiveTheTwoLanesFields)
{
  if (YbDiffusionADE_Swap::widestLanes() < 4)
    GTEST_SKIP() << "this processor has no four-lane sweeps";
  const YbGrid::GRID_IDX absorbing[] = {YbGrid::TNF,  YbGrid::SHED_TNFR2, YbGrid::MAC_ATTRACTANT,
                                        YbGrid::CCL2, YbGrid::IL10,       YB_ROW_IN(SIM, YbGrid::TGFB_ACTIVE)};
  const struct
  {
    const char* name;
    unsigned moving;  // bit i: absorbing[i] starts filled
    bool antibodies;
    Pos2D dim;
  } cases[] = {{"six fields", 0x3f, false, Pos2D(23, 30)},
               {"six fields, antibodies bound", 0x3f, true, Pos2D(23, 30)},
               {"five fields", 0x2f, false, Pos2D(17, 21)},
               {"four fields, CCL2 in the last lane", 0x0f, false, Pos2D(12, 13)},
               {"four fields without the shed receptor", 0x1d, false, Pos2D(14, 11)},
               {"three fields, as in a default run", 0x19, false, Pos2D(20, 19)},
               {"three fields with the shed receptor", 0x07, false, Pos2D(11, 16)},
               {"narrow grid", 0x3f, false, Pos2D(9, 7)}};
  everythingDiffuses();
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_KD2 = 1e-10;
  p.Molecular_TNF_kOn2 = 1e6;
  for (const auto& c : cases)
  {
    p.Mod_Etanercept_dosage = p.Mod_Infliximab_dosage = c.antibodies ? 1.0 : 0.0;
    p.Mod_Etanercept_kOn = p.Mod_Infliximab_kOn = 1e5;
    std::unique_ptr<YbSimulationGrid> two = makePair(c.dim);
    for (int f = 0; f < static_cast<int>(std::size(absorbing)); ++f)
      if (c.moving & (1u << f))
        // Every seventh compartment near the cut-off, so that some values are cut.
        fill(two->getCurrentGrid(), absorbing[f],
             [f](int x, int y) { return pattern(f, x, y) * ((x + y) % 7 == 0 ? 1e-12 : 1.0); });
    std::unique_ptr<YbSimulationGrid> four(new YbSimulationGrid(*two));
    YbDiffusionADE_Swap twoLanes(2);
    std::unique_ptr<YbDiffusion> fourLanes(YbDiffusionADE_Swap(4).clone());
    for (int step = 0; step < 100; ++step)
    {
      twoLanes.diffuse(*two, 0, false, false, false);
      fourLanes->diffuse(*four, 0, false, false, false);
    }
    auto expectSame = [&](const YbGrid::Layer& a, const YbGrid::Layer& b, const char* grid, int idx)
    {
      ASSERT_EQ(a.size(), b.size());
      EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(double)))
          << c.name << ", " << grid << " grid, layer " << static_cast<YbGrid::GRID_IDX>(idx);
    };
    const YbGrid* grids[][2] = {{&two->getCurrentGrid(), &four->getCurrentGrid()},
                                {&two->getNextGrid(), &four->getNextGrid()}};
    for (int g = 0; g < 2; ++g)
      for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
      {
        const YbGrid::GRID_IDX i = static_cast<YbGrid::GRID_IDX>(idx);
        const char* name = g == 0 ? "current" : "next";
        expectSame(grids[g][0]->molecule(i), grids[g][1]->molecule(i), name, idx);
        expectSame(grids[g][0]->moleculeU(i), grids[g][1]->moleculeU(i), name, idx);
        expectSame(grids[g][0]->moleculeV(i), grids[g][1]->moleculeV(i), name, idx);
      }
    EXPECT_GT(sum(two->getCurrentGrid(), YbGrid::TNF), 0.0) << c.name;
  }
}

TEST_F(DiffusionTest, ADELanesOtherThanTwoOrTheWidestAreRefused)
{
  EXPECT_EQ(2, YbDiffusionADE_Swap(2).lanes());
  EXPECT_EQ(YbDiffusionADE_Swap::widestLanes(), YbDiffusionADE_Swap().lanes());
  for (int lanes : {0, 1, 3, 8})
    EXPECT_EQ("YbDiffusionADE_Swap::YbDiffusionADE_Swap, " + std::to_string(lanes) +
                  " lanes are not available on this processor",
              errorOf([lanes] { YbDiffusionADE_Swap solver(lanes); }));
}
}  // namespace
