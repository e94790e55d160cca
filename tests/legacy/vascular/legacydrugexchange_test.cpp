#include "legacy/stats/mtbstat.h"
#include "model/core/odesolvers.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/vascular/vascular.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A 6 x 5 legacy model with one drug in the blood and three sources: one
// free, one where cells crowd, one caseated.
class LegacyDrugExchange : public ModelTest
{
protected:
  LegacyDrugExchange()
  {
    Params& p = params();
    p.Core_timestepDiffusion = 6.0;
    p.Core_nrKillingsCaseation = 10;  // read by the grid when it is built
    p.Drugs_dosageStartTime = 0;
    sim.reset(new YbSimulation(Pos2D(6, 5), 2, ModelSwitches{}, MtbStat(10, false, false, 10, 10)));
    drug = new AntibioticSimulationGrid(grid().getRange(), 1e-6, 0.0);
    drug->setName("MXF");
    drug->setMW(1000.0);
    drug->setPermCoeff(1.0);
    drug->setVascularPermeability(1e-4);
    drug->setBloodConcentration(1e-6);
    grid().getAntibioticSimulationGridList().push_back(drug);
    sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  }

  YbGrid& grid() { return sim->getCurrentGrid(); }
  double freeAt(const Pos2D& p) { return drug->getCurrentGrid()->_grid[grid().paddedIndex(p)]; }

  // Occupies 8 of the 9 compartments of the block around p (density 8/9).
  void crowd(const Pos2D& p)
  {
    for (int k = 0; k < 8; ++k)
    {
      const Pos2D q = Agent::mooreNeighbour(grid().getRange(), p, k);
      cells.emplace_back(new testagents::TestAgent(AgentType::Tgam, q));
      grid().setAgent(q, 0, cells.back().get());
    }
  }

  std::unique_ptr<YbSimulation> sim;
  AntibioticSimulationGrid* drug;
  std::vector<std::unique_ptr<Agent>> cells;
};
}  // namespace

// The legacy drug record has no vessel activity: where cells crowd the
// vessels pass the drug as freely as elsewhere.
TEST_F(LegacyDrugExchange, CrowdedSourcesPassTheDrugAsFreelyAsOthers)
{
  const Pos2D open(1, 1), dense(4, 2), caseated(1, 3);
  grid().getSources() = {open, dense, caseated};
  crowd(dense);
  ASSERT_GE(grid().getCellDensity(dense), 0.8);
  grid().setIndexedValue(YbGrid::N_KILLINGS, caseated, 10.0);

  sim->getVascular()->solveVascularSources(sim->getSwitches(), grid(), 3.0, 1, 1, ODESolvers::RK4);
  const double flux = Vascular::calculateFluxChangeDrugs(0, 1e-6, 3, 1e-4, 1000, 1);
  ASSERT_GT(flux, 0.0);
  EXPECT_EQ(freeAt(open), flux);
  EXPECT_EQ(freeAt(dense), flux);
  EXPECT_EQ(drug->getCurrentGrid()->_u_grid[grid().paddedIndex(dense)], flux);
  EXPECT_EQ(drug->getCurrentGrid()->_v_grid[grid().paddedIndex(dense)], flux);
  EXPECT_EQ(freeAt(caseated), 0.0);
}
