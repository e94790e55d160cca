// The scalar datasets on a hand-built display copy, and their factory.

#include "gui/scalardatasetfactory.h"
#include "gui/scalardatasets.h"
#include "gui/scalardrugdatasets.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbnumbergroup.h"
#include "tests/support/modeltest.h"
#include "vis/displaycopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

namespace
{
// A display copy that is one model built by hand.
class HandBuiltCopy : public DisplayCopy
{
public:
  // Keeps a reference only, so the model must outlive the copy.
  explicit HandBuiltCopy(YbSimulation& model) : _model(model) {}
  void lock() const override {}
  void unlock() const override {}
  const YbSimulation& getDisplaySimulation() const override { return _model; }
  int getDisplayTime() const override { return 0; }

private:
  YbSimulation& _model;
};

// A 3 x 3 model with two agent slots per compartment.
class ScalarDatasetTest : public ModelTest
{
protected:
  ScalarDatasetTest() : _model(Pos2D(3, 3), 2, ModelSwitches{}, 10, 10, 10), _copy(_model) {}

  YbGrid& grid() { return _model.getCurrentGrid(); }

  // Makes a fresh dataset through the factory for each reading, so the tests also depend on its
  // index numbers. The index must lie inside the tables, since the factory gives null for others.
  float value(int index, const Pos2D& p)
  {
    std::unique_ptr<ScalarDataset> d(newScalarDataset(index, "test"));
    return d->getScalar(&_copy, p);
  }

  // A macrophage in slot k of p, owned by the model.
  Mac* mac(const Pos2D& p, int k, Mac::State s, double count)
  {
    // A chronically infected one has NF-kB on.
    Mac* m = new Mac(0, p, s, count, s == Mac::MAC_CINFECTED, false, ModelSwitches{}, 0, 0, 0, grid());
    // The list and the grid slot hold the same pointer. A test that removes the macrophage early
    // has to take it out of both.
    _model.getMacList().push_back(m);
    grid().setAgent(p, k, m);
    return m;
  }

  // count active extracellular bacteria at p, growing at rate.
  void extracellular(const Pos2D& p, int count, double rate)
  {
    // A reference to the list's own entry, so the assignment below changes the grid. Deleting the
    // old group first lets a test call this again for the same compartment.
    MtbGroup*& group = grid().getExtMtbList()[grid().plainIndex(p)];
    delete group;
    group = new MtbNumberGroup(count, false, 0.0, 0.0, rate, MTB_EXTRACELLULAR);
  }

  // A drug record of that name whose four concentrations at p are base + 1 ... base + 4.
  void drug(const std::string& name, const Pos2D& p, double base)
  {
    AntibioticSimulationGrid* r = new AntibioticSimulationGrid(grid().getRange());
    r->setName(name);
    AntibioticGrid& g = *r->getCurrentGrid();
    // The four values follow the order of one drug's dataset indices: free, caseum bound,
    // epithelium bound, total. With base 20, index 44 reads 21 and index 47 reads 24.
    g.setFreeConcentration(p, base + 1);
    g._casBnd_grid[g.plainIndex(p)] = base + 2;
    g._epithBnd_grid[g.plainIndex(p)] = base + 3;
    // Deliberately not the sum of the other three: for base 20 a dataset that added them up would
    // give 66, not 24.
    r->getTotalGrid()[g.plainIndex(p)] = base + 4;
    // Appended without a look for the same name, so a repeated name gives two records.
    grid().getAntibioticSimulationGridList().push_back(r);
  }

  // Declared before _copy, which refers to it, so that the copy is destroyed first.
  YbSimulation _model;
  HandBuiltCopy _copy;
};

// Compares the exact dynamic class, where a dynamic_cast would also accept a class derived from T.
// A null dataset gives false.
template <class T>
bool is(const ScalarDataset* d)
{
  return d && typeid(*d) == typeid(T);
}
}  // namespace

