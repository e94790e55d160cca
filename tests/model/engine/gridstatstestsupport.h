#ifndef YB_TESTS_MODEL_ENGINE_GRIDSTATSTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_GRIDSTATSTESTSUPPORT_H

// A 5 x 5 model whose compartments are granuloma only when caseated, cells
// of each kind the grid walk counts, and drug records on both grids.

#include "model/agent/mac.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "tests/model/agent/mactestsupport.h"

#if !YB_LEGACY
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#endif

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

class GridStatsTest : public mactest::MacTest
{
protected:
  GridStatsTest() { sim->setAreaThresholdCellDensity(1e9); }  // only caseum is granuloma unless a test says

  // The dendritic cell and the fibroblasts are the simulator's own.
  enum Kind
  {
    RestingMac,
    ActiveMac,
    CInfectedMac,
    ActiveDCell,
    ActiveFibroblast,
    Myofibroblast,
    Tgam
  };

  void add(Kind kind, const Pos2D& p)
  {
    switch (kind)
    {
      case RestingMac: sim->createMac(p, 0, Mac::MAC_RESTING, 0); break;
      case ActiveMac: sim->createMac(p, 0, Mac::MAC_ACTIVE, 0); break;
      case CInfectedMac:
      {
        // Chronic infection comes with NF-kB active, which the creator does not set.
        std::unique_ptr<mactest::MacProbe> m = mac(p, Mac::MAC_CINFECTED, 12.0);
        sim->getMacList().push_back(m.get());
        grid().addAgent(m.release(), p);
        break;
      }
#if !YB_LEGACY
      case ActiveDCell: sim->createDCellZere(p, 0, Mac::MAC_ACTIVE); break;
      case ActiveFibroblast: sim->createFibroblast(p, 0, Fibroblast::FIB_ACTIVE); break;
      case Myofibroblast: sim->createFibroblast(p, 0, Fibroblast::FIB_MYO); break;
#else
      case ActiveDCell:
      case ActiveFibroblast:
      case Myofibroblast: ADD_FAILURE() << "no such cell in the legacy edition"; break;
#endif
      case Tgam: sim->createTgam(p, 0, false); break;
    }
  }

  // The step's statistics of the grid walk alone.
  void walk()
  {
    stats().resetStepStats();
    sim->updateGridStats();
  }

  // A drug record on both grids (the grid pair owns it).
  AntibioticSimulationGrid* addDrug()
  {
    AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(grid().getRange());
    grid().getAntibioticSimulationGridList().push_back(drug);
    sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    return drug;
  }
  std::size_t plain(const Pos2D& p) const
  {
    return static_cast<std::size_t>(p.x) * sim->getCurrentGrid().getRange().y + static_cast<std::size_t>(p.y);
  }
};

#endif
