/*
 * Checks the delivery particles that Vascular holds outside the grid, in one list for the lung
 * tissue and one for the lung macrophages. Tests put particles straight into the lists, run
 * uptake, degradation, release or cloning, and read the released drug from the fixture's records.
 * A step takes two calls in a fixed order: computeDeliveryNextState only marks the particles, and
 * updateState then adopts the marks and deletes the dead. The lists hold raw pointers, so one kept
 * by a test is invalid once its particle has been removed.
 */
#include "model/vascular/vascular.h"

#include "model/agent/delivery.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/engine/ybsimulation.h"
#include "tests/model/agent/deliverytestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The particles of the lung outside the grid, made on the fixture's 5 x 5
// grid with its two drug records.
class VascularDeliveryTest : public DeliveryTest
{
protected:
  VascularDeliveryTest()
  {
    Params& p = params();
    p.DDTS_particleSizeDev = 0.0;  // every diameter 2
    p.DDTS_ligandKD = 1e-9;
    p.DDTS_Mac_uptakeRate = 0.3;
    // The charge term is the squared charge over this scale: 1600 / 3200 = 0.5.
    p.DDTS_Mac_chargeMaxScale = 3200.0;  // charge -40: term 0.5
    p.DDTS_Mac_receptorTotal = 1000.0;
    p.DDTS_Mac_ligandUptakeRate = 2e-6;
    p.DDTS_Mac_sizeUptakeShape = 2.0;
    p.DDTS_Mac_sizeUptakeScale = 2.0;
    p.DDTS_Mac_sizeMaxScale = 0.5;
    p.DDTS_doseFraction = 0.25;
    // The target is what the dose fraction leaves of the dose, (1 - 0.25) x 4000 = 3000.
    p.DDTS_particleDoseZere = 4000.0;  // target 3000 inside lung macrophages
  }

  // The list takes over the new particle. The returned pointer is for looking at it only and must
  // not be deleted by the test.
  Delivery* add(Vascular::DeliveryList& list, Delivery::State state)
  {
    list.push_back(new Delivery(10, Pos2D(0, 0), state, _grid));
    return list.back();
  }
  Delivery* addExt() { return add(_vascular.getDeliveryList(), Delivery::DELIVERY_EXT); }
  Delivery* addInt() { return add(_vascular.getIntDeliveryList(), Delivery::DELIVERY_INT); }

  double lung(std::size_t j) const { return _records[j]->getZereCompConcentration(); }
  double lungMacs(std::size_t j) const { return _records[j]->getIntMacConcentration(); }

  Vascular _vascular;
};

// The expected ligand term, worked out apart from the class with the fixture's receptor total
// 1000, KD 1e-9 and uptake rate 2e-6. Binding saturates with half the receptors taken at 6.02e23 x
// 1e-9 x 8e-12 = 4816 ligands. Three ligands bind about 0.62 receptors, which gives a term near
// 1.2e-6.
double ligandTerm(double ligands)
{
  const double bound = 1000.0 * ligands / (ligands + 6.02e23 * 1e-9 * 8e-12);
  return 1 - std::exp(-2e-6 * bound);
}
}  // namespace

// --- Uptake probability --------------------------------------------------------------

TEST_F(VascularDeliveryTest, UptakeTermsAndProbability)
{
  Delivery* d = addExt();
  EXPECT_DOUBLE_EQ(0.5, _vascular.probUptakeCharge(d));
  EXPECT_EQ(ligandTerm(3.0), _vascular.probUptakeLigand(d));
  // Weibull k 2, lambda 2 at its scale: (2 / 2) x 1 x e^-1, over 0.5.
  EXPECT_DOUBLE_EQ(2.0 * std::exp(-1.0), _vascular.probUptakeSize(d));
  // The terms add up to about 1.236, so their mean is about 0.412 and the probability about 0.124.
  const double sum = 0.5 + ligandTerm(3.0) + 2.0 * std::exp(-1.0);
  EXPECT_DOUBLE_EQ(0.3 * std::min(1.0, sum / 3.0), _vascular.probUptake(d));

  // 1600 / 160 = 10 brings the mean to about 3.6; the cap leaves just the uptake rate, 0.3.
  params().DDTS_Mac_chargeMaxScale = 160.0;  // term 10: the mean is capped at 1
  EXPECT_EQ(0.3, _vascular.probUptake(d));
}

