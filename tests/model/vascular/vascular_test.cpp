/*
 * Checks how drugs, biologics and oxygen pass between blood and tissue at vessel sources, and how
 * doses and clearance change what the blood holds. The fixture puts one drug record into both
 * grids of a small model; the solver tests then set rates, sources and crowding, call the solver
 * and compare the layers with worked numbers or with the static flux functions. Solver calls pass
 * a time step of 3, half the diffusion step of 6, so a full dose takes two calls. The drug and the
 * model keep their state between calls, so the order of calls within a test matters.
 */
#include "model/vascular/vascular.h"

#include "model/core/odesolvers.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/vascular/bloodfunc.h"
#include "tests/model/engine/simulationtestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testagents::TestAgent;

namespace
{
// The share of the exchange a source crowded with cells lets through: the
// drug's vessel activity; the legacy edition's vessels are as active there.
double denseShare(const AntibioticSimulationGrid& drug)
{
#if YB_LEGACY
  (void)drug;
  return 1.0;
#else
  return drug.getVesselActivity();
#endif
}

// A 6 x 5 model with one drug and sources of the test's choosing.
class VascularTest : public SimulationTest
{
protected:
  VascularTest() : sim(model()), vascular(*sim->getVascular())
  {
    Params& p = params();
    p.Core_timestepDiffusion = 6.0;
    // With all three start times at 0 the dosing gates are open from the first step; a test that
    // needs a closed gate moves one.
    p.Drugs_dosageStartTime = 0;
    p.DDTS_dosageStartTime = 0;
    p.Mod_dosageStartTime = 0;
    drug = new AntibioticSimulationGrid(grid().getRange(), 1e-6, 0.0);
    drug->setName("MXF");
    // With a weight of 1000 and a permCoeff of 1, blood at 1e-6 balances a tissue value of 1e-6 x
    // 1000 = 1e-3.
    drug->setMW(1000.0);
    drug->setPermCoeff(1.0);
    drug->setVascularPermeability(1e-4);
#if !YB_LEGACY
    drug->setVesselActivity(0.25);
#endif
    drug->setDose(20.0);
    drug->setDosageInterval(1);
    drug->setVolDistCentral(1.0);
    drug->setVolDistPeriph(1.0);
    // Both grids list the same record, so what is set through the drug pointer holds for either of
    // them.
    grid().getAntibioticSimulationGridList().push_back(drug);
    sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  }

  YbGrid& grid()
  {
    return sim->getCurrentGrid();
  }
  BorderedLayer& free()
  {
    return drug->getCurrentGrid()->_grid;
  }
  double freeAt(const Pos2D& p)
  {
    // The free layer has a border around the grid, so it takes the padded index, not x and y
    // alone.
    return free()[grid().paddedIndex(p)];
  }

  // Occupies n compartments of the block around p with test agents.
  void crowd(const Pos2D& p, int n)
  {
    for (int k = 0; k < n; ++k)
    {
      const Pos2D q = Agent::mooreNeighbour(grid().getRange(), p, k);
      // The grid gets only a raw pointer, so the cells vector must keep each agent alive while the
      // test runs. With n = 8 one of the nine compartments stays empty, which gives a density of
      // 8/9 at p.
      cells.emplace_back(new TestAgent(AgentType::Tgam, q));
      grid().setAgent(q, 0, cells.back().get());
    }
  }

  // Must stay declared before vascular, which refers to an object inside it: members are built in
  // the order of their declaration.
  std::unique_ptr<YbSimulation> sim;
  Vascular& vascular;
  AntibioticSimulationGrid* drug;
  std::vector<std::unique_ptr<Agent>> cells;
};
}  // namespace

