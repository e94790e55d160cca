/*
 * Checks how a simulation treats drug-carrying particles and the drug entries inside them when it
 * is cloned, given a dose or stepped. The entries point at a drug record listed by the grid, so a
 * clone must have its own entries and point them at its own record, wherever they sit: in
 * macrophages, on the grid, on the vascular side or in single bacteria. The fixture sets the
 * parameters and the record first, because agents built on the grid afterwards take their drug
 * entries from it. The dose and step tests follow the vascular particles through uptake,
 * degradation and removal.
 */
#include "model/engine/ybsimulation.h"

#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/vascular/vascular.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A 5 x 5 model with one drug record and particles everywhere they can be:
// on the grid, inside a macrophage and on the vascular side.
class SimulationDeliveryTest : public mactest::MacTest
{
protected:
  // The dose numbers work together: a fraction of 0.25 of 4000 leaves 3000 for the lung, and a
  // particleDose of 0 puts nothing on the grid. A cut-off of 0 lets particles live until a test
  // raises it.
  SimulationDeliveryTest()
  {
    Params& p = params();
    p.DDTS_particleSize = 2.0;
    p.DDTS_particleSizeDev = 0.5;
    p.DDTS_particleCharge = 1;
    p.DDTS_targetingLigand = 0.0;
    p.DDTS_releaseType = 2;
    p.DDTS_numDis = 2;
    p.DDTS_degCutOff = 0.0;
    p.DDTS_ligandKD = 1e-9;
    p.DDTS_Mac_uptakeRate = 0.3;
    p.DDTS_Mac_chargeMaxScale = 0.25;  // charge term 4: probUptake 0.3
    p.DDTS_Mac_receptorTotal = 0.0;
    p.DDTS_Mac_ligandUptakeRate = 0.0;
    p.DDTS_Mac_sizeUptakeShape = 1.0;
    p.DDTS_Mac_sizeUptakeScale = 1.0;
    p.DDTS_Mac_sizeMaxScale = 1.0;
    p.DDTS_doseFraction = 0.25;
    p.DDTS_particleDoseZere = 4000.0;
    p.DDTS_particleDose = 0;

    AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(5, 5));
    drug->setName("A");
    drug->setInitialLoadMass(2e-9);
    grid().getAntibioticSimulationGridList().push_back(drug);
    // Both grids list the same record, so record() can look in the current grid alone.
    sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  }

  // Every drug entry of the particle's shells.
  static std::vector<const AntibioticConcentration*> entriesOf(const Delivery& d)
  {
    // The current list comes before the next one, so element 0 is the first entry of the first
    // current shell. With two shells and one drug a particle yields four entries.
    std::vector<const AntibioticConcentration*> all;
    for (const Delivery::DeliveryIntervalAbxConcList* list :
         {d.getCurrentDeliveryIntervalAbxConcList(), d.getNextDeliveryIntervalAbxConcList()})
      for (const Delivery::AbxConcList* shell : *list)
        all.insert(all.end(), shell->begin(), shell->end());
    return all;
  }

  // Every drug entry of the model's macrophages and particles.
  static std::vector<const AntibioticConcentration*> drugStates(YbSimulation& model)
  {
    // The order is fixed: for each macrophage its own entries and then those of its held
    // particles, then the grid's particles, then the two vascular lists. expectOwnDrugStates
    // relies on it to pair entries of two models.
    std::vector<const AntibioticConcentration*> all;
    auto addParticles = [&all](const std::vector<Delivery*>& list)
    {
      for (const Delivery* d : list)
      {
        const std::vector<const AntibioticConcentration*> e = entriesOf(*d);
        all.insert(all.end(), e.begin(), e.end());
      }
    };
    for (Mac* m : model.getMacList())
    {
      all.insert(all.end(), m->getAbxConcentrationList().begin(), m->getAbxConcentrationList().end());
      addParticles(m->getIntDelivery());
    }
    addParticles(model.getDeliveryList());
    addParticles(model.getVascular()->getDeliveryList());
    addParticles(model.getVascular()->getIntDeliveryList());
    return all;
  }

  // One macrophage holding a particle at (1, 1), one particle at (3, 2) in
  // slot 1, and one particle in each vascular list.
  void populate()
  {
    // The 1 among the trailing counts gives the macrophage its held particle; the bacteria test
    // below passes 0 there.
    Mac* m = new Mac(0, Pos2D(1, 1), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 1, 0, grid());
    sim->getMacList().push_back(m);
    grid().addAgent(m, m->getPosition());
    Delivery* d = new Delivery(0, Pos2D(3, 2), Delivery::DELIVERY_EXT, grid());
    sim->getDeliveryList().push_back(d);
    grid().setAgent(Pos2D(3, 2), 1, d);
    // The particle must sit in the same slot of both grids, since the clone test looks it up in
    // each.
    sim->getNextGrid().setAgent(Pos2D(3, 2), 1, d);
    // The vascular particles are in their lists only; their position (0, 0) does not put them in a
    // grid slot.
    sim->getVascular()->getDeliveryList().push_back(new Delivery(0, Pos2D(0, 0), Delivery::DELIVERY_EXT, grid()));
    sim->getVascular()->getIntDeliveryList().push_back(new Delivery(0, Pos2D(0, 0), Delivery::DELIVERY_INT, grid()));
  }

  const AntibioticSimulationGrid* record(YbSimulation& model) const
  {
    return model.getCurrentGrid().getAntibioticSimulationGridList().at(0);
  }

  void expectOwnDrugStates(YbSimulation& copy)
  {
    const std::vector<const AntibioticConcentration*> states = drugStates(copy);
    // The macrophage's own entry, two shells x two lists of each of the
    // three particles and of the held one.
    ASSERT_EQ(1u + 4 * 4, states.size());
    // If both models shared one record, the pointer checks below would pass without showing
    // anything.
    ASSERT_NE(record(*sim), record(copy));
    const std::vector<const AntibioticConcentration*> source = drugStates(*sim);
    // Both walks visit the lists in the same order, so index i is the same entry in the model and
    // in the copy. It must be another object there, pointing at the copy's record.
    for (std::size_t i = 0; i < states.size(); ++i)
    {
      SCOPED_TRACE(i);
      EXPECT_EQ(record(copy), states[i]->getAbxgrid());
      EXPECT_NE(source[i], states[i]);
    }
  }
};
}  // namespace

