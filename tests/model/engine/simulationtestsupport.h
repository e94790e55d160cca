#ifndef YB_TESTS_MODEL_ENGINE_SIMULATIONTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_SIMULATIONTESTSUPPORT_H

// A fixture for the simulation object: small models with the time steps and
// the few parameters construction reads, and helpers that list and place
// agents the way the model's own bookkeeping does.

#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

#if !YB_LEGACY
#include "model/agent/fibroblast.h"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

class SimulationTest : public ModelTest
{
protected:
  SimulationTest()
  {
    Params& p = params();
#if !YB_LEGACY
    p.Core_DCellZere_lymphaticsExitInterval = 6;
#endif
    p.Core_nrKillingsCaseation = 10;
  }

  static std::unique_ptr<YbSimulation> model(const Pos2D& dim = Pos2D(6, 5))
  {
    return editionbuild::simulation(dim, 2, ModelSwitches{}, 10, 10, 10);
  }

  // A macrophage listed and placed in slot k of p.
  static testagents::TestMac* addMac(YbSimulation& sim, const Pos2D& p, int k)
  {
    testagents::TestMac* mac = new testagents::TestMac(p);
    sim.getMacList().push_back(mac);
    sim.getCurrentGrid().setAgent(p, k, mac);
    sim.getNextGrid().setAgent(p, k, mac);
    return mac;
  }

#if !YB_LEGACY
  static Fibroblast* addFibroblast(YbSimulation& sim, const Pos2D& p)
  {
    Fibroblast* f = new Fibroblast(0, p, Fibroblast::FIB_ACTIVE);
    sim.getFibroblastList().push_back(f);
    sim.getCurrentGrid().setAgent(p, 0, f);
    sim.getNextGrid().setAgent(p, 0, f);
    return f;
  }
#endif

  // Every agent a slot of grid holds.
  static std::set<const Agent*> slotted(const YbGrid& grid)
  {
    std::set<const Agent*> agents;
    for (int x = 0; x < grid.getRange().x; ++x)
      for (int y = 0; y < grid.getRange().y; ++y)
        for (int k = 0; k < static_cast<int>(grid.getMaxAgents()); ++k)
          if (grid.getAgent(Pos2D(x, y), k))
            agents.insert(grid.getAgent(Pos2D(x, y), k));
    return agents;
  }
};

#endif