TEST_F(VascularTest, NeighbourAverage)
{
  // A 4 x 3 grid with a border of one on each side needs 6 x 5 values. Only the side neighbours
  // inside the grid count, and the last argument divides their mean: (1, 1) has 1, 10, 12 and 21,
  // a mean of 11, and 11 / 2 = 5.5.
  const Pos2D dim(4, 3);
  BorderedLayer layer(6 * 5, 0.0);
  auto at = [&](int x, int y) -> double& { return layer[(x + 1) * 5 + (y + 1)]; };
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y)
      at(x, y) = 10.0 * x + y;
  // Index 1 is the border place (-1, 0), right beside (0, 0), so reading it would swamp the first
  // mean of 5.5.
  layer[0] = layer[1] = 1e9;  // border values are never read
  EXPECT_DOUBLE_EQ(Vascular::getAverageOfNeighbours(layer, Pos2D(0, 0), dim, 1.0), (1.0 + 10.0) / 2);
  EXPECT_DOUBLE_EQ(Vascular::getAverageOfNeighbours(layer, Pos2D(0, 1), dim, 1.0), (0.0 + 2.0 + 11.0) / 3);
  EXPECT_DOUBLE_EQ(Vascular::getAverageOfNeighbours(layer, Pos2D(1, 1), dim, 2.0), (1.0 + 10.0 + 12.0 + 21.0) / 4 / 2);
  EXPECT_DOUBLE_EQ(Vascular::getAverageOfNeighbours(layer, Pos2D(3, 2), dim, 1.0), (22.0 + 31.0) / 2);
}

TEST_F(VascularTest, FluxChecks)
{
  // The change grows in proportion to dt, and its limit here is 1e-6 x 1000 = 0.001. A dt of 3
  // gives 0.0006 and passes; a dt of 6 gives 0.0012 and is refused.
  EXPECT_DOUBLE_EQ(Vascular::calculateFluxChangeDrugs(0, 1e-6, 3, 1e-4, 1000, 1), 0.0006);
  // The cut at 260 characters falls inside the line with the concentration difference; the limit,
  // printed further on, is looked for separately below.
  EXPECT_EQ(errorOf([] { Vascular::calculateFluxChangeDrugs(0, 1e-6, 6, 1e-4, 1000, 1); }).substr(0, 260),
            std::string("Fatal error in Vascular::calculateFluxChangeDrugs: fabs(change) > "
                        "fabs((permCoeff*bloodconc-localconc))*MW\nlocalconc: 0\nbloodconc: 1e-06\ndt: 6\n"
                        "permeability: 0.0001\nMW: 1000\npermCoeff: 1\nvascularSurfaceArea: 1.6e-05\nchange: 0.0012\n"
                        "fabs(change): 0.0012\nbloodconc-localconc: 1e-06\n")
                .substr(0, 260));
  const std::string all = errorOf([] { Vascular::calculateFluxChangeDrugs(0, 1e-6, 6, 1e-4, 1000, 1); });
  EXPECT_NE(all.find("\nfabs((permCoeff*bloodconc-localconc))*MW: 0.001\n"), std::string::npos) << all;

  // A huge dt over a tiny volDist pushes the change far past its limit. Only the start of the
  // message and the volDist line are compared, which leaves the format of the other numbers open.
  const std::string bio = errorOf([] { Vascular::calculateFluxChange(0.0, 1.0, 1e9, 1.0, 1.0, 1e-12); });
  EXPECT_EQ(bio.substr(0, 70), "Fatal error: fabs(change) > fabs((bloodconc-localconc))*MW\nlocalconc: ");
  EXPECT_NE(bio.find("\nvolDist: 1e-12\n"), std::string::npos);
}

