#ifndef YB_TESTS_SIMULATOR_AGENT_FIBROBLASTTESTSUPPORT_H
#define YB_TESTS_SIMULATOR_AGENT_FIBROBLASTTESTSUPPORT_H

// A fibroblast with its members opened up, and a fixture with one small
// simulation and every parameter the fibroblast reads set.

#include "model/agent/fibroblast.h"
#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class FibroblastProbe : public Fibroblast
{
public:
  using Fibroblast::Fibroblast;
  // A probe onto a copy of f (for reading a clone, which is a plain Fibroblast).
  explicit FibroblastProbe(const Fibroblast& f) : Fibroblast(f) {}

  using Agent::birthTime;
  using Agent::deathTime;
  using Agent::id;
  using Agent::odeState;
  using Agent::surfIL10R;
  using Agent::surfTNFR1;
  using Agent::surfTNFR2;
  using Fibroblast::cumulativeASMA;
  using Fibroblast::cumulativeBoundIL10;
  using Fibroblast::cumulativeBoundTGFB;
  using Fibroblast::cumulativeTGFB1R_TGFB1Aint;
  using Fibroblast::divisionCount;
  using Fibroblast::IL10int;
  using Fibroblast::nextState;
  using Fibroblast::proliferationTime;
  using Fibroblast::state;
  using Fibroblast::TGFB1R;
  using Fibroblast::TGFB1R_TGFB1A;
  using Fibroblast::TGFB1R_TGFB1Aint;
  using Fibroblast::TGFB1Rint;
  using Fibroblast::timeBecameMyo;

  // The Agent's own bound TGF-beta, which the fibroblast's member hides.
  double& agentBoundTGFB() { return Agent::cumulativeBoundTGFB; }
};

class FibroblastTest : public ModelTest
{
protected:
  void SetUp() override
  {
    g_Rand.setSeed(20221);
    setParameters(*ZereParam::getInstance());
    sim.reset(new YbSimulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 10, 10));
  }

  void TearDown() override
  {
    // The daughters of a step wait in the new-cell list until the engine
    // places them; a test that stops earlier frees them.
    for (Fibroblast* f : sim->getFibroblastListNew())
      delete f;
    sim->getFibroblastListNew().clear();
    sim.reset();
    cells.clear();
  }

  static void setParameters(Params& p)
  {
    p.Core_nrKillingsCaseation = 10;
    p.Core_timestepMolecular = 6.0;
    p.Core_minChemotaxis = 0.1;
    p.Core_maxChemotaxis = 100.0;
    p.Core_il10BindingRate = 0.01;  // 6 molecules per step
    p.NFkB_meanNFkB = 0;
    p.NFkB_KNN = 0;
    p.Molecular_TNF_kT1 = 0;
    p.Molecular_TNF_kT2 = 0;
    p.Molecular_IL10_IkT = 0;
    p.Molecular_TNF_Mac_meanTNFR1Mac = 1000;
    p.Molecular_TNF_Mac_stdTNFR1Mac = 100;
    p.Molecular_TNF_Mac_meanTNFR2Mac = 500;
    p.Molecular_TNF_Mac_stdTNFR2Mac = 50;
    p.Molecular_TNF_Mac_kTaceMac = 0.25;
    p.Molecular_IL10_Mac_meanIL10RMac = 300;
    p.Molecular_IL10_Mac_stdIL10RMac = 30;

    p.Core_Fibroblast_maxAge = 7200;
    p.Core_Fibroblast_probMove = 0.5;
    p.Core_Fibroblast_dTGFBInactive = 2.0;
    p.Core_Fibroblast_tgfbBindingRate = 0.5;
    p.Core_Fibroblast_aSMAFactor = 3.0;
    p.Core_Fibroblast_maxASMA = 100.0;
    p.Core_Fibroblast_proliferationTime = 36;
    p.Core_Fibroblast_IL10ProlifMax = 50.0;
    p.Core_Fibroblast_TgfbProlifThreshold = 10.0;
    p.Core_Fibroblast_myoBoundTGFBThreshold = 20.0;
    p.Core_Fibroblast_myoTGFBIL10Threshold = 2.0;
    p.Core_Fibroblast_myoActivationThreshold = 0.0;
    p.Core_Fibroblast_TNFThreshold = 5.0;
    p.Core_Myofibroblast_tgfbBindingRate = 0.0;
    p.Core_Myofibroblast_dCollagen = 0.5;
    p.Core_Myofibroblast_maxCollagen = 40.0;
    p.Core_Myofibroblast_deathAgeThreshold = 100.0;
    p.Core_Myofibroblast_deathProb = 0.5;
    p.Core_Myofibroblast_differentiation_Slope = 1.0;

    p.Molecular_TGFB_Fibroblast_initTGFB1R = 1500;
    p.Molecular_TGFB_Fibroblast_initTGFB1Rint = 150;
    p.Molecular_TGFB_Fibroblast_initTGFB1R_TGFB1A = 15;
    p.Molecular_TGFB_Fibroblast_initTGFB1R_TGFB1Aint = 1.5;
  }

  YbGrid& grid() { return sim->getCurrentGrid(); }

  // A fibroblast placed on the grid, owned by the fixture.
  FibroblastProbe& place(const Pos2D& p, Fibroblast::State s, int birth = 0)
  {
    cells.emplace_back(new FibroblastProbe(birth, p, s));
    EXPECT_EQ(grid().addAgent(cells.back().get(), p), 1) << "placing at " << p;
    return *cells.back();
  }

  std::unique_ptr<YbSimulation> sim;
  std::vector<std::unique_ptr<FibroblastProbe>> cells;
};

#endif