TEST_F(VascularDeliveryTest, AParticleFarFromEveryTermIsHardlyTakenUp)
{
  params().DDTS_targetingLigand = 0.0;
  params().DDTS_particleCharge = 0;
  // The size term falls to 10 x e^-100 over 0.5, about 7e-43. As the other two are zero, the
  // probability ends near 7e-44.
  params().DDTS_particleSize = 20.0;  // ten scales from the Weibull mode
  Delivery* d = addInt();
  EXPECT_EQ(0.0, _vascular.probUptakeLigand(d));
  EXPECT_EQ(0.0, _vascular.probUptakeCharge(d));
  EXPECT_LT(_vascular.probUptake(d), 1e-40);
  d->setNumIntDelivery(7.0);
  // The way towards 3000 is scaled by ten times that probability, far too little to change a 7.0.
  EXPECT_DOUBLE_EQ(7.0, _vascular.updateIntDelivery(d));
  EXPECT_DOUBLE_EQ(7.0, d->getNumIntDelivery());
}

TEST_F(VascularDeliveryTest, UpdateIntDeliveryMovesTowardsTheLungMacrophagesShare)
{
  Delivery* d = addInt();
  // probUptake 0.3 (capped mean): 10 x 0.3 is above 1, the target at once.
  params().DDTS_Mac_chargeMaxScale = 160.0;
  EXPECT_EQ(3000.0, _vascular.updateIntDelivery(d));
  EXPECT_EQ(3000.0, d->getNumIntDelivery());

  // probUptake exactly 0.1 still reaches it in one call.
  params().DDTS_Mac_uptakeRate = 0.1;
  // Moved off the target first, as otherwise the call below would have nothing to show.
  d->setNumIntDelivery(500.0);
  EXPECT_EQ(3000.0, _vascular.updateIntDelivery(d));

  // probUptake 0.05: half the way per call.
  params().DDTS_Mac_uptakeRate = 0.05;
  d->setNumIntDelivery(1000.0);
  // Ten times 0.05 is half of the remaining way: 1000 + 0.5 x 2000 = 2000, then 2000 + 0.5 x 1000
  // = 2500.
  EXPECT_DOUBLE_EQ(2000.0, _vascular.updateIntDelivery(d));
  EXPECT_DOUBLE_EQ(2500.0, _vascular.updateIntDelivery(d));
}

TEST_F(VascularDeliveryTest, UptakeDrawsNothing)
{
  Delivery* d = addInt();
  // A copy of the whole generator, so even one draw would make the comparison fail. An extra draw
  // here would shift the random numbers of whatever runs next.
  const Rand before = g_Rand;
  _vascular.probUptake(d);
  _vascular.updateIntDelivery(d);
  EXPECT_EQ(before, g_Rand);
}

// --- Next state, update and removal ------------------------------------------------------

