/*
 * Checks what a new parameter set holds, how its descriptors are built and copied, and how the
 * single shared set comes into being. TableCensus is handed to visitProperties, which calls visit
 * for each row, and its totals are compared with fixed figures for the edition being built. The
 * ZereParam tests work on global state: one swaps the shared pointer and must put it back.
 */
#include "model/params/params.h"
#include "model/params/zereparam.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace
{
// Counts what a walk over a set sees, per type.
struct TableCensus
{
  int doubles = 0, ints = 0, unsigneds = 0, bools = 0, defaults = 0, ranges = 0, fromFile = 0, notAtDefault = 0;
  std::set<std::string> keys;
  std::map<std::string, std::set<std::string>> pathsByName;
  std::string first, last;

  template <class T>
  void visit(const T& value, const ParamDescriptor<T>& d)
  {
    if (first.empty())
      first = d._fullPath;
    last = d._fullPath;
    if (std::is_same<T, double>::value)
      ++doubles;
    if (std::is_same<T, int>::value)
      ++ints;
    if (std::is_same<T, unsigned int>::value)
      ++unsigneds;
    if (std::is_same<T, bool>::value)
      ++bools;
    if (d._default)
      ++defaults;
    if (d._range)
    {
      ++ranges;
      EXPECT_EQ(d._range->_distribution, 0) << d._fullPath;
    }
    if (d._fromFile)
      ++fromFile;
    // A row without a default is expected to start at zero, so a fresh set leaves this count at 0.
    if (value != (d._default ? *d._default : T(0)))
      ++notAtDefault;
    EXPECT_EQ(d._fullPath, d._path + "." + d._name);
    keys.insert(d._fullPath);
    // Collects the paths under which a name occurs; names with two or more are what sharedNames
    // counts.
    pathsByName[d._name].insert(d._path);
  }
};
}  // namespace

// What a fresh set of each edition holds.
struct Composition
{
  int doubles, ints, unsigneds, bools, defaults, ranges;
  std::size_t keys;
  int sharedNames;
  const char* last;
};
// The values follow the field order of Composition. The four type counts add up to the number of
// keys, 713 + 85 + 1 + 0 = 799 and 641 + 63 + 1 + 1 = 706, which holds only if no two rows share a
// key. Adding or removing a row means changing these figures.
constexpr Composition SIMULATOR_TABLE{713, 85, 1, 0, 100, 58, 799, 99, "NFkB.NFkBTimeCoefficient"};
constexpr Composition LEGACY_TABLE{641, 63, 1, 1, 631, 34, 706, 80, ".lowerDiffGran"};

TEST(ParamsTable, FreshSetHoldsDefaultsInTableOrder)
{
  auto p = std::make_unique<Params>(Pos2D(100, 100));
  TableCensus c;
  p->visitProperties(c);

  const Composition& e = LEGACY_EDITION ? LEGACY_TABLE : SIMULATOR_TABLE;
  EXPECT_EQ(c.doubles, e.doubles);
  EXPECT_EQ(c.ints, e.ints);
  EXPECT_EQ(c.unsigneds, e.unsigneds);
  EXPECT_EQ(c.bools, e.bools);
  EXPECT_EQ(c.defaults, e.defaults);
  EXPECT_EQ(c.ranges, e.ranges);
  EXPECT_EQ(c.fromFile, 0);
  EXPECT_EQ(c.notAtDefault, 0);
  EXPECT_EQ(c.keys.size(), e.keys) << "path and name must identify a row";
  int shared = 0;
  for (const auto& kv : c.pathsByName)
    if (kv.second.size() > 1)
      ++shared;
  EXPECT_EQ(shared, e.sharedNames);
  EXPECT_EQ(c.first, ".mtbStopppingTimeStep");
  EXPECT_EQ(c.last, e.last);
  EXPECT_EQ(p->getDim(), Pos2D(100, 100));
}

