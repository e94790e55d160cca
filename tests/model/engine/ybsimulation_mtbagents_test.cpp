/*
 * Checks that copying a model whose bacteria are agents leaves each bacterium's drug entries
 * pointing at the drug records of the model that holds it. The fixture gives both grids the same
 * two records, and the helper walks the first macrophage and the 25 compartments to compare
 * pointers. The test runs it on a new copy, on the same copy reused as a target, and on the
 * source.
 */
#include "model/engine/ybsimulation.h"

#include "model/agent/mac.h"
#include "model/core/edition.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modelswitchesfor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A 5 x 5 model keeping bacteria as agents, with two drug records.
class SimulationMtbAgentsTest : public mactest::MacTest
{
protected:
  SimulationMtbAgentsTest()
  {
    // The legacy edition's histograms take at least one sample.
    sim = editionbuild::simulation(Pos2D(5, 5), 2, bacteriaSwitches(true, false), 10, 10, LEGACY_EDITION ? 1 : 0);
    for (int i = 0; i < 2; ++i)
    {
      AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(5, 5));
      grid().getAntibioticSimulationGridList().push_back(drug);
      // Both grids list the same pointer, so a record is shared between them, not duplicated.
      sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    }
  }

  // Every bacterium's entries point at the model's own records.
  static void expectOwnRecords(const YbSimulation& model, std::size_t bacteria)
  {
    const std::vector<AntibioticSimulationGrid*>& records = model.getCurrentGrid().getAntibioticSimulationGridList();
    std::vector<const MtbGroup*> groups{model.getMacList().at(0)->getIntMtb()};
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        groups.push_back(model.getCurrentGrid().getExtMtb(Pos2D(x, y)));
    // Counting the visited bacteria keeps the check from passing on empty groups, where the loops
    // would compare nothing.
    std::size_t seen = 0;
    for (const MtbGroup* g : groups)
      for (MtbGroup::State s : {MtbStateDef::MTB_ACTIVE, MtbStateDef::MTB_DEAD})
        for (const Mtb* m : g->getMtbList(s))
        {
          ++seen;
          ASSERT_EQ(m->getAbxConcentrationList().size(), 2u);
          EXPECT_EQ(m->getAbxConcentrationList()[0]->getAbxgrid(), records[0]);
          EXPECT_EQ(m->getAbxConcentrationList()[1]->getAbxgrid(), records[1]);
        }
    EXPECT_EQ(seen, bacteria);
  }
};
}  // namespace

TEST_F(SimulationMtbAgentsTest, ACloneRepointsTheBacteriaAtItsOwnRecords)
{
  MtbGroup* compartment = grid().getExtMtb(Pos2D(1, 3));
  // Three bacteria here and two in the macrophage below make the five expected later; killed ones
  // stay listed as dead, so they still count.
  compartment->inc(MtbStateDef::MTB_ACTIVE, 3, grid());
  compartment->kill(1.0);
  Mac* mac =
      new Mac(0, Pos2D(2, 2), Mac::MAC_INFECTED, 2.0, false, false, bacteriaSwitches(true, false), 0, 0, 0, grid());
  sim->getMacList().push_back(mac);
  grid().addAgent(mac, Pos2D(2, 2));

  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  ASSERT_NE(copy->getCurrentGrid().getAntibioticSimulationGridList()[0], grid().getAntibioticSimulationGridList()[0]);
  expectOwnRecords(*copy, 5);
  sim->clone(copy.get());
  expectOwnRecords(*copy, 5);
  expectOwnRecords(*sim, 5);
}
