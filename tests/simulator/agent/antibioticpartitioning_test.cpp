/*
 * Checks how a drug is shared out within one compartment between its free form, a macrophage,
 * caseum and epithelium. The steady-state path sets the balance at once from ratios, while the
 * dynamic path integrates binding rates over a few short steps; partitionAntibiotic() picks
 * between them by a flag on the drug. The fixture names the layers by single letters so that a
 * test can set the start amounts, run one split and read back where the drug went. Across the
 * tests the total is kept, the sweep copies follow the free layer, and refused input leaves the
 * layers as they were.
 */
#include "model/drugs/antibioticsimulationgrid.h"

#include "model/core/odesolvers.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/grid/ybsimulationgrid.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

using mactest::MacProbe;

// The partitioning of drug between the compartment, its cells, caseum and
// epithelium is the simulator's own (the legacy edition splits by caseum only).

namespace
{
// One drug on a 3 x 2 grid; the pair owns the record.
class PartitioningTest : public ModelTest
{
protected:
  PartitioningTest()
  {
    // Parameters are set before the grids are built and before any macrophage is made.
    mactest::setMacParams(*ZereParam::getInstance());
    pair.reset(new YbSimulationGrid(Pos2D(3, 2), 2, false, false, false));
    drug = new AntibioticSimulationGrid(Pos2D(3, 2));
    drug->setName("INH");
    // Both grids of the pair list the same record, so they share its layers and settings.
    grid().getAntibioticSimulationGridList().push_back(drug);
    pair->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  }

  YbGrid& grid() { return pair->getCurrentGrid(); }
  AntibioticGrid& g() { return *drug->getCurrentGrid(); }
  double& F(const Pos2D& p) { return g()._grid[g().paddedIndex(p)]; }
  double& U(const Pos2D& p) { return g()._u_grid[g().paddedIndex(p)]; }
  double& V(const Pos2D& p) { return g()._v_grid[g().paddedIndex(p)]; }
  // The bound layers have no border and take the plain index, unlike the three layers above.
  double& C(const Pos2D& p) { return g()._casBnd_grid[g().plainIndex(p)]; }
  double& E(const Pos2D& p) { return g()._epithBnd_grid[g().plainIndex(p)]; }
  void setKillings(const Pos2D& p, int n) { grid().setIndexedValue(YbGrid::N_KILLINGS, p, static_cast<double>(n)); }

  // A macrophage at p holding one entry of the drug.
  MacProbe* addMac(const Pos2D& p)
  {
    // The grid stores a raw pointer, so macs keeps the probe alive even after a test takes it out
    // of its slot.
    macs.emplace_back(new MacProbe(0, p, Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid()));
    grid().setAgent(p, 0, macs.back().get());
    return macs.back().get();
  }
  double M(MacProbe* m) { return m->getAbxConcentrationList()[0]->getConcentration(); }

  std::unique_ptr<YbSimulationGrid> pair;
  AntibioticSimulationGrid* drug;
  std::vector<std::unique_ptr<MacProbe>> macs;
  const Pos2D p{1, 1};
};
}  // namespace

TEST_F(PartitioningTest, SteadyStateEpitheliumSplitsByAffinity)
{
  // The flag sends partitionAntibiotic() down the steady-state path. With an affinity of 1 bound
  // equals free, so the 1.0 splits into two halves.
  drug->setPartitionUsingSteadyState(1);
  drug->setEpitheliumBindingKa(1.0);
  F(p) = 1.0;
  C(p) = 0.25;
  drug->partitionAntibiotic(grid(), 0, 1, ODESolvers::RK4);
  EXPECT_EQ(F(p), 0.5);
  EXPECT_EQ(E(p), 0.5);
  EXPECT_EQ(U(p), -0.5) << "the sweep copies move by the change";
  EXPECT_EQ(V(p), -0.5);
  EXPECT_EQ(C(p), 0.25) << "caseum-bound drug stays where there is no caseum";
}

TEST_F(PartitioningTest, SteadyStateMacrophageTakesItsShare)
{
  drug->setCellUptake(2.0);
  MacProbe* m = addMac(p);
  F(p) = 1.0;
  drug->partitionAntibioticSteadyState(grid(), 0);
  EXPECT_EQ(F(p), 0.45197740112994356) << "1 / (1 + 2 x 4.85 / 8)";
  // Twice the free concentration, as the uptake of 2 asks. Weighted by volume, 8 x 0.45198 + 4.85
  // x 0.90395 gives back the 8 that was there.
  EXPECT_EQ(M(m), 0.903954802259887);
  EXPECT_EQ(E(p), 0.0);
}