TEST_F(VascularTest, DosingTimes)
{
  // With absorption, exchange and clearance at zero nothing drains the first absorption
  // compartment, so its amount is the sum of the doses given: 10 + 10 = 20 after two calls.
  drug->setKAbs(0.0);
  drug->setQ(0.0);
  drug->setClearance(0.0);
  // Dosing interval 1 from step 0: both halves of sub-step 0 add half a dose.
  vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 4, 0, ODESolvers::RK4);
  vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 4, 0, ODESolvers::RK4);
  EXPECT_EQ(drug->getAbsComp1Concentration(), 20.0);
  for (int sub = 1; sub < 100; ++sub)
    vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 4, sub, ODESolvers::RK4);
  EXPECT_EQ(drug->getAbsComp1Concentration(), 20.0);

  // Before the start, nothing at all: no dose, no blood step.
  params().Drugs_dosageStartTime = 10;
  // Absorption is switched on so that a blood step, if one ran, would lower the 20. The value
  // staying at 20 therefore shows that the step was skipped, not just the dose.
  drug->setKAbs(1.0);
  vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 9, 99, ODESolvers::RK4);
  EXPECT_EQ(drug->getAbsComp1Concentration(), 20.0);
  // With drug delivery the gate is DDTS.dosageStartTime, the dosing times
  // still counted from Drugs.dosageStartTime (10 steps away, interval 3).
  drug->setKAbs(0.0);
  drug->setDosageInterval(3);
  sim->setDDTSDynamics(true);
  params().DDTS_dosageStartTime = 1;
  vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 4, 0, ODESolvers::RK4);  // 4 - 10 = -6: a dosing time
  EXPECT_EQ(drug->getAbsComp1Concentration(), 30.0);
  // 5 - 10 = -5 is no multiple of 3, so this step adds nothing although the gate is open.
  vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 5, 0, ODESolvers::RK4);
  EXPECT_EQ(drug->getAbsComp1Concentration(), 30.0);

  // The interval divides the step count, so 0 has to be refused before it is used. The refusal
  // depends on the dose: the same interval passes once the dose is 0.
  drug->setDosageInterval(0);
  EXPECT_EQ(errorOf([&] { vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 5, 0, ODESolvers::RK4); }),
            "Vascular, Drugs.MXF.dosageInterval must not be 0 for a dosed drug or biologic");
  drug->setDose(0.0);
  EXPECT_EQ(errorOf([&] { vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 5, 0, ODESolvers::RK4); }),
            "<no error>");
}

TEST_F(VascularTest, DrugExchangeAtSources)
{
  drug->setDose(0.0);
  drug->setBloodConcentration(1e-6);
  // No two of these sources are side neighbours, so each sees a local mean of 0 and the exchange
  // of one cannot alter that of another.
  const Pos2D open(1, 1), dense(4, 2), caseated(1, 3);
  grid().getSources() = {open, dense, caseated};
  crowd(dense, 8);  // 8/9 >= 0.8 wraps nowhere on this grid
  grid().setIndexedValue(YbGrid::N_KILLINGS, caseated, 10.0);

  vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 1, 1, ODESolvers::RK4);
  const double flux = Vascular::calculateFluxChangeDrugs(0, 1e-6, 3, 1e-4, 1000, 1);
  EXPECT_DOUBLE_EQ(freeAt(open), flux);
  // The sweep copy must gain the same amount as the free layer.
  EXPECT_DOUBLE_EQ(drug->getCurrentGrid()->_u_grid[grid().paddedIndex(open)], flux);
  // Outside the legacy edition this is 0.25 x 0.0006 = 0.00015.
  EXPECT_DOUBLE_EQ(freeAt(dense), denseShare(*drug) * flux);
  EXPECT_EQ(freeAt(caseated), 0.0);

  // Tissue above blood: the loss never exceeds what the source holds.
  drug->setBloodConcentration(0.0);
  // The neighbours' mean of 5e-4 against empty blood gives a flux of -0.0006 x 0.5 = -3e-4. The
  // source holds only 1e-4, so the loss is cut to that and the result is exactly 0.
  grid().getSources() = {Pos2D(4, 4)};
  for (int k = 0; k < 9; ++k)
    free()[grid().paddedIndex(Agent::mooreNeighbour(grid().getRange(), Pos2D(4, 4), k))] = 5e-4;
  // Has to follow the loop, which also writes the source itself as one of the nine compartments.
  free()[grid().paddedIndex(Pos2D(4, 4))] = 1e-4;
  vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 2, 0, ODESolvers::RK4);
  EXPECT_EQ(freeAt(Pos2D(4, 4)), 0.0);
}

