// Saved states of models whose agents are away from the grid's slots:
// particles held by a macrophage and on both vascular lists beside one on
// the grid (dendritic cells travelling in the lymphatics are the
// simulator's own).

#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/vascular/vascular.h"
#include "tests/model/state/transitarchivetestsupport.h"

#include <vector>

using namespace savedstatetest;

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