TEST_F(VascularDeliveryTest, NextStatesDegradeBothListsAndDeadOnesLeaveInTheSameUpdate)
{
  // Needed only for its step context; the particles under test belong to _vascular.
  const std::unique_ptr<YbSimulation> sim = editionbuild::simulation(Pos2D(3, 3), 2, ModelSwitches{}, 10, 10, 10);
  Delivery* e0 = addExt();
  Delivery* e1 = addExt();
  Delivery* e2 = addExt();
  Delivery* i0 = addInt();
  Delivery* i1 = addInt();
  // Release type 2 degrades every step; these two fall below the cut-off.
  e1->setDegStatus(0.005);
  i0->setDegStatus(0.01);  // at the cut-off before the degradation
  // The decay of one step, about 0.99901. A new particle starts at 1, so e0 ends at the factor
  // itself, while i0 goes from 0.01 to about 0.00999 and just crosses the cut-off.
  const double factor = std::exp(-600.0 * 1.65e-06);
  // Taken once the simulation and the particles exist, so that it covers the next-state pass
  // alone.
  const Rand before = g_Rand;
  _vascular.computeDeliveryNextState(sim->stepContext());
  EXPECT_EQ(before, g_Rand);
  EXPECT_EQ(factor, e0->getDegStatus());
  EXPECT_EQ(0.01 * factor, i0->getDegStatus());
  EXPECT_EQ(Delivery::DELIVERY_EXT, e0->getNextState());
  EXPECT_EQ(Delivery::DELIVERY_DEAD, e1->getNextState());
  EXPECT_EQ(Delivery::DELIVERY_DEAD, i0->getNextState());
  EXPECT_EQ(Delivery::DELIVERY_INT, i1->getNextState());
  // Still listed until the update: the next-state pass removes nothing.
  EXPECT_EQ(3u, _vascular.getDeliveryList().size());
  EXPECT_EQ(2u, _vascular.getIntDeliveryList().size());

  // An adopted state is visible on the survivors, the dead ones are gone
  // (deleted: a leak or a double free shows under AddressSanitizer).
  e2->setNextState(Delivery::DELIVERY_INT);
  _vascular.updateState();
  // e2 stays in this list although its state is now DELIVERY_INT: updateState adopts states and
  // removes the dead, but moves nothing between the lists. From here on e1 and i0 point to deleted
  // particles.
  EXPECT_EQ((Vascular::DeliveryList{e0, e2}), _vascular.getDeliveryList());
  EXPECT_EQ((Vascular::DeliveryList{i1}), _vascular.getIntDeliveryList());
  EXPECT_EQ(Delivery::DELIVERY_INT, e2->getState());
}

TEST_F(VascularDeliveryTest, UpdateOfEmptyListsDoesNothing)
{
  _vascular.updateState();
  EXPECT_TRUE(_vascular.getDeliveryList().empty());
  EXPECT_TRUE(_vascular.getIntDeliveryList().empty());
}

// --- Release into the lung -----------------------------------------------------------------

TEST_F(VascularDeliveryTest, ReleaseGoesToTheLungTissueAndTheLungMacrophages)
{
  // Each list's particle against a copy released directly with the steps
  // the release type gives.
  struct Case
  {
    int releaseType;
    double diffusionStep;
  };
  for (const Case& c : {Case{1, 0.0}, Case{2, 3.0}, Case{3, 3.0}})
  {
    SCOPED_TRACE(c.releaseType);
    // Set before the particles are made, so they are built and released under the same type.
    params().DDTS_releaseType = c.releaseType;
    for (auto& r : _records)
    {
      // The records belong to the fixture and outlive each round of the loop, so the amounts of
      // the previous case have to be cleared.
      r->setZereCompConcentration(0.0);
      r->setIntMacConcentration(0.0);
    }
    Vascular vascular;
    vascular.getDeliveryList().push_back(new Delivery(10, Pos2D(0, 0), Delivery::DELIVERY_EXT, _grid));
    vascular.getIntDeliveryList().push_back(new Delivery(10, Pos2D(0, 0), Delivery::DELIVERY_INT, _grid));
    vascular.getDeliveryList()[0]->setNumExtDelivery(100.0);
    vascular.getIntDeliveryList()[0]->setNumIntDelivery(50.0);
    // Cloned before the release, so that the copies start from the same load. They are in no list,
    // hence the owning pointers.
    std::unique_ptr<Delivery> ext(static_cast<Delivery*>(vascular.getDeliveryList()[0]->clone()));
    std::unique_ptr<Delivery> in(static_cast<Delivery*>(vascular.getIntDeliveryList()[0]->clone()));

    vascular.solveZereDelivery(3.0);
    // The tissue release must leave the macrophages at zero, and the check after the second
    // release shows that the tissue amount is likewise left alone.
    EXPECT_EQ(0.0, lungMacs(0));
    const double tissue[2] = {lung(0), lung(1)};
    EXPECT_GT(tissue[0], 0.0);
    vascular.solveIntZereDelivery(3.0);
    EXPECT_EQ(tissue[0], lung(0));
    const double macs[2] = {lungMacs(0), lungMacs(1)};
    EXPECT_GT(macs[1], 0.0);

    for (auto& r : _records)
    {
      // Cleared again, so that the direct release below starts from the same zero as the one
      // through Vascular.
      r->setZereCompConcentration(0.0);
      r->setIntMacConcentration(0.0);
    }
    ext->secreteIntoZere(3.0, c.diffusionStep);
    in->secreteIntoZere(3.0, c.diffusionStep);
    for (std::size_t j = 0; j < 2; ++j)
    {
      // Compared exactly, since both ways have to perform the same arithmetic on the same start
      // values.
      EXPECT_EQ(tissue[j], lung(j));
      EXPECT_EQ(macs[j], lungMacs(j));
    }
  }
}