TEST_F(VascularTest, BiologicsAndOxygen)
{
  Params& p = params();
  // One call adds half the dose, 1.0, and then clears 3 x 0.01 of it, which leaves 0.97.
  p.Mod_TNF_dosage = 2.0;
  p.Mod_TNF_dosageInterval = 1;
  p.Mod_TNF_vascularPermeability = 1e-7;
  p.Mod_TNF_volumeDist = 0.1;
  p.Mod_TNF_clearanceRate = 0.01;
  p.Mod_IL10_dosage = 0.0;  // not dosed, still cleared
  p.Mod_IL10_clearanceRate = 0.1;
  p.Mod_Etanercept_dosage = 0.0;
  p.Mod_Infliximab_dosage = 0.0;
  vascular.setBloodConcentrationIL10(4.0);
  const Pos2D open(1, 1), dense(4, 2);
  grid().getSources() = {open, dense};
  crowd(dense, 8);  // densities are ninths: 8/9 is the first at or above 0.8
  vascular.solveVascularSourcesMod(grid(), 3.0, 0, 0);
  EXPECT_DOUBLE_EQ(vascular.getBloodConcentrationTNF(), 1.0 * (1 - 3.0 * 0.01));
  EXPECT_DOUBLE_EQ(vascular.getBloodConcentrationIL10(), 4.0 * (1 - 3.0 * 0.1));
  EXPECT_GT(grid().getTNF(open), 0.0);
  // A crowded source lets no biologic through at all, unlike a drug, which is only scaled down
  // there.
  EXPECT_EQ(grid().getTNF(dense), 0.0);
  EXPECT_EQ(grid().getIl10(open), 0.0);

  p.Fba_O2_bloodConcentration = 1e-4;
  p.Fba_O2_vascularPermeabilityO2 = 1e-5;
  p.Fba_O2_permCoeffO2 = 1.0;
  vascular.solveVascularSourcesNutr(grid(), 3.0);
  // Oxygen uses the same flux formula as the drugs, here with a weight of 32000, and it too is
  // shut off at the crowded source.
  EXPECT_DOUBLE_EQ(grid().getO2(open), Vascular::calculateFluxChangeDrugs(0.0, 1e-4, 3.0, 1e-5, 32000.0, 1.0));
  EXPECT_EQ(grid().getO2(dense), 0.0);

  p.Mod_TNF_dosageInterval = 0;
  EXPECT_EQ(errorOf([&] { vascular.solveVascularSourcesMod(grid(), 3.0, 0, 0); }),
            "Vascular, Mod.TNF.dosageInterval must not be 0 for a dosed drug or biologic");
}

TEST_F(VascularTest, BloodModels)
{
  // Zero rates leave every compartment as it was, in each of the three models.
  std::valarray<double> y(0.0, 5);
  // The amounts all differ, so a compartment written back into the wrong variable would show.
  double blood = 2e-6, a1 = 3.0, a2 = 4.0, per = 5.0, lung = 6.0;
  // The number of arguments picks the model: one absorption compartment, then two, then two with a
  // lung compartment.
  vascular.updateBloodODE(blood, a1, per, 0, 0, 2.0, 3.0, 0, 500.0, 3.0, ODESolvers::RK4, y);
  vascular.updateBloodODE(blood, a1, a2, per, 0, 0, 2.0, 3.0, 0, 500.0, 3.0, ODESolvers::RK4, y);
  vascular.updateBloodODE(blood, a1, a2, per, lung, 0, 0, 0, 2.0, 3.0, 4.0, 0, 0, 1.0, 0, 500.0, 3.0,
                          ODESolvers::FORWARD_EULER, y);
  EXPECT_DOUBLE_EQ(blood, 2e-6);
  EXPECT_EQ(a1, 3.0);
  EXPECT_EQ(a2, 4.0);
  EXPECT_EQ(per, 5.0);
  EXPECT_EQ(lung, 6.0);

  // The dose reaches the blood through the transit compartment only for INH
  // and RIF: after one Euler step, the others already have blood.
  struct Case
  {
    const char* name;
    bool ddts;
    bool bloodAfterOneStep;
  };
  for (const Case& c :
       {Case{"INH", false, false}, Case{"RIF", false, false}, Case{"MXF", false, true}, Case{"INH", true, false}})
  {
    drug->setName(c.name);
    sim->setDDTSDynamics(c.ddts);
    drug->setDose(0.0);
    // Each case starts again from 10 in the first absorption compartment and nothing beyond it,
    // since the same record has just been used by the case before.
    drug->setBloodConcentration(0.0);
    drug->setAbsComp1Concentration(10.0);
    drug->setAbsComp2Concentration(0.0);
    drug->setKAbs(1.0);
    drug->setDdts_kAbs(1.0);
    drug->setDdts_volDistCentral(1.0);
    drug->setDdts_volDistPeriph(1.0);
    drug->setDdts_volDistZere(1.0);
    drug->setCellUptake(1.0);
    params().DDTS_PK_zereVolume = 1.0;
    // Without sources no drug passes to the tissue, so only the blood step can change the amounts.
    grid().getSources().clear();
    // One Euler step uses the rates at its start, so drug can advance by a single compartment. The
    // later stages of RK4 would already carry some through the transit compartment into the blood
    // and hide the difference.
    vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, 1, 0, ODESolvers::FORWARD_EULER);
    EXPECT_EQ(drug->getBloodConcentration() > 0.0, c.bloodAfterOneStep) << c.name << c.ddts;
    // The mirror image of the line above: whatever has not gone straight to the blood must be
    // waiting in the second absorption compartment.
    EXPECT_EQ(drug->getAbsComp2Concentration() > 0.0, !c.bloodAfterOneStep) << c.name << c.ddts;
  }
}