TEST_F(PartitioningTest, SteadyStateCaseum)
{
  drug->setCaseumUnboundFraction(0.25);
  setKillings(p, 10);
  // Free and epithelium-bound drug are pooled first: 1 + 1 = 2, of which 0.25 x 2 = 0.5 stays free
  // and 1.5 binds to caseum.
  F(p) = 1.0;
  E(p) = 1.0;
  drug->partitionAntibioticSteadyState(grid(), 0);
  EXPECT_DOUBLE_EQ(F(p), 0.5) << "f : 1 - f of the total of 2";
  EXPECT_DOUBLE_EQ(C(p), 1.5);
  EXPECT_EQ(E(p), 0.0) << "epithelium-bound drug is released and not bound again";
}

TEST_F(PartitioningTest, SteadyStateThatIsNotANumberIsRefused)
{
  // No unbound drug in caseum: the split is 0 / 0.
  drug->setCaseumUnboundFraction(0.0);
  setKillings(p, 5);
  F(p) = 1.0;
  // The amounts are printed to standard output before the error is raised, so the output is
  // captured here and checked below.
  testing::internal::CaptureStdout();
  EXPECT_EQ(errorOf([&] { drug->partitionAntibioticSteadyState(grid(), 0); }),
            "Difference between new and old total antibiotics is > 1e-6 - caseum binding");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("mgTotNew: "), std::string::npos);
  // NaN compares false with every bound, so a plain test for a difference above 1e-6 would let it
  // pass.
  EXPECT_NE(out.find("Difference: nan"), std::string::npos) << out;
  EXPECT_EQ(F(p), 1.0) << "nothing stored";
}

TEST_F(PartitioningTest, DynamicStepsWithOneMolecularStepPerDiffusionStep)
{
  drug->setCellUptake(2.0);
  drug->setCellularKout(0.01);
  MacProbe* m = addMac(p);
  F(p) = 1.0;
  drug->partitionAntibiotic(grid(), 0, 1, ODESolvers::FORWARD_EULER);
  // One Euler step of 3 s (half of one molecular step of 6 s).
  const double kin = 0.02;
  // -0.02 x 4.85 / 8 x 3 = -0.036375, so 0.963625 stays free while the macrophage rises to 0.06.
  const double dF = -kin * 4.85e-12 / 8e-12 * 1.0 * 3.0;
  EXPECT_DOUBLE_EQ(F(p), 1.0 + dF);
  EXPECT_EQ(U(p), F(p) - 1.0) << "the sweep copies move by the change";
  EXPECT_DOUBLE_EQ(M(m), kin * 1.0 * 4.85e-12 * 3.0 / 4.85e-12);
  EXPECT_DOUBLE_EQ(8e-12 * F(p) + 4.85e-12 * M(m), 8e-12) << "the amount is conserved";
}

TEST_F(PartitioningTest, DynamicStepCountAndLength)
{
  drug->setCellUptake(2.0);
  drug->setCellularKout(0.01);
  for (int n : {2, 3, 4})
  {
    F(p) = 1.0;
    U(p) = V(p) = 0.0;
    // A new macrophage for each count, so every pass starts with no drug inside the cell.
    MacProbe* m = addMac(p);
    drug->partitionAntibioticDynamic(grid(), 0, n, ODESolvers::FORWARD_EULER);
    // ceil(n / 2) Euler steps of n x 6 / (2 ceil(n / 2)) s each.
    const int steps = (n + 1) / 2;
    // For n = 2, 3, 4 this gives 1 step of 6 s, 2 of 4.5 s and 2 of 6 s: 6, 9 and 12 s in all,
    // half the molecular time.
    const double h = n * 6.0 / (2.0 * steps);
    double f = 1.0, a = 0.0;
    for (int i = 0; i < steps; ++i)
    {
      // Here f is a concentration but a is an amount, hence the volumes. Both slopes are taken
      // from the old values before either is updated, as an Euler step requires.
      const double df = 0.01 * a / 8e-12 - 0.02 * 4.85e-12 / 8e-12 * f;
      const double da = 0.02 * f * 4.85e-12 - 0.01 * a;
      f += h * df;
      a += h * da;
    }
    EXPECT_DOUBLE_EQ(F(p), f) << n << " molecular steps";
    EXPECT_DOUBLE_EQ(M(m), a / 4.85e-12) << n << " molecular steps";
    // Clears the slot for the next count; the probe itself stays in macs.
    grid().setAgent(p, 0, nullptr);
    C(p) = E(p) = 0.0;
  }
}

