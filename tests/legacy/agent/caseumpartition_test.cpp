/*
 * Checks how the drug in a grid compartment is divided between the free, the caseum-bound and the
 * macrophage pool, at once to equilibrium or by a rate step over a given time. A test sets the
 * pools and the number of killings, calls one of the two partition functions and reads the pools
 * back, with the total amount as the quantity to be kept. Many results are compared exactly, so
 * even reordered arithmetic in the partition code can fail them. The last test covers how the
 * unbinding rate is read from the parameters.
 */
#include "model/agent/caseumpartition.h"

#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/drugs/drugtestsupport.h"
#include "tests/support/errorof.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
const Pos2D DIM(3, 2);
const Pos2D SPOT(1, 1);

// One drug on a 3 x 2 grid (the pair owns the record), nrKillingsCaseation 10.
class CaseumPartition : public DrugTest
{
protected:
  CaseumPartition() : pair(new YbSimulationGrid(DIM, 2, false, false, false))
  {
    ZereParam::getInstance()->Core_nrKillingsCaseation = 10;
    drug = new AntibioticSimulationGrid(DIM);
    drug->setName("INH");
    grid().getAntibioticSimulationGridList().push_back(drug);
    // The same record goes into both grids of the pair, so the accessors below see one set of
    // concentrations whichever grid is used.
    pair->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  }

  YbGrid& grid() { return pair->getCurrentGrid(); }
  AntibioticGrid& g() { return *drug->getCurrentGrid(); }
  double& free(const Pos2D& p = SPOT) { return g()._grid[g().paddedIndex(p)]; }
  double& u(const Pos2D& p = SPOT) { return g()._u_grid[g().paddedIndex(p)]; }
  double& v(const Pos2D& p = SPOT) { return g()._v_grid[g().paddedIndex(p)]; }
  // Bound drug is stored without the border that the free and sweep grids have, hence plainIndex;
  // the padded index would address another element.
  double& bound(const Pos2D& p = SPOT) { return g()._casBnd_grid[g().plainIndex(p)]; }
  void setKillings(int n) { grid().setIndexedValue(YbGrid::N_KILLINGS, SPOT, static_cast<double>(n)); }

  // A macrophage at SPOT holding entries drug entries (the grid's drug list
  // has one), the first with concentration c.
  AntibioticConcentration* addMac(double c, int entries = 1)
  {
    mac.reset(new Mac());
    for (int i = 0; i < entries; ++i)
      mac->getAbxConcentrationList().push_back(new AntibioticConcentration(drug));
    grid().setAgent(SPOT, 0, mac.get());
    if (entries == 0)
      return nullptr;
    mac->getAbxConcentrationList()[0]->setConcentration(c);
    return mac->getAbxConcentrationList()[0];
  }

  std::unique_ptr<YbSimulationGrid> pair;
  AntibioticSimulationGrid* drug;
  std::unique_ptr<Mac> mac;
};

TEST_F(CaseumPartition, SteadyStateSetsTheEquilibriumOfTheThreePools)
{
  // With f = n / 10 and unbound fraction l, free is the total over 1 + f (1 - l) / l. For l = 0.5
  // and n = 5 that is 1 / 1.5 = 0.667, with 0.333 bound. A macrophage adds 0.35 x 4.85 / 8 = 0.212
  // to the divisor: 1 / 2.212 = 0.452, and it holds 0.35 of that, 0.158.
  const struct
  {
    double C, B;
    int n;
    double unbound;
    bool withMac;
    double grid, bound, entry;
  } cases[] = {
      {1.0, 1.0, 0, 0.5, false, 2.0, 0.0, 0.0},
      {1.0, 0.0, 10, 0.5, false, 0.5, 0.5, 0.0},
      {1.0, 0.0, 5, 0.5, false, 0.6666666666666667, 0.3333333333333334, 0.0},
      {1.0, 0.0, 10, 0.5, true, 0.45204124876394974, 0.45204124876394974, 0.15821443706738242},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "C " << c.C << " B " << c.B << " n " << c.n << " mac " << c.withMac);
    drug->setCaseumUnboundFraction(c.unbound);
    drug->setCellUptake(0.35);
    mac.reset();
    grid().setAgent(SPOT, 0, nullptr);
    AntibioticConcentration* entry = c.withMac ? addMac(0.0) : nullptr;
    g().setFreeConcentration(SPOT, c.C);
    bound() = c.B;
    setKillings(c.n);
    const double uBefore = u(), vBefore = v();
    partitionAntibioticsSteadyState(grid());
    EXPECT_EQ(c.grid, free());
    EXPECT_EQ(c.bound, bound());
    if (entry)
    {
      EXPECT_EQ(c.entry, entry->getConcentration());
    }
    // The sweep copies move by exactly the change of the free drug.
    EXPECT_EQ(uBefore + (c.grid - c.C), u());
    EXPECT_EQ(vBefore + (c.grid - c.C), v());
  }
}