TEST_F(VascularDeliveryTest, AnUnknownReleaseTypeIsRefusedAtTheFirstParticle)
{
  params().DDTS_releaseType = 4;
  // With empty lists even an invalid type passes, because the type is looked at only when there is
  // a particle to release.
  EXPECT_NO_THROW(_vascular.solveZereDelivery(3.0));
  EXPECT_NO_THROW(_vascular.solveIntZereDelivery(3.0));
  // The particles are made under a valid type and the type is spoiled afterwards, so the error can
  // only come from the release.
  params().DDTS_releaseType = 2;
  addExt()->setNumExtDelivery(100.0);
  addInt()->setNumIntDelivery(100.0);
  params().DDTS_releaseType = 4;
  EXPECT_EQ("Invalid Delivery Release Type - Delivery Secrete", errorOf([&] { _vascular.solveZereDelivery(3.0); }));
  EXPECT_EQ("Invalid Delivery Release Type - Delivery Secrete", errorOf([&] { _vascular.solveIntZereDelivery(3.0); }));
  // The refusal comes before any drug is written, although both particles carried a load.
  EXPECT_EQ(0.0, lung(0));
  EXPECT_EQ(0.0, lungMacs(0));
}

// --- Clone and destruction -------------------------------------------------------------------

TEST_F(VascularDeliveryTest, CloneCopiesEveryParticleInOrder)
{
  Delivery* e0 = addExt();
  Delivery* e1 = addExt();
  Delivery* i0 = addInt();
  // Three different amounts, so that a swapped order or a mixed-up list would show in the copy.
  e0->setNumExtDelivery(1.0);
  e1->setNumExtDelivery(2.0);
  i0->setNumIntDelivery(3.0);
  _vascular.setBloodConcentrationTNF(4.0);
  // clone hands over a raw pointer that the caller has to delete, which the unique_ptr does.
  std::unique_ptr<Vascular> copy(_vascular.clone());
  ASSERT_EQ(2u, copy->getDeliveryList().size());
  ASSERT_EQ(1u, copy->getIntDeliveryList().size());
  EXPECT_EQ(4.0, copy->getBloodConcentrationTNF());
  const Delivery* c0 = copy->getDeliveryList()[0];
  const Delivery* c1 = copy->getDeliveryList()[1];
  const Delivery* ci = copy->getIntDeliveryList()[0];
  EXPECT_NE(e0, c0);
  EXPECT_NE(i0, ci);
  EXPECT_EQ(1.0, c0->getNumExtDelivery());
  EXPECT_EQ(2.0, c1->getNumExtDelivery());
  EXPECT_EQ(3.0, ci->getNumIntDelivery());
  EXPECT_EQ(Delivery::DELIVERY_INT, ci->getState());
  // Own shells, still on the same drug records until the owner re-points them.
  const AntibioticConcentration* source = (*(*e0->getCurrentDeliveryIntervalAbxConcList())[0])[1];
  const AntibioticConcentration* cloned = (*(*c0->getCurrentDeliveryIntervalAbxConcList())[0])[1];
  EXPECT_NE(source, cloned);
  EXPECT_EQ(source->getAbxgrid(), cloned->getAbxgrid());

  // The copy outlives the original's particles.
  _vascular.updateState();
  // Marked dead by hand, so that the next updateState deletes e0. Only c0 may be read after that;
  // it belongs to the copy and must still hold its 1.0.
  e0->setNextState(Delivery::DELIVERY_DEAD);
  _vascular.updateState();
  EXPECT_EQ(1.0, c0->getNumExtDelivery());
}
