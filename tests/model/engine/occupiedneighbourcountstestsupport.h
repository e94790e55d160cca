#ifndef YB_TESTS_MODEL_ENGINE_OCCUPIEDNEIGHBOURCOUNTSTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_OCCUPIEDNEIGHBOURCOUNTSTESTSUPPORT_H

// The scattered model the neighbour-count suites recount; outside an unnamed
// namespace so the simulator's own cases of the suite share its fixture.

#include "model/engine/ybsimulation.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/engine/simulationtestsupport.h"

#include <memory>
#include <vector>

class OccupiedNeighbourCountsTest : public SimulationTest
{
protected:
  // Cells, caseum, active and inactive extracellular bacteria and a particle
  // (no cell) scattered over sim, corners and edges included.
  void populate(YbSimulation& sim)
  {
    YbGrid& grid = sim.getCurrentGrid();
    const Pos2D& dim = grid.getRange();
    for (int x = 0; x < dim.x; ++x)
      for (int y = 0; y < dim.y; ++y)
      {
        const Pos2D p(x, y);
        switch ((3 * x + 7 * y) % 6)
        {
          case 0:
            owned.emplace_back(new testagents::TestAgent(AgentType::Tgam, p));
            grid.setAgent(p, 1, owned.back().get());
            break;
          case 1: grid.setIndexedValue(YbGrid::N_KILLINGS, p, 10.0); break;
          case 2:
          case 3:
          {
            delete grid.getExtMtb(p);
            MtbGroup* group = new testagents::CountGroup((3 * x + 7 * y) % 6 == 2 ? 0.5 : 0.0, 2.0);
            grid.setExtMtb(p, group);
            sim.getNextGrid().setExtMtb(p, group);
            break;
          }
          case 4:
            owned.emplace_back(new testagents::TestAgent(AgentType::Delivery, p));
            grid.setAgent(p, 0, owned.back().get());
            break;
          default: break;
        }
      }
  }

  std::vector<std::unique_ptr<Agent>> owned;
};

#endif
