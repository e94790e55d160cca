#include "model/grid/ybsimulationgrid.h"

#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "tests/model/grid/gridtestsupport.h"

#include <gtest/gtest.h>

#include <memory>

using YbSimulationGridTest = GridParamsTest;

namespace
{
// Appends a drug record to the current grid and carries the list to the
// next grid by assignment, as the engine does when it loads the drugs.
AntibioticSimulationGrid* addDrug(YbSimulationGrid& pair, double marker)
{
  YbGrid& current = pair.getCurrentGrid();
  auto* record = new AntibioticSimulationGrid(current.getRange(), 1e-6, 1e-4);
  record->getCurrentGrid()->_grid[5] = marker;
  record->getNextGrid()->_casBnd_grid[1] = marker + 1.0;
  record->getTotalGrid()[2] = marker + 2.0;
  current.getAntibioticSimulationGridList().push_back(record);
  pair.getNextGrid() = current;
  return record;
}
}  // namespace

TEST_F(YbSimulationGridTest, BothGridsShareTheGroups)
{
  YbSimulationGrid pair(Pos2D(1, 1), 2, false, false, false);
  EXPECT_NE(&pair.getCurrentGrid(), &pair.getNextGrid());
  MtbGroup* group = pair.getCurrentGrid().getExtMtb(Pos2D(0, 0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(pair.getNextGrid().getExtMtb(Pos2D(0, 0)), group);
  EXPECT_TRUE(pair.getCurrentGrid().getAntibioticSimulationGridList().empty());
}

TEST_F(YbSimulationGridTest, SwapExchangesRoles)
{
  YbSimulationGrid pair(Pos2D(3, 5), 2, false, false, false);
  YbGrid* current = &pair.getCurrentGrid();
  YbGrid* next = &pair.getNextGrid();
  pair.getNextGrid().setTNF(Pos2D(1, 1), 3.0);
  pair.swap();
  EXPECT_EQ(&pair.getCurrentGrid(), next);
  EXPECT_EQ(&pair.getNextGrid(), current);
  EXPECT_EQ(pair.getCurrentGrid().getTNF(Pos2D(1, 1)), 3.0);
  pair.swap();
  EXPECT_EQ(&pair.getCurrentGrid(), current);
  EXPECT_EQ(&pair.getNextGrid(), next);
}

TEST_F(YbSimulationGridTest, DeepCopySharesNothingOwned)
{
  auto source = std::make_unique<YbSimulationGrid>(Pos2D(3, 5), 2, false, false, false);
  source->getCurrentGrid().setCCL5(Pos2D(2, 4), 1.25);
  source->getCurrentGrid().getExtMtb(Pos2D(2, 4))->setLocation(MTB_EXTRACELLULAR_NONREP);
  AntibioticSimulationGrid* drug0 = addDrug(*source, 10.0);
  AntibioticSimulationGrid* drug1 = addDrug(*source, 20.0);
  SlotAgent agent(AgentType::Mac);
  source->getCurrentGrid().setAgent(Pos2D(0, 0), 1, &agent);

  auto copy = std::make_unique<YbSimulationGrid>(*source);
  YbGrid& cur = copy->getCurrentGrid();
  YbGrid& next = copy->getNextGrid();
  EXPECT_NE(&cur, &source->getCurrentGrid());
  EXPECT_NE(&next, &source->getNextGrid());
  EXPECT_EQ(cur.getCCL5(Pos2D(2, 4)), 1.25);
  // Agent slots still point to the source's agents: the model's clone re-points them.
  EXPECT_EQ(cur.getAgent(Pos2D(0, 0), 1), &agent);

  // Groups: new objects with the same contents, one per compartment, shared by both new grids.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 5; ++y)
    {
      const Pos2D p(x, y);
      MtbGroup* g = cur.getExtMtb(p);
      ASSERT_NE(g, nullptr);
      EXPECT_NE(g, source->getCurrentGrid().getExtMtb(p));
      EXPECT_EQ(next.getExtMtb(p), g);
      EXPECT_EQ(g->getLocation(), source->getCurrentGrid().getExtMtb(p)->getLocation());
    }
  EXPECT_EQ(cur.getExtMtb(Pos2D(2, 4))->getLocation(), MTB_EXTRACELLULAR_NONREP);

  // Drug records: new records at the same indices of both grids, with their
  // own concentration grids holding the source's values.
  ASSERT_EQ(cur.getAntibioticSimulationGridList().size(), 2u);
  ASSERT_EQ(next.getAntibioticSimulationGridList().size(), 2u);
  const AntibioticSimulationGrid* sources[] = {drug0, drug1};
  for (std::size_t i = 0; i < 2; ++i)
  {
    AntibioticSimulationGrid* r = cur.getAntibioticSimulationGridList()[i];
    EXPECT_NE(r, sources[i]);
    EXPECT_EQ(next.getAntibioticSimulationGridList()[i], r);
    EXPECT_NE(r->getCurrentGrid(), sources[i]->getCurrentGrid());
    EXPECT_NE(r->getNextGrid(), sources[i]->getNextGrid());
    EXPECT_EQ(r->getCurrentGrid()->_grid, sources[i]->getCurrentGrid()->_grid);
    EXPECT_EQ(r->getNextGrid()->_casBnd_grid, sources[i]->getNextGrid()->_casBnd_grid);
    EXPECT_EQ(r->getTotalGrid(), sources[i]->getTotalGrid());
    EXPECT_EQ(r->getDiffusivity(), 1e-6);
    EXPECT_EQ(r->getDegRateConst(), 1e-4);
    r->getCurrentGrid()->_grid[5] = -1.0;
    r->getTotalGrid()[2] = -1.0;
  }
  EXPECT_EQ(drug0->getCurrentGrid()->_grid[5], 10.0);
  EXPECT_EQ(drug1->getTotalGrid()[2], 22.0);

  // Destroying the copy first leaves the source whole (AddressSanitizer
  // reports any shared object freed twice or used after the free).
  copy.reset();
  EXPECT_EQ(source->getCurrentGrid().getExtMtb(Pos2D(2, 4))->getLocation(), MTB_EXTRACELLULAR_NONREP);
  EXPECT_EQ(drug0->getCurrentGrid()->_grid[5], 10.0);
  EXPECT_EQ(source->getNextGrid().getAntibioticSimulationGridList()[1], drug1);
}

TEST_F(YbSimulationGridTest, CopyWithoutDrugsDuplicatesTheGrids)
{
  YbSimulationGrid source(Pos2D(2, 2), 2, false, false, false);
  source.getNextGrid().setO2(Pos2D(1, 0), 0.5);
  YbSimulationGrid copy(source);
  EXPECT_TRUE(copy.getCurrentGrid().getAntibioticSimulationGridList().empty());
  EXPECT_TRUE(copy.getNextGrid().getAntibioticSimulationGridList().empty());
  EXPECT_EQ(copy.getNextGrid().getO2(Pos2D(1, 0)), 0.5);
  EXPECT_EQ(copy.getCurrentGrid().getO2(Pos2D(1, 0)), 0.0);
}

TEST_F(YbSimulationGridTest, DestructionSkipsMissingGroups)
{
  auto pair = std::make_unique<YbSimulationGrid>(Pos2D(2, 3), 2, false, false, false);
  addDrug(*pair, 1.0);
  const Pos2D p(1, 2);
  delete pair->getCurrentGrid().getExtMtb(p);
  pair->getCurrentGrid().setExtMtb(p, nullptr);
  pair->getNextGrid().setExtMtb(p, nullptr);
  pair->getCurrentGrid().getAntibioticSimulationGridList().push_back(nullptr);
  // Every remaining group and the record are freed exactly once (checked by
  // AddressSanitizer's leak and double-free detection).
  pair.reset();
  SUCCEED();
}