TEST_F(SimulationDeliveryTest, ACloneRepointsEveryParticleAndMacrophageAtItsOwnRecords)
{
  populate();
  // Given null, clone makes a new simulation, which the caller owns; given an existing one, as
  // further down, it fills that one instead.
  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  expectOwnDrugStates(*copy);
  ASSERT_EQ(1u, copy->getDeliveryList().size());
  Delivery* particle = copy->getDeliveryList()[0];
  EXPECT_NE(sim->getDeliveryList()[0], particle);
  // The list and the slots of both grids must lead to one and the same new particle, not to three
  // copies or to the model's.
  EXPECT_EQ(particle, copy->getCurrentGrid().getAgent(Pos2D(3, 2), 1));
  EXPECT_EQ(particle, copy->getNextGrid().getAgent(Pos2D(3, 2), 1));
  EXPECT_NE(sim->getVascular()->getIntDeliveryList()[0], copy->getVascular()->getIntDeliveryList()[0]);

  // Twice into the same target: the old particles go, the new ones are the copy's.
  sim->clone(copy.get());
  sim->clone(copy.get());
  expectOwnDrugStates(*copy);
  // Still one particle in each list: cloning again replaces the contents and does not append.
  EXPECT_EQ(1u, copy->getDeliveryList().size());
  EXPECT_EQ(1u, copy->getVascular()->getDeliveryList().size());

  // The copy outlives the model.
  sim.reset();
  EXPECT_EQ(1u + 4 * 4, drugStates(*copy).size());
  // The expected value is the load mass over the volume of a sphere whose radius is half the
  // particle's size. Reading it after the model is gone shows that the copy needs nothing from it.
  EXPECT_DOUBLE_EQ(2e-9 / (4.188790204 * std::pow(0.5 * copy->getDeliveryList()[0]->getSize(), 3)),
                   entriesOf(*copy->getDeliveryList()[0])[0]->getConcentration());
}