TEST(ParamsTable, RowsKeepTheirOwnTexts)
{
  auto p = std::make_unique<Params>(Pos2D(10, 20));
  EXPECT_DOUBLE_EQ(p->Mtb_maxGrowthBin, 0.007);
  EXPECT_EQ(p->Fba_O2_VmaO2, 6.25e-17);
  EXPECT_EQ(p->Fba_O2_kmaO2, 0.0021);
  // The blanks at the end belong to the unit text and are kept.
  EXPECT_EQ(p->Mtb_Agents_decayTime_desc._units, "timesteps   ");
  // Underscores in the member name do not show where the path ends: DDTS_INH_q_Zere splits into
  // path DDTS.INH and name q_Zere.
  EXPECT_EQ(p->DDTS_INH_q_Zere_desc._path, "DDTS.INH");
  EXPECT_EQ(p->DDTS_INH_q_Zere_desc._name, "q_Zere");
  EXPECT_EQ(p->_mtbStopppingTimeStep_desc._path, "");

  // A row without a default starts at 0, even outside its own range.
  const auto& elong = p->Mtb_Agents_elongationRateFactor_desc;
  // (The legacy edition gives it the default 1.4.)
  EXPECT_EQ(bool(elong._default), LEGACY_EDITION);
  ASSERT_TRUE(elong._range);
  EXPECT_EQ(elong._range->_min, 1.0);
  EXPECT_EQ(elong._range->_max, 2.0);
  EXPECT_EQ(p->Mtb_Agents_elongationRateFactor, LEGACY_EDITION ? 1.4 : 0.0);

#if !YB_LEGACY  // a row of the simulator only
  ASSERT_TRUE(p->Drugs_RIF_partitionUsingSteadyState_desc._range);
  EXPECT_EQ(p->Drugs_RIF_partitionUsingSteadyState_desc._range->_max, 1);
#endif
  EXPECT_FALSE(p->DDTS_maxAgentsPerCell_desc._range);
}

TEST(ParamsTable, MakePathReplacesUnderscoresOnly)
{
  EXPECT_EQ(Params::make_path("Mtb_Numbers"), "Mtb.Numbers");
  EXPECT_EQ(Params::make_path("Core_Tcell_Tgam"), "Core.Tcell.Tgam");
  EXPECT_EQ(Params::make_path("Core"), "Core");
  EXPECT_EQ(Params::make_path(""), "");
}

TEST(ParamsTable, AssignmentCopiesEverything)
{
  auto a = std::make_unique<Params>(Pos2D(100, 100));
  auto b = std::make_unique<Params>(Pos2D(7, 9));
  a->Mtb_growthExtMtbBound = 1234.5;
  a->Mtb_growthExtMtbBound_desc._fromFile = true;
  a->Mtb_growthExtMtbBound_desc._range = Range<double>{1.0, 2.0, 0};
  // The target still has its default of 0.007 here, so the assignment has to clear an optional as
  // well as fill one, as it does for the range above.
  a->Mtb_maxGrowthBin_desc._default = boost::none;
  *b = *a;
  EXPECT_EQ(b->getDim(), Pos2D(100, 100));
  EXPECT_EQ(b->Mtb_growthExtMtbBound, 1234.5);
  EXPECT_TRUE(b->Mtb_growthExtMtbBound_desc._fromFile);
  ASSERT_TRUE(b->Mtb_growthExtMtbBound_desc._range);
  EXPECT_EQ(b->Mtb_growthExtMtbBound_desc._range->_max, 2.0);
  EXPECT_FALSE(b->Mtb_maxGrowthBin_desc._default);
  *b = *b;
  EXPECT_EQ(b->Mtb_growthExtMtbBound, 1234.5);
}