TEST(ScalarDatasetFactory, IndexGivesTheClassOfTheTables)
{
  struct Case
  {
    int index;
    std::function<bool(const ScalarDataset*)> check;
    const char* what;
  };
  const Case cases[] =
      {
          {0,
           [](const ScalarDataset* d) {
    // The cast is reached only after the class has been confirmed, because && stops at the first
    // false.
    return is<ScalarIndexedDataset>(d) && static_cast<const ScalarIndexedDataset*>(d)->_index == YbGrid::N_KILLINGS;
           },
           "nKillings"},
          {28,
           [](const ScalarDataset* d) {
    return is<ScalarIndexedDataset>(d) && static_cast<const ScalarIndexedDataset*>(d)->_index == YbGrid::COLLAGEN;
           },
           "collagen"},
             {29, is<ScalarCellDensityDataset>, "cell density"},
             {32, is<ScalarTnfAttrExtMtb>, "TNF + attractant + Mtb"}, {34, is<ScalarO2Dataset>, "nutrient O2"},
             {42, is<ScalarTotGrowthDataset>, "total growth"}, {43, is<ScalarPetHotDataset>, "PET hot"},
             {44, is<ScalarInhFreeConcentrationDataset>, "INH free"},
             {49, is<ScalarRifCasBndConcentrationDataset>, "RIF caseum bound"},
             {60, is<ScalarLvxFreeConcentrationDataset>, "LVX free"},
             {63, is<ScalarLvxTotalConcentrationDataset>, "LVX total"},
             };
  for (const Case& c : cases)
  {
    std::unique_ptr<ScalarDataset> d(newScalarDataset(c.index, "test"));
    EXPECT_TRUE(c.check(d.get())) << c.index << " should be " << c.what;
  }
  // The cases above are samples; this loop makes sure that no index inside the tables gives null.
  for (int i = 0; i < SCALAR_DATASET_COUNT; ++i)
  {
    std::unique_ptr<ScalarDataset> d(newScalarDataset(i, "test"));
    ASSERT_NE(d, nullptr) << i;
    EXPECT_EQ(d->_kind, i == 43 ? 43 : 0) << i;
  }
}

TEST(ScalarDatasetFactory, AnIndexOutsideTheTablesIsIgnoredWithItsMessage)
{
  const struct
  {
    int index;
    const char* caller;
  } cases[] = {{64, "setScalarSmokeDataset"}, {-1, "ScalarGranulomaDataset"}};
  // The two indices are the nearest ones outside the tables, one past the end and one below the
  // start. The caller's name appears in the message, so each case expects its own text.
  for (const auto& c : cases)
  {
    testing::internal::CaptureStderr();
    EXPECT_EQ(newScalarDataset(c.index, c.caller), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\n******* Invalid " + std::string(c.caller) + " scalar dataset index of " + std::to_string(c.index) +
                  ", will be ignored.\n******* This is probably due to an incorrect index value in the .config "
                  "file.\n\n");
  }
}

// The active macrophage gives 6, and TNF adds its whole part held between 0 and 30: 12.7 gives 6 +
// 12 = 18, 29.99 gives 6 + 29 = 35, and 45 gives 6 + 30 = 36.
TEST_F(ScalarDatasetTest, PetScoreAddsTheCellsAndTheClampedTnf)
{
  const Pos2D p(1, 1);
  // With the cell in slot 1, a score that stopped at the first empty slot would miss it.
  mac(p, 1, Mac::MAC_ACTIVE, 0.0);  // slot 0 stays empty
  const struct
  {
    double tnf;
    float score;
  } cases[] = {
      {12.7, 18},
      {45.0, 36},
      {-0.4, 6},
      {30.0, 36},
      {29.99, 35},
      {-5.0, 6},
      {std::numeric_limits<double>::quiet_NaN(), 6},  // a diverged run: no integer, counts as 0
      {std::numeric_limits<double>::infinity(), 36},
      {-std::numeric_limits<double>::infinity(), 6},
      {1e300, 36},
      {-1e300, 6},
  };
  for (const auto& c : cases)
  {
    grid().setTNF(p, c.tnf);
    EXPECT_EQ(value(43, p), c.score) << "TNF " << c.tnf;
  }
}

// No TNF is set here, so each score is the weight of the single macrophage. The cell is removed
// after each case, or the next score would include more than one.
TEST_F(ScalarDatasetTest, PetScoreWeighsEveryMacrophageState)
{
  const Pos2D p(0, 2);
  const struct
  {
    Mac::State state;
    double count;
    float score;
  } cases[] = {{Mac::MAC_RESTING, 0, 1}, {Mac::MAC_INFECTED, 2, 4}, {Mac::MAC_CINFECTED, 30, 9},
               {Mac::MAC_ACTIVE, 0, 6},  {Mac::MAC_M1, 0, 4},       {Mac::MAC_M2, 0, 5}};
  for (const auto& c : cases)
  {
    Mac* m = mac(p, 0, c.state, c.count);
    EXPECT_EQ(value(43, p), c.score) << "state " << c.state;
    // The slot and the list entry go before the delete, so neither is left pointing at a freed
    // macrophage. pop_back takes the right one because mac() appended it last.
    grid().setAgent(p, 0, nullptr);
    _model.getMacList().pop_back();
    delete m;
  }
}

