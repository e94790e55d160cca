// The legacy grid walk's PET-hot score and granuloma counts, the lesion size
// and the spread of the bacteria-holding compartments.

#include "legacy/stats/mtbstat.h"
#include "model/agent/mac.h"
#include "model/agent/tgam.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Each test builds a small model, places cells, bacteria or caseum in chosen compartments, has the
// model compute its figures and compares them with values worked out by hand. The parameters must
// be set before build(), and cells placed before walk().
class LegacyLesionTest : public ModelTest
{
protected:
  LegacyLesionTest()
  {
    // The grid reads its caseation threshold when it is built; at 0 every
    // compartment would count as caseum.
    params().Core_nrKillingsCaseation = 10;
    params().Core_Mac_nrIntMtbBurstCInf = 20;
    build(Pos2D(5, 5));
  }

  // Replaces the model, so each case of a table starts from an empty grid. References taken from
  // grid() or stats() before this call are dangling after it.
  void build(const Pos2D& dim)
  {
    sim.reset(new YbSimulation(dim, 2, ModelSwitches{}, MtbStat(10, false, false, 0, 0)));
    sim->setAreaThresholdCellDensity(1e9);  // only caseum is granuloma unless a test says
  }

  // Looked up through sim on every call, so the accessors follow a rebuilt model.
  YbGrid& grid() { return sim->getCurrentGrid(); }
  const Stats& stats() { return sim->getStats(); }

  // Inside the fixture the enumerator Tgam hides the agent class of the same name.
  enum Kind
  {
    Resting,
    Infected,
    ChronicallyInfected,
    Tgam
  };
  // A cell at p, in the given slot (the other slots as they were).
  void add(Kind kind, const Pos2D& p, int slot = 0)
  {
    Agent* a = nullptr;
    switch (kind)
    {
      case Resting: a = sim->createMac(p, 0, Mac::MAC_RESTING, 0); break;
      case Infected: a = sim->createMac(p, 0, Mac::MAC_INFECTED, 1); break;
      case ChronicallyInfected: a = chronicallyInfected(p); break;
      case Tgam: a = sim->createTgam(p, 0, false); break;
    }
    // The model chooses the slot when it creates a cell, so the cell is looked for and moved if it
    // landed in the other one. Whatever stood in the wanted slot is overwritten in the grid;
    // callers therefore fill a compartment's slots one at a time.
    for (int k = 0; k < 2; ++k)
      if (grid().getAgent(p, k) == a && k != slot)
      {
        grid().setAgent(p, k, nullptr);
        grid().setAgent(p, slot, a);
      }
  }

  // Only a macrophage whose NF-kB is on can start chronically infected.
  Mac* chronicallyInfected(const Pos2D& p)
  {
    Mac* mac = new Mac(0, p, Mac::MAC_CINFECTED, 1.0, true, false, ModelSwitches{}, 0, 0, 0, grid());
    // Built without createMac, so the macrophage has to be entered by hand in both places: the
    // model's list and the grid.
    sim->getMacList().push_back(mac);
    EXPECT_TRUE(grid().addAgent(mac, p));
    return mac;
  }

  void caseate(const Pos2D& p) { grid().setIndexedValue(YbGrid::TRAPPED_CASEATION, p, 1.0); }
  void addExtMtb(const Pos2D& p, double n) { grid().getExtMtb(p)->inc(MtbStateDef::MTB_ACTIVE, n); }

  void walk()
  {
    // Clears the step's figures first, so that the results are those of this one walk.
    sim->getStats().resetStepStats();
    sim->updateGridStats();
  }

  std::unique_ptr<YbSimulation> sim;
};
}  // namespace