TEST_F(PartitioningTest, DynamicRefusesNegativeDrugAndKeepsTheGrids)
{
  F(p) = -1.0;
  // A value unlike F(p), so that a sweep copy overwritten before the refusal would show.
  U(p) = 3.0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(errorOf([&] { drug->partitionAntibioticDynamic(grid(), 0, 2, ODESolvers::RK4); }),
            "Negative or NaN drugs -- YbSimulation::partitionAntibioticsDynamic");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("inputVector[0]: -1"), std::string::npos) << out;
  EXPECT_NE(out.find("kout: 0"), std::string::npos) << out;
  EXPECT_EQ(F(p), -1.0);
  EXPECT_EQ(U(p), 3.0);
}

TEST_F(PartitioningTest, EpitheliumAffinityZero)
{
  F(p) = 1.0;
  E(p) = 0.5;
  drug->setEpitheliumBindingKa(0.0);
  drug->partitionAntibioticDynamic(grid(), 0, 2, ODESolvers::RK4);
  EXPECT_EQ(F(p), 1.0) << "without binding, no unbinding either (no 0 / 0)";
  EXPECT_EQ(E(p), 0.5);

  // With a binding rate above 0 the same zero affinity is an error, because the unbinding rate
  // comes from dividing by it.
  drug->setEpitheliumBindingRateConst(0.1);
  const Pos2D q(0, 0);
  F(q) = 2.0;
  EXPECT_EQ(errorOf([&] { drug->partitionAntibioticDynamic(grid(), 0, 2, ODESolvers::RK4); }),
            "AntibioticSimulationGrid::partitionAntibioticDynamic: drug INH binds to epithelium "
            "(epitheliumBindingRateConst 0.1) with an epitheliumBindingKa of 0, which must be above 0");
  EXPECT_EQ(F(q), 2.0) << "refused before anything changes";
}

TEST_F(PartitioningTest, DynamicWithAMacrophageLeavesTheEpithelium)
{
  drug->setEpitheliumBindingKa(2.0);
  drug->setEpitheliumBindingRateConst(0.1);
  drug->setCaseumUnboundFraction(1.0);
  drug->setCaseumBindingRateConst(0.5);
  // No uptake is set for this drug, so the macrophage takes up nothing and only its presence
  // matters.
  addMac(p);
  setKillings(p, 5);
  F(p) = 1.0;
  E(p) = 0.25;
  drug->partitionAntibioticDynamic(grid(), 0, 2, ODESolvers::RK4);
  EXPECT_EQ(E(p), 0.25) << "no epithelium rates where a macrophage is";
  EXPECT_EQ(C(p), 0.0) << "an unbound fraction of 1 binds nothing to caseum";
  EXPECT_EQ(F(p), 1.0);
}

TEST_F(PartitioningTest, EmbeddedMethodsHaveAnErrorVector)
{
  drug->setEpitheliumBindingKa(2.0);
  drug->setEpitheliumBindingRateConst(0.1);
  F(p) = 1.0;
  // The four methods run one after another on the same compartment, so the total has to survive
  // all of them, not just one.
  for (ODESolvers::ODEMethod method : {ODESolvers::HEUN_EULER, ODESolvers::RKCK, ODESolvers::RKF, ODESolvers::BS})
    drug->partitionAntibioticDynamic(grid(), 0, 2, method);
  EXPECT_NEAR(F(p) + E(p), 1.0, 1e-15) << "free and bound drug keep their total";
}

TEST_F(PartitioningTest, SharedStepperFollowsTheMethod)
{
  ODESolvers::Stepper* rk4 = drug->getStepper(ODESolvers::RK4, 4);
  EXPECT_EQ(drug->getStepper(ODESolvers::RK4, 4), rk4);
  // The number of variables is the same, so the method alone must make the shared stepper change,
  // and change back on the next line.
  EXPECT_EQ(drug->getStepper(ODESolvers::FORWARD_EULER, 4)->order(), 1);
  EXPECT_EQ(drug->getStepper(ODESolvers::RK4, 4)->order(), 4);
  AntibioticSimulationGrid other(Pos2D(1, 1));
  EXPECT_EQ(other.getStepper(ODESolvers::RK4, 4), drug->getStepper(ODESolvers::RK4, 4)) << "one for all records";
}

TEST_F(PartitioningTest, MacrophageWithoutAnEntryFailsTheRangeCheck)
{
  addMac(p);
  // Drug index 1 asks for a second entry, but the macrophage holds only one; the checked access
  // throws instead of reading past the end.
  EXPECT_THROW(drug->partitionAntibioticSteadyState(grid(), 1), std::out_of_range);
}