// An unbound fraction of 0 in caseum leaves nothing unbound: (1 - l) / l is
// infinite and 0 times it would be NaN. Everything is bound instead.
TEST_F(CaseumPartition, NothingUnboundBindsTheWholeAmount)
{
  drug->setCaseumUnboundFraction(0.0);
  drug->setCellUptake(0.35);
  AntibioticConcentration* entry = addMac(0.2);
  g().setFreeConcentration(SPOT, 1.0);
  bound() = 0.5;
  setKillings(10);
  partitionAntibioticsSteadyState(grid());
  EXPECT_EQ(0.0, free());
  EXPECT_EQ(0.0, entry->getConcentration());
  // The macrophage's drug is converted by the ratio of the two volumes before it joins the bound
  // pool: 1.0 + 0.5 + 0.2 x 4.85 / 8 = 1.62125.
  EXPECT_DOUBLE_EQ(1.5 + 0.2 * 4.85e-12 / 8e-12, bound());
  EXPECT_FALSE(std::isnan(u()));
}

// A total that does not come out the same fails, a NaN one included; the
// compartments before keep their new values.
TEST_F(CaseumPartition, AnAmountThatChangesFailsAndKeepsWhatWasDone)
{
  const std::string message = "Difference between new and old total antibiotics is > 1e-20 - caseum binding";
  const Pos2D first(0, 0);
  drug->setCaseumUnboundFraction(0.5);
  setKillings(5);
  // NaN, and an amount so large that rounding alone moves it by more.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 7e15})
  {
    g().setFreeConcentration(first, 1.0);
    bound(first) = 1.0;
    // 7e15 times the volume 8e-12 is 56000, where neighbouring doubles lie about 7e-12 apart, far
    // more than the 1e-20 allowed.
    g().setFreeConcentration(SPOT, bad);
    EXPECT_EQ(message, errorOf([&] { partitionAntibioticsSteadyState(grid()); })) << bad;
    // The killings were set at SPOT alone, so here the bound 1.0 is released into the free 1.0.
    // The value also shows that this compartment was done before the failing one.
    EXPECT_EQ(2.0, free(first)) << bad;
  }
  g().setFreeConcentration(first, 1.0);
  bound(first) = 2.0;
  drug->setCaseumUnbindingRateConst(0.01);
  g().setFreeConcentration(SPOT, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(message, errorOf([&] { partitionAntibioticsDynamic(grid(), 6.0); }));
  EXPECT_EQ(1.12, free(first));
}

TEST_F(CaseumPartition, AMacrophageWithoutTheDrugsEntryIsRefused)
{
  // No entries against one drug on the grid: the lookup has to throw in both functions, not read
  // past the end of the list.
  addMac(0.0, 0);
  EXPECT_THROW(partitionAntibioticsSteadyState(grid()), std::out_of_range);
  EXPECT_THROW(partitionAntibioticsDynamic(grid(), 6.0), std::out_of_range);
}

TEST_F(CaseumPartition, DynamicBindsByTheCaseationDegreeAndUnbindsByTheBoundDrug)
{
  drug->setCaseumBindingRateConst(0.02);
  drug->setCaseumUnbindingRateConst(0.01);
  const struct
  {
    int n;
    double C, B;
    double f;
  } cases[] = {{0, 1.0, 2.0, 0.0}, {5, 1.0, 2.0, 0.5}, {10, 1.0, 2.0, 1.0}, {12, 1.0, 2.0, 1.0}};
  for (const auto& c : cases)
  {
    g().setFreeConcentration(SPOT, c.C);
    bound() = c.B;
    setKillings(c.n);
    const double uBefore = u();
    partitionAntibioticsDynamic(grid(), 6.0);
    // The amount that moves from free to bound. For n = 5 it is 6 x (0.02 x 0.5 x 1 - 0.01 x 2) =
    // -0.06, giving 1.06 and 1.94. For n = 10 both rates balance and nothing moves; n = 12 gives
    // the same because the degree stops at 1.
    const double dB = 6.0 * (0.02 * c.f * c.C - 0.01 * c.B);
    EXPECT_DOUBLE_EQ(c.C - dB, free()) << c.n;
    EXPECT_DOUBLE_EQ(c.B + dB, bound()) << c.n;
    EXPECT_EQ(uBefore + (free() - c.C), u()) << c.n;
  }
  // No caseum, no macrophage: only the unbinding acts.
  drug->setCaseumBindingRateConst(0.0);
  g().setFreeConcentration(SPOT, 1.0);
  bound() = 2.0;
  setKillings(0);
  partitionAntibioticsDynamic(grid(), 6.0);
  EXPECT_EQ(1.12, free());
  EXPECT_EQ(1.88, bound());
}

TEST_F(CaseumPartition, DynamicBringsTheMacrophageToItsShare)
{
  drug->setCellUptake(0.35);
  AntibioticConcentration* entry = addMac(0.4);
  g().setFreeConcentration(SPOT, 1.0);
  // Concentrations cannot be added across the two volumes, so amounts are compared. 9.94e-12
  // spread over 8e-12 + 0.35 x 4.85e-12 gives about 1.025 free and 0.359 in the macrophage, which
  // thus gives up drug.
  const double total = 1.0 * 8e-12 + 0.4 * 4.85e-12;
  partitionAntibioticsDynamic(grid(), 6.0);
  EXPECT_DOUBLE_EQ(0.35 * free(), entry->getConcentration());
  EXPECT_NEAR(total, free() * 8e-12 + entry->getConcentration() * 4.85e-12, 1e-24);
  EXPECT_EQ(0.0, bound());
}

// The unbinding rate is read after the binding rate; a file without it (the
// shipped one) says so on standard error and leaves 0.
TEST_F(CaseumPartition, TheUnbindingRateIsReadFromTheDrugsElement)
{
  testing::internal::CaptureStderr();
  std::unique_ptr<AntibioticSimulationGrid> inh = shippedRecord("INH", DIM);
  EXPECT_EQ("Parameter caseumUnbindingRateConst not found for antibiotic INH\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(0.0, inh->getCaseumUnbindingRateConst());

  boost::property_tree::ptree tree = shippedTree();
  tree.put("YB.Drugs.INH.<xmlattr>.caseumUnbindingRateConst", "2.5e-10");
  YbDiffusionFTCS_Swap ftcs;
  // Capturing starts before the constructor because the message is written while it reads the
  // parameters; an empty capture shows that the added attribute was found.
  testing::internal::CaptureStderr();
  AntibioticSimulationGrid given("INH", DIM, tree, &ftcs);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(2.5e-10, given.getCaseumUnbindingRateConst());
  const AntibioticSimulationGrid copy(given);
  EXPECT_EQ(2.5e-10, copy.getCaseumUnbindingRateConst());
}
}  // namespace
