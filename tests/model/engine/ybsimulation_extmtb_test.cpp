// Extracellular bacteria with drugs: caseum killing while drugs acting in
// caseum are dosed, drug uptake by many bacteria, and caseum that traps a
// compartment without bacteria.

#include "model/engine/ybsimulation.h"

#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/model/engine/extmtbtestsupport.h"
#include "tests/support/editionbuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An extracellular group that counts the caseum's killings: two each time.
class CaseumGroup : public mactest::FakeGroup
{
public:
  explicit CaseumGroup(MtbGroupLocation location) : FakeGroup(10.0, 0.0, location) {}
  double caseatedKilling() override
  {
    ++killings;
    return 2.0;
  }
  int killings = 0;
};

struct CaseumCase
{
  std::vector<const char*> drugs;
  int time;
  MtbGroupLocation location;
  bool kills;
};
}  // namespace

TEST_F(ExtMtbTest, CaseumKillsUntilADrugActingInCaseumIsDosed)
{
  // Drugs_dosageStartTime is 2.
  const CaseumCase cases[] = {
      {{}, 5, MTB_EXTRACELLULAR_NONREP, true},
      {{"MXF"}, 1, MTB_EXTRACELLULAR_NONREP, true},
      {{"MXF"}, 2, MTB_EXTRACELLULAR_NONREP, false},
      {{"INH", "LVX"}, 5, MTB_EXTRACELLULAR_NONREP, false},
      {{"GFX"}, 1, MTB_EXTRACELLULAR_NONREP, true},
      {{"GFX"}, 3, MTB_EXTRACELLULAR_NONREP, false},
      {{"INH", "RIF"}, 5, MTB_EXTRACELLULAR_NONREP, true},
      {{"INH"}, 1, MTB_EXTRACELLULAR, false},  // only bacteria in caseum
  };
  const Pos2D p(2, 3);
  for (const CaseumCase& c : cases)
  {
    sim = editionbuild::simulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 10, 0);
    for (const char* name : c.drugs)
    {
      AntibioticSimulationGrid* d = new AntibioticSimulationGrid(Pos2D(5, 5));
      d->setName(name);
      grid().getAntibioticSimulationGridList().push_back(d);
      sim->getNextGrid().getAntibioticSimulationGridList().push_back(d);
    }
    delete grid().getExtMtb(p);
    CaseumGroup* g = new CaseumGroup(c.location);
    grid().setExtMtb(p, g);
    sim->getNextGrid().setExtMtb(p, g);
    sim->setTime(c.time);
    double count = 0.0;
    sim->reallyHandleExtMtb(grid().getAntibioticSimulationGridList(), p, grid(), 0, count);
    const std::string what = std::to_string(c.drugs.size()) + " drugs, time " + std::to_string(c.time);
    EXPECT_EQ(g->killings, c.kills ? 1 : 0) << what;
    EXPECT_EQ(stats().getTotCaseatKill(), c.kills ? 2.0 : 0.0) << what;
    EXPECT_EQ(count, 1.0) << what;
  }
}

TEST_F(ExtMtbTest, ManyBacteriaTakeAtMostTheDrugThereIs)
{
  makeModel(false);
  for (AntibioticSimulationGrid* d : grid().getAntibioticSimulationGridList())
  {
    d->setConsumptionRate(1.0);
    d->setConsumptionHalfSat(1.0);
    d->setMW(1.0);
  }
  const Pos2D crowded(1, 1);
  const Pos2D few(3, 3);
  grid().getExtMtb(crowded)->inc(MtbStateDef::MTB_ACTIVE, 1e6, grid());
  grid().getExtMtb(few)->inc(MtbStateDef::MTB_ACTIVE, 1e-3, grid());
  AntibioticGrid& field = *drug(0)->getCurrentGrid();
  field.setFreeConcentration(crowded, 2.0);
  field.setFreeConcentration(few, 2.0);
  sim->collectStepCompartments();
  sim->consumeDrugsExtMtb(grid(), 3.0);
  EXPECT_EQ(field.getFreeConcentration(crowded), 0.0);
  EXPECT_EQ(field.getFreeConcentration(few), 2.0 - 1.0 * 2.0 / (1.0 + 2.0) * 3.0 * 1e-3 * 1.0);
  EXPECT_EQ(drug(1)->getCurrentGrid()->getFreeConcentration(crowded), 0.0) << "no drug, nothing taken";
}

// Without bacteria a compartment turns into trapped caseum only when the eight
// others of its wrapped block are caseated; on a grid one compartment wide the
// block wraps onto the compartment itself, which is not caseated.
TEST_F(ExtMtbTest, ACompartmentWithoutBacteriaIsTrappedOnlyAmongEightCaseatedOthers)
{
  params().Core_nrKillingsCaseation = 2;
  const struct
  {
    Pos2D dim;
    bool spareOne;  // leave the far corner uncaseated
    bool trapped;
  } cases[] = {{Pos2D(3, 3), false, true},  {Pos2D(3, 3), true, false}, {Pos2D(2, 2), false, true},
               {Pos2D(2, 2), true, false},  {Pos2D(4, 5), false, true}, {Pos2D(4, 5), true, false},
               {Pos2D(1, 3), false, false}, {Pos2D(3, 1), false, false}};
  for (const auto& c : cases)
  {
    sim = editionbuild::simulation(c.dim, 2, ModelSwitches{}, 10, 0, 0);
    const Pos2D p(0, 0);
    for (int x = 0; x < c.dim.x; ++x)
      for (int y = 0; y < c.dim.y; ++y)
        if (Pos2D(x, y) != p && !(c.spareOne && Pos2D(x, y) == Pos2D(c.dim.x - 1, c.dim.y - 1)))
          grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(x, y), 2.0);
    sim->handleExtMtb();
    EXPECT_EQ(grid().getTrappedCaseation(p), c.trapped ? 1 : 0) << c.dim << " spare " << c.spareOne;
  }
}