TEST_F(SimulationDeliveryTest, ADoseAddsTheLungsShareAsTwoVascularRecords)
{
  // The generator's state is kept on both sides of the dose, so that its draws can be replayed
  // below.
  const Rand before = g_Rand;
  sim->addDeliveryDoseToGrid();
  const Rand after = g_Rand;
  // Nothing on the grid with a dose of 0.
  EXPECT_TRUE(sim->getDeliveryList().empty());
  ASSERT_EQ(1u, sim->getVascular()->getIntDeliveryList().size());
  ASSERT_EQ(1u, sim->getVascular()->getDeliveryList().size());
  const Delivery& in = *sim->getVascular()->getIntDeliveryList()[0];
  const Delivery& out = *sim->getVascular()->getDeliveryList()[0];
  EXPECT_EQ(Delivery::DELIVERY_INT, in.getState());
  EXPECT_EQ(Delivery::DELIVERY_EXT, out.getState());
  EXPECT_EQ(Pos2D(0, 0), out.getPosition());
  // probUptake 0.3: the whole share of 3000 is taken up; nothing left outside.
  EXPECT_EQ(3000.0, in.getNumIntDelivery());
  EXPECT_EQ(0.0, out.getNumExtDelivery());

  // The draws are those of the two particles' construction, inside first.
  g_Rand = before;
  // Sizes are drawn at construction, so these two must be built in the order the dose uses. An
  // equal generator state afterwards shows that the dose drew nothing else.
  Delivery first(sim->getTime(), Pos2D(0, 0), Delivery::DELIVERY_INT, grid());
  Delivery second(sim->getTime(), Pos2D(0, 0), Delivery::DELIVERY_EXT, grid());
  EXPECT_EQ(after, g_Rand);
  EXPECT_EQ(first.getSize(), in.getSize());
  EXPECT_EQ(second.getSize(), out.getSize());

  // A slower uptake leaves the rest outside.
  params().DDTS_Mac_uptakeRate = 0.05;
  sim->addDeliveryDoseToGrid();
  // The second dose is appended at index 1 and leaves the first in place. At the lower rate half
  // of the 3000 is taken up, 1500 inside and 1500 outside.
  EXPECT_DOUBLE_EQ(1500.0, sim->getVascular()->getIntDeliveryList()[1]->getNumIntDelivery());
  EXPECT_DOUBLE_EQ(1500.0, sim->getVascular()->getDeliveryList()[1]->getNumExtDelivery());
}

TEST_F(SimulationDeliveryTest, TheStepsBookkeepingReachesTheVascularParticles)
{
  params().DDTS_dosageStartTime = 0;
  params().DDTS_Diff_particleDeg = 1e-4;
  sim->setDDTSDynamics(true);
  sim->addDeliveryDoseToGrid();
  // These pointers are good only while the particles are listed; the update at the end of the test
  // removes both.
  Delivery* in = sim->getVascular()->getIntDeliveryList()[0];
  Delivery* out = sim->getVascular()->getDeliveryList()[0];
  sim->computeNextStates();
  // One step decays the status by exp(-0.06), about 0.942. It shows straight after
  // computeNextStates, before any updateStates.
  EXPECT_EQ(std::exp(-600.0 * 1e-4), in->getDegStatus());
  EXPECT_EQ(std::exp(-600.0 * 1e-4), out->getDegStatus());

  // Below the cut-off both die and leave their lists in the same update.
  params().DDTS_degCutOff = 0.99;
  // A status of 0.942 or less is under the new cut-off of 0.99. Both calls are needed: the
  // particles die in the computation and leave the lists in the update.
  sim->computeNextStates();
  sim->updateStates();
  EXPECT_TRUE(sim->getVascular()->getIntDeliveryList().empty());
  EXPECT_TRUE(sim->getVascular()->getDeliveryList().empty());
}

TEST_F(SimulationDeliveryTest, ACloneRepointsTheBacteriaKeptAsAgents)
{
  const Pos2D p(2, 2);
  MtbAgentGroup* ext = new MtbAgentGroup(2, false, 0.0, 0.0, 0.1, 0, grid(), MTB_EXTRACELLULAR);
  // The group already at p is deleted by hand before its pointer is overwritten. The new one is
  // then set in both grids, so that they agree on it.
  delete grid().getExtMtb(p);
  grid().setExtMtb(p, ext);
  sim->getNextGrid().setExtMtb(p, ext);
  mactest::MacProbe* mac =
      new mactest::MacProbe(0, Pos2D(1, 1), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid());
  // One bacterium inside the macrophage joins the two outside, so both places a group can be held
  // are covered.
  mac->setGroup(new MtbAgentGroup(1, false, 0.0, 0.0, 0.1, 0, grid(), MTB_INTRACELLULAR));
  sim->getMacList().push_back(mac);
  grid().addAgent(mac, mac->getPosition());

  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  // The first pass checks the new copy, the second the same copy after it was cloned into again.
  // The pointers are collected afresh each time, as those bacteria may have been replaced.
  for (int pass = 0; pass < 2; ++pass)
  {
    SCOPED_TRACE(pass);
    std::vector<const Mtb*> bacteria;
    for (const MtbGroup* g : {copy->getCurrentGrid().getExtMtb(p), copy->getMacList().at(0)->getIntMtb()})
      for (const Mtb* m : g->getMtbList(MtbStateDef::MTB_ACTIVE))
        bacteria.push_back(m);
    ASSERT_EQ(3u, bacteria.size());
    for (const Mtb* m : bacteria)
    {
      // One entry for each bacterium, because the grid lists a single drug.
      ASSERT_EQ(1u, m->getAbxConcentrationList().size());
      EXPECT_EQ(record(*copy), m->getAbxConcentrationList()[0]->getAbxgrid());
    }
    sim->clone(copy.get());  // the second pass: into the existing copy
  }
}
