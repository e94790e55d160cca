// Saved states of models whose agents are away from the grid's slots:
// particles held by a macrophage and on both vascular lists beside one on
// the grid, and dendritic cells travelling in the lymphatics.

#include "model/agent/dcellzere.h"
#include "model/agent/delivery.h"
#include "model/agent/lymphaticszere.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/vascular/vascular.h"
#include "tests/model/state/savedstatetestsupport.h"

#include <vector>

using namespace savedstatetest;

namespace
{
class TransitArchiveTest : public SavedStateTest
{
protected:
  static constexpr int SIDE = 5;

  // An empty model with one drug record on both grids.
  static std::unique_ptr<YbSimulation> modelWithDrug()
  {
    auto sim = emptyModel(SIDE);
    AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(SIDE, SIDE));
    drug->setName("A");
    drug->setInitialLoadMass(2e-9);
    sim->getCurrentGrid().getAntibioticSimulationGridList().push_back(drug);
    sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    return sim;
  }

  static const AntibioticSimulationGrid* record(const YbSimulation& sim)
  {
    return sim.getCurrentGrid().getAntibioticSimulationGridList().at(0);
  }

  // The particles of the model: the grid's list, the first macrophage's, then
  // the two vascular lists.
  static std::vector<const Delivery*> particles(const YbSimulation& sim)
  {
    std::vector<const Delivery*> all;
    const Vascular& vascular = *sim.getVascular();
    const std::vector<Delivery*>* lists[] = {&sim.getDeliveryList(), &sim.getMacList().at(0)->getIntDelivery(),
                                             &vascular.getDeliveryList(), &vascular.getIntDeliveryList()};
    for (const std::vector<Delivery*>* list : lists)
      all.insert(all.end(), list->begin(), list->end());
    return all;
  }
};
}  // namespace

TEST_F(TransitArchiveTest, ParticlesOnTheGridInAMacrophageAndOnBothVascularListsReadBack)
{
  auto sim = modelWithDrug();
  YbGrid& grid = sim->getCurrentGrid();
  Mac* mac = new Mac(0, Pos2D(1, 1), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 2, 0, grid);
  sim->getMacList().push_back(mac);
  grid.addAgent(mac, mac->getPosition());
  Delivery* onGrid = new Delivery(0, Pos2D(3, 2), Delivery::DELIVERY_EXT, grid);
  sim->getDeliveryList().push_back(onGrid);
  grid.setAgent(Pos2D(3, 2), 1, onGrid);
  sim->getNextGrid().setAgent(Pos2D(3, 2), 1, onGrid);
  Delivery* outside = new Delivery(0, Pos2D(0, 0), Delivery::DELIVERY_EXT, grid);
  outside->setNumExtDelivery(1500.0);
  sim->getVascular()->getDeliveryList().push_back(outside);
  Delivery* inside = new Delivery(0, Pos2D(0, 0), Delivery::DELIVERY_INT, grid);
  inside->setNumIntDelivery(3000.0);
  sim->getVascular()->getIntDeliveryList().push_back(inside);
  const std::vector<const Delivery*> before = particles(*sim);
  ASSERT_EQ(before.size(), 5u);

  const std::string text = saveText(*sim);
  auto loaded = emptyModel(SIDE);
  loadText(*loaded, text);
  const std::vector<const Delivery*> after = particles(*loaded);
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(loaded->getMacList().at(0)->getIntDelivery().size(), 2u);
  ASSERT_EQ(loaded->getVascular()->getDeliveryList().size(), 1u);
  ASSERT_EQ(loaded->getVascular()->getIntDeliveryList().size(), 1u);
  // The listed grid particle is the one in both grids' slots.
  EXPECT_EQ(loaded->getCurrentGrid().getAgent(Pos2D(3, 2), 1), after[0]);
  EXPECT_EQ(loaded->getNextGrid().getAgent(Pos2D(3, 2), 1), after[0]);
  for (std::size_t i = 0; i < after.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i]->getID(), before[i]->getID());
    EXPECT_EQ(after[i]->getState(), before[i]->getState());
    EXPECT_EQ(after[i]->getSize(), before[i]->getSize());
    EXPECT_EQ(after[i]->getNumIntDelivery(), before[i]->getNumIntDelivery());
    EXPECT_EQ(after[i]->getNumExtDelivery(), before[i]->getNumExtDelivery());
    // Every drug entry of the shells belongs to the loaded model's record.
    const auto& shells = *after[i]->getCurrentDeliveryIntervalAbxConcList();
    ASSERT_EQ(shells.size(), before[i]->getCurrentDeliveryIntervalAbxConcList()->size());
    for (std::size_t s = 0; s < shells.size(); ++s)
    {
      ASSERT_EQ(shells[s]->size(), 1u);
      EXPECT_EQ((*shells[s])[0]->getAbxgrid(), record(*loaded));
      EXPECT_EQ((*shells[s])[0]->getConcentration(),
                (*(*before[i]->getCurrentDeliveryIntervalAbxConcList())[s])[0]->getConcentration());
    }
  }
  EXPECT_EQ(saveText(*loaded), text);
}

TEST_F(TransitArchiveTest, CellsInTheLymphaticsReadBackInOrderWithTheirExitTimes)
{
  auto sim = emptyModel(SIDE);
  YbGrid& grid = sim->getCurrentGrid();
  DCellZere* first =
      new DCellZere(-5, Pos2D(1, 2), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid);
  DCellZere* second =
      new DCellZere(-9, Pos2D(4, 0), Mac::MAC_INFECTED, 2.0, false, false, ModelSwitches{}, 0, 0, 0, grid);
  sim->getLymphatics()->addAgent(first, 3);
  sim->getLymphatics()->addAgent(second, 7);
  const int travel = sim->getLymphatics()->getTravelTime();

  const std::string text = saveText(*sim);
  auto loaded = emptyModel(SIDE);
  loadText(*loaded, text);
  const auto& queue = loaded->getLymphatics()->getAgents();
  ASSERT_EQ(queue.size(), 2u);
  const int expectedExit[] = {3 + travel, 7 + travel};
  const DCellZere* expectedCell[] = {first, second};
  for (std::size_t i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    const DCellZere* cell = dynamic_cast<const DCellZere*>(queue[i].first);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell, expectedCell[i]);
    EXPECT_EQ(cell->getID(), expectedCell[i]->getID());
    EXPECT_EQ(cell->getState(), expectedCell[i]->getState());
    EXPECT_EQ(cell->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE),
              expectedCell[i]->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE));
    EXPECT_EQ(queue[i].second, expectedExit[i]);
  }
  EXPECT_EQ(loaded->getLymphatics()->getTravelTime(), travel);
  EXPECT_EQ(saveText(*loaded), text);
  // The loaded queue releases its cells when they are due.
  EXPECT_EQ(loaded->getLymphatics()->exitAgents(3 + travel, loaded->getStats()), 1);
  EXPECT_EQ(loaded->getLymphatics()->exitAgents(7 + travel, loaded->getStats()), 1);
  EXPECT_TRUE(loaded->getLymphatics()->empty());
}