TEST(ParamDescriptorTest, RangeRules)
{
  ParamDescriptor<double> ranged(0.0, 1.0, "n", boost::none, "u", "A.B", "d");
  ASSERT_TRUE(ranged._range);
  EXPECT_EQ(ranged._range->_distribution, 0);
  EXPECT_EQ(ranged._fullPath, "A.B.n");
  EXPECT_FALSE(ranged._fromFile);

  // Equal limits mean that there is no range, even when they are not zero. An empty path still
  // puts a dot before the name.
  ParamDescriptor<double> flat(0.5, 0.5, "n", 0.5, "", "", "");
  EXPECT_FALSE(flat._range);
  EXPECT_EQ(flat._fullPath, ".n");
  ASSERT_TRUE(flat._default);
  EXPECT_EQ(*flat._default, 0.5);

  struct Case
  {
    std::string what;
    std::function<void()> build;
    std::string message;
  };
  // The constructor throws when the minimum exceeds the maximum. The message rounds to six
  // significant digits, so 0.123456789 appears as 0.123457.
  const Case cases[] = {
      {"double", [] { ParamDescriptor<double>(2.0, 1.0, "n", boost::none, "", "A.B", ""); },
       "Range error: A.B.n  Min = 2 Max = 1"},
      {"six digits", [] { ParamDescriptor<double>(0.123456789, 0.1, "n", boost::none, "", "P", ""); },
       "Range error: P.n  Min = 0.123457 Max = 0.1"},
      {"int", [] { ParamDescriptor<int>(0, -1, "k", boost::none, "", "Core", ""); },
       "Range error: Core.k  Min = 0 Max = -1"},
  };
  for (const Case& c : cases)
  {
    try
    {
      c.build();
      // Records the failure without leaving the test, so the other cases still run.
      ADD_FAILURE() << c.what << ": no error";
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(e.what(), c.message) << c.what;
    }
  }
}

TEST(DistributionType, CodesAndErrors)
{
  const std::pair<std::string, int> good[] = {{"", 0}, {"u", 0}, {"lu", 1}, {"n", 2}, {"ln", 3}};
  for (const auto& g : good)
    EXPECT_EQ(defineDistributionType(g.first), g.second) << "'" << g.first << "'";
  // Codes are matched exactly, without trimming or change of case, so U and a u after a blank are
  // refused. An empty text, by contrast, is accepted above and means the same as u, code 0.
  for (const std::string bad : {"U", " u", "log"})
  {
    try
    {
      defineDistributionType(bad);
      ADD_FAILURE() << bad;
    }
    catch (const std::runtime_error& e)
    {
      EXPECT_EQ(std::string(e.what()), "Invalid range distribution type of '" + bad + "'");
    }
  }
}

// The set exists (the base made it with the default grid size).
class ZereParamTest : public ModelTest
{
};

TEST_F(ZereParamTest, LaterCallsKeepTheFirstGridSize)
{
  Params* first = ZereParam::getInstance(Pos2D(100, 100));
  Params* second = ZereParam::getInstance(Pos2D(3, 3));
  EXPECT_EQ(first, second);
  // The fixture's set was already there, so both sizes passed above are ignored.
  EXPECT_EQ(second->getDim(), Pos2D(GRID_SIZE, GRID_SIZE));
  first->Core_nrKillingsCaseation = 11;
  EXPECT_EQ(_PARAM(Core_nrKillingsCaseation), 11);
}

// Before start-up made the set, a read (which passes no grid size) is an
// error, not a set whose derived areas are 1; the first call with a size
// makes it.
TEST_F(ZereParamTest, AReadBeforeTheSetExistsIsAnError)
{
  // No check runs while the pointer is swapped: results are stored first and compared after the
  // live set is back, so a failing comparison cannot leave the global changed.
  Params* const live = ZereParam::_pInstance;
  ZereParam::_pInstance = nullptr;
  const std::string read = errorOf([] { (void)_PARAM(Core_nrKillingsCaseation); });
  const std::string zero = errorOf([] { ZereParam::getInstance(Pos2D(0, 5)); });
  const bool stillAbsent = ZereParam::_pInstance == nullptr;
  Params* const made = ZereParam::getInstance(Pos2D(3, 4));
  // Copied out because the set is deleted on the next line.
  const Pos2D madeDim = made->getDim();
  delete made;
  ZereParam::_pInstance = live;

  // (-1, -1) is the size that getInstance works with when the caller passes none. The size (0, 5)
  // is refused in the same way, and neither call creates a set.
  EXPECT_EQ(read, "ZereParam::getInstance: the parameter set is read before start-up made it (grid size (-1, -1))");
  EXPECT_EQ(zero, "ZereParam::getInstance: the parameter set is read before start-up made it (grid size (0, 5))");
  EXPECT_TRUE(stillAbsent);
  EXPECT_EQ(madeDim, Pos2D(3, 4));
}