TEST_F(VascularTest, SharedStepperAndFunctions)
{
  BloodFunc* f = vascular.getDerivFunc();
  BloodFuncTwoComp* f2 = vascular.getDerivFuncTwoComp();
  BloodFuncZere* f5 = vascular.getDerivFuncZere();
  ODESolvers::Stepper* rk4 = vascular.getStepper(ODESolvers::RK4, 5);
  EXPECT_EQ(vascular.getStepper(ODESolvers::RK4, 5), rk4);
  std::unique_ptr<Vascular> other(vascular.clone());
  EXPECT_EQ(other->getStepper(ODESolvers::RK4, 5), rk4);
  EXPECT_EQ(other->getDerivFunc(), f);
  // Asking through the clone changes the stepper for both objects: the original then returns this
  // same Euler stepper.
  ODESolvers::Stepper* euler = other->getStepper(ODESolvers::FORWARD_EULER, 5);
  EXPECT_NE(euler, nullptr);
  EXPECT_EQ(vascular.getStepper(ODESolvers::FORWARD_EULER, 5), euler);
  EXPECT_EQ(vascular.getDerivFunc(), f);
  EXPECT_EQ(vascular.getDerivFuncTwoComp(), f2);
  EXPECT_EQ(vascular.getDerivFuncZere(), f5);
}

TEST_F(VascularTest, IntMacConcentrationConserves)
{
  params().Core_Mac_initDensity = 0.1;
  params().DDTS_PK_zereVolume = 0.5;
  // The grid has 6 x 5 = 30 compartments. This is the macrophage volume scaled from the grid to
  // the lung volume; n cancels, leaving 0.1 x 0.5 x 4.85 / 8 = 0.0303125.
  const double n = 30.0, vl = 0.5, vmac = n * 0.1 * vl / (n * 8e-12) * 4.85e-12;
  for (double uptake : {0.5, 3.0})
  {
    double lung = 2.0, intra = 7.0;
    // The total is 2 / 1.5 x 0.5 + 7 x 0.0303125, about 0.879. Drug may move either way between
    // lung and cells, but this sum must hold.
    const double before = lung / 1.5 * vl + intra * vmac;
    Vascular::updateIntMacConc(grid(), lung, intra, uptake, 0.0, 1.5, 3.0);
    EXPECT_NEAR(lung / 1.5 * vl + intra * vmac, before, 1e-12 * before);
  }
}

TEST_F(VascularTest, CloneCopiesTheAmounts)
{
  // Two different values, so a copy that mixed up the fields would fail.
  vascular.setBloodConcentrationTNF(1.5);
  vascular.setBloodConcentrationIfx3TNF(2.5);
  std::unique_ptr<Vascular> copy(vascular.clone());
  EXPECT_EQ(copy->getBloodConcentrationTNF(), 1.5);
  EXPECT_EQ(copy->getBloodConcentrationIfx3TNF(), 2.5);
}

