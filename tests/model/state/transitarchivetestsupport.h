#ifndef YB_TESTS_MODEL_STATE_TRANSITARCHIVETESTSUPPORT_H
#define YB_TESTS_MODEL_STATE_TRANSITARCHIVETESTSUPPORT_H

// The fixture of the saved states whose agents are away from the grid's
// slots, shared by the editions' cases and the simulator's lymphatics cases.

#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/vascular/vascular.h"
#include "tests/model/state/savedstatetestsupport.h"

#include <memory>
#include <vector>

class TransitArchiveTest : public savedstatetest::SavedStateTest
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

#endif