TEST_F(ScalarDatasetTest, WithoutMacrophagesTheIntracellularDatasetsAreZero)
{
  const Pos2D p(2, 0);
  extracellular(p, 7, 0.5);
  // These four read macrophages alone, so the seven extracellular bacteria must not show in them.
  for (int index : {30, 33, 37, 40})
    EXPECT_EQ(value(index, p), 0.0f) << index;
  EXPECT_EQ(value(31, p), 7.0f) << "the extracellular bacteria alone";
  // Dataset 42 is a mean weighted by bacteria counts; without intracellular ones it comes down to
  // 7 * rate / 7. The multiplication and division may round, hence the comparison with tolerance.
  EXPECT_FLOAT_EQ(value(42, p), value(41, p)) << "the extracellular rate alone";
  // A count of zero leaves the weighted mean with nothing to divide by; the result has to be 0,
  // not NaN.
  extracellular(p, 0, 0.5);
  EXPECT_EQ(value(42, p), 0.0f) << "no active bacteria anywhere";
  EXPECT_EQ(value(41, p), 0.0f);
}

TEST_F(ScalarDatasetTest, IntracellularSumsVisitEveryMacrophageTheFirstInfectedDecides)
{
  const Pos2D p(1, 2);
  // The resting macrophage takes the lower slot, so a dataset that used the first macrophage
  // instead of the first infected one would read the wrong rate.
  mac(p, 0, Mac::MAC_RESTING, 0.0);
  mac(p, 1, Mac::MAC_INFECTED, 3.0);
  extracellular(p, 5, 0.0);
  EXPECT_EQ(value(30, p), 3.0f);
  EXPECT_EQ(value(31, p), 8.0f);
  EXPECT_EQ(value(37, p), 0.0f) << "count groups keep no reserve";
  const float rate = value(40, p);  // the infected one, slot 1
  const Mac& infected = *static_cast<const Mac*>(grid().getAgent(p, 1));
  // The comparison is exact, so the expected double is narrowed to the float that getScalar
  // returns.
  EXPECT_EQ(rate, static_cast<float>(infected.getIntMtb()->getGrowthRate(infected.getNutrients(), false, 4.85e-12)));
  // The mean weighs each rate by its bacteria: 3 intracellular and 5 extracellular, divided by 8.
  EXPECT_FLOAT_EQ(value(42, p), static_cast<float>((3.0 * rate + 5.0 * value(41, p)) / 8.0));
  const Mac& resting = *static_cast<const Mac*>(grid().getAgent(p, 0));
  const float restingRate =
      static_cast<float>(resting.getIntMtb()->getGrowthRate(resting.getNutrients(), false, 4.85e-12));
  // The sum is made in double and narrowed once at the end. With an exact comparison, rounding at
  // other points could change the last bit.
  EXPECT_EQ(value(33, p),
            static_cast<float>(static_cast<double>(restingRate) +
                               infected.getIntMtb()->getGrowthRate(infected.getNutrients(), false, 4.85e-12)))
      << "every macrophage's rate, infected or not";
}

TEST_F(ScalarDatasetTest, NutrientDatasetsReadTheRecordNotTheLayer)
{
  const Pos2D p(0, 1);
  // The layer gets 7 and the record 2.5, so a dataset that read the wrong one of the two would be
  // noticed.
  grid().setO2(p, 7.0);
  grid().getNutrients(p) = Nutrients(2.5, 3.5, 4.5);
  EXPECT_EQ(value(34, p), 2.5f);
  EXPECT_EQ(value(35, p), 3.5f);
  EXPECT_EQ(value(36, p), 4.5f);
  EXPECT_EQ(value(19, p), 7.0f) << "the named grid O2";
}

TEST_F(ScalarDatasetTest, DrugDatasetsFindTheirRecordByNameTheLastWins)
{
  const Pos2D p(2, 2);
  // Runs before any record exists: a drug that is not found reads as 0.
  for (int index = 44; index < 64; ++index)
    EXPECT_EQ(value(index, p), 0.0f) << index << " without any drug";
  // RIF is added on both sides of INH with different bases, so the free value tells which record
  // was used: 11 from the first, 31 from the last. INH between them shows that position in the
  // list does not matter.
  drug("RIF", p, 10);
  drug("INH", p, 20);
  drug("RIF", p, 30);
  for (int k = 0; k < 4; ++k)
  {
    EXPECT_EQ(value(44 + k, p), 21.0f + k) << "INH kind " << k;
    EXPECT_EQ(value(48 + k, p), 31.0f + k) << "RIF kind " << k << ": the later record";
    EXPECT_EQ(value(52 + k, p), 0.0f) << "MXF not configured";
  }
  // The INH record exists by now, but drug() filled it at p alone.
  EXPECT_EQ(value(44, Pos2D(0, 0)), 0.0f) << "another compartment";
}