namespace
{
// The exchange as each call computes it from the grid as it stands: every
// source in list order, density and neighbour mean taken afresh.
void exchangeAfresh(const YbGrid& grid, const AntibioticSimulationGrid& drug, BorderedLayer& field, double dt)
{
  // The field is changed in place, so a later source reads what earlier neighbours have already
  // gained or lost. The result thus depends on the order of the list.
  for (const Pos2D& p : grid.getSources())
  {
    if (grid.isCaseated(p))
      continue;
    const std::size_t j = grid.paddedIndex(p);
    const double local = Vascular::getAverageOfNeighbours(field, p, grid.getRange(), drug.getMW());
    const double flux = Vascular::calculateFluxChangeDrugs(
        local, drug.getBloodConcentration(), dt, drug.getVascularPermeability(), drug.getMW(), drug.getPermCoeff());
    // The crowding share is applied before the cut at -field[j], so a loss can bring the source to
    // 0 but not below.
    field[j] += std::max(grid.getCellDensity(p) >= 0.8 ? denseShare(drug) * flux : flux, -field[j]);
  }
}

bool sameBits(const BorderedLayer& a, const BorderedLayer& b)
{
  // Comparing bytes is stricter than ==: it also tells 0.0 from -0.0, and a sum taken in another
  // order fails if it rounds differently. The border is compared as well.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}
}  // namespace

// Densities and neighbour places are kept from the first call of a step;
// every call still gives what the grid as it stands gives, when the step
// changes, the cells move between steps or the list of sources changes.
TEST_F(VascularTest, KeptSourceSitesGiveWhatEachCallComputesAfresh)
{
  drug->setDose(0.0);
  drug->setBloodConcentration(1e-6);
  // Clearance lowers the blood between calls, so a flux kept from an earlier call would be wrong
  // in the next.
  drug->setClearance(0.5);
  const Pos2D& dim = grid().getRange();
  std::vector<Pos2D>& sources = grid().getSources();
  sources.clear();
  // Every compartment a source, so that sources read their neighbours'
  // exchange; about half hold more drug than the blood (negative flux), one
  // less than it would lose.
  for (int x = 0; x < dim.x; ++x)
    for (int y = 0; y < dim.y; ++y)
    {
      // 3 and 5 share no factor, so y * 3 + x runs through every row once: for x = 1 the rows are
      // 1, 4, 2, 0, 3. Each compartment is listed once, out of grid order.
      sources.push_back(Pos2D(x, (y * 3 + x) % dim.y));
      // Values run from 0.5e-3 to 1.5e-3 around the blood's balance of 1e-3. The neighbours of (0,
      // 1) hold 0.5, 1.1 and 1.5e-3, a mean above 1e-3, so that source loses drug.
      free()[grid().paddedIndex(Pos2D(x, y))] = 1e-3 * (0.5 + 0.1 * ((7 * x + 3 * y) % 11));
    }
  free()[grid().paddedIndex(Pos2D(3, 3))] = 1e-9;
  crowd(Pos2D(4, 2), 8);
  grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(2, 1), 10.0);

  BorderedLayer expected = free();
  struct Call
  {
    int step, subStep;
  };
  const auto check = [&](Call c, const char* what)
  {
    // Must come before the solver call, which changes both the layer and the blood concentration
    // that this reads.
    exchangeAfresh(grid(), *drug, expected, 3.0);
    vascular.solveVascularSources(sim->getSwitches(), grid(), 3.0, c.step, c.subStep, ODESolvers::RK4);
    EXPECT_TRUE(sameBits(free(), expected)) << what;
    // Starting again from the solver's own layer keeps a mismatch in one call from failing the
    // calls after it.
    expected = free();
  };
  check({3, 0}, "first call of a step");
  check({3, 1}, "a later call of the same step");
  crowd(Pos2D(1, 1), 8);  // cells move before the next step
  check({4, 0}, "the next step");
  // The list keeps its length of 30 and its members, so only a comparison of the order can notice
  // this change.
  std::reverse(sources.begin(), sources.end());
  check({4, 1}, "the list reordered within the step");
  // The length is still 30 afterwards. (0, 0), last since the reversal, gives way to a second (1,
  // 1), which then exchanges twice in one call.
  sources.pop_back();
  sources.push_back(Pos2D(1, 1));
  check({4, 2}, "a source replaced within the step");
  sources.pop_back();
  check({4, 3}, "a source removed within the step");
}