// The score of a compartment is a sum over its TNF and both slots. In the T cell case, 2.9 TNF
// gives 2, the chronically infected macrophage 9 and the T cell 6, together 17.
TEST_F(LegacyLesionTest, PetHotScoreCountsEverySlotAndWeighsTCellsSix)
{
  const struct
  {
    const char* what;
    double tnf;
    std::vector<std::pair<Kind, int>> cells;  // kind, slot
    double score;                             // what the compartment adds to TotPethot (0: not counted)
  } cases[] = {
      {"a resting macrophage and no TNF score 1: not counted", 0.0, {{Resting, 0}}, 0.0},
      {"an infected macrophage scores 4", 0.0, {{Infected, 0}}, 4.0},
      {"TNF 45.7 adds 30", 45.7, {}, 30.0},
      {"negative TNF adds nothing", -3.0, {{Infected, 0}}, 4.0},
      {"a T cell adds 6 to the chronically infected 9", 2.9, {{ChronicallyInfected, 0}, {Tgam, 1}}, 17.0},
      // Slot 0 empty: the macrophage in slot 1 still scores.
      {"an infected macrophage after an empty slot", 0.0, {{Infected, 1}}, 4.0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    build(Pos2D(5, 5));
    const Pos2D p(2, 3);
    grid().setTNF(p, c.tnf);
    for (const auto& cell : c.cells)
      add(cell.first, p, cell.second);
    walk();
    EXPECT_EQ(stats().getTotPethot(), c.score);
    // One compartment is filled per case, so the count is 1 when it scores high enough and 0
    // otherwise.
    EXPECT_EQ(stats().getNrPethotCompartments(), c.score > 0 ? 1.0 : 0.0);
  }
}

// The lesion size is the diameter of a disc with the granuloma's area, 2 * sqrt(area / pi), at
// 0.0004 per compartment. All 100 compartments give 0.04 and a diameter of about 0.2257.
TEST_F(LegacyLesionTest, TheLesionIsTheDiscOfTheGranulomaCompartments)
{
  const struct
  {
    const char* what;
    // At 0 even an empty compartment reaches the density threshold; at 1e9 none does.
    double threshold;
    int caseated;
    int area;
    double lesion;
  } cases[] = {
      {"no granuloma", 1e9, 0, 0, 0.0},
      {"every compartment by density", 0.0, 0, 100, 0.22567583344028638},
      {"caseum without cells", 1e9, 3, 3, 2 * std::sqrt(0.0012 / 3.141592653)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    build(Pos2D(10, 10));
    sim->setAreaThresholdCellDensity(c.threshold);
    // Puts caseum at (0, 0), (1, 2) and (2, 4), which do not touch: the size depends on their
    // number, not their arrangement.
    for (int k = 0; k < c.caseated; ++k)
      caseate(Pos2D(k, 2 * k));
    walk();
    EXPECT_EQ(stats().getAreaCellDensity(), c.area);
    EXPECT_DOUBLE_EQ(stats().getLesionSize(), c.lesion);
  }
  // Still the figures of the last case. This check is exact, so the order of the multiplications
  // matters to the last bit.
  EXPECT_EQ(stats().getLesionSize(), 2 * std::sqrt(3 * 400 * 1e-06 / 3.141592653));
}

TEST_F(LegacyLesionTest, GranulomaCompartmentsWithCellsCountOnceEach)
{
  sim->setAreaThresholdCellDensity(0.0);
  add(Resting, Pos2D(0, 0), 0);
  add(Infected, Pos2D(3, 3), 1);
  add(Tgam, Pos2D(1, 1), 0);
  add(Tgam, Pos2D(1, 1), 1);
  add(Resting, Pos2D(2, 2), 0);
  add(Tgam, Pos2D(2, 2), 1);
  walk();
  // Macrophages stand in (0, 0), (3, 3) and (2, 2). T cells stand in (1, 1) and (2, 2), which
  // gives 2 although there are three of them.
  EXPECT_EQ(stats().getNrOfMacsInGran(), 3);
  EXPECT_EQ(stats().getNrOfTcellsInGran(), 2);
  EXPECT_EQ(stats().getAreaCellDensity(), 25);
}

// The radial figure is the mean distance from the centre of the counted compartments: (0, 0) and
// (3, 4) have their centre at (1.5, 2), 2.5 from each. The compressed figure depends on their
// number n alone and grows with sqrt(n).
TEST_F(LegacyLesionTest, TheSpreadOfTheBacteriaHoldingCompartments)
{
  const struct
  {
    const char* what;
    std::vector<Pos2D> extMtb;
    std::vector<std::pair<Kind, Pos2D>> cells;
    std::vector<Pos2D> caseated;
    double radial;
    double compressed;
  } cases[] = {
      {"nothing", {}, {}, {}, 0.0, 0.0},
      {"one compartment", {Pos2D(1, 1)}, {}, {}, 0.0, 0.7522527781342878},
      {"(0, 0) and (3, 4)", {Pos2D(0, 0), Pos2D(3, 4)}, {}, {}, 2.5, 0.7522527781342878 * std::sqrt(2.0)},
      {"infected macrophages hold bacteria, resting ones not",
       {},
       {{Infected, Pos2D(0, 0)}, {ChronicallyInfected, Pos2D(0, 4)}, {Resting, Pos2D(4, 4)}},
       {},
       2.0,
       0.7522527781342878 * std::sqrt(2.0)},
      {"caseum is never counted",
       {Pos2D(0, 0), Pos2D(4, 4), Pos2D(1, 0)},
       {},
       {Pos2D(4, 4)},
       0.5,
       0.7522527781342878 * std::sqrt(2.0)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    build(Pos2D(5, 5));
    for (const Pos2D& p : c.extMtb)
      addExtMtb(p, 3.0);
    for (const auto& cell : c.cells)
      add(cell.first, cell.second);
    for (const Pos2D& p : c.caseated)
      caseate(p);
    // Called directly, without a grid walk. In the last case (4, 4) holds bacteria but is caseum,
    // so (0, 0) and (1, 0) remain, each 0.5 from their centre.
    sim->calculateMinMtbRadius();
    EXPECT_EQ(stats().getRadialMtbSF(), c.radial);
    EXPECT_DOUBLE_EQ(stats().getCompressedMtbSF(), c.compressed);
  }
}
