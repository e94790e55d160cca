/*
 * Tests the statistics record: how it presents its fields to a visitor, how it is built, what its
 * resets clear, and how it copies and replaces its extents. Three lists of names sort the table's
 * fields by the reset that zeroes them. The reset tests set the fields to 1 with setters generated
 * from the table, apply one reset, and compare the names that visit then reports as zero with
 * those lists. A field added to the table has to be added to a list here too if its reset is to be
 * checked.
 */
#include "model/stats/stats.h"

#include "model/agent/mac.h"
#include "model/stats/areacelldensityextent.h"
#include "model/stats/mtbextent.h"
#include "model/stats/tcellextent.h"
#include "tests/model/stats/statstestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

using statstest::RecordingVisitor;
// The shared statistics suite's fixture.
using StatsTest = statstest::StatsParamsTest;

namespace
{
// The fields of the table by what the time step does to them.
const std::vector<std::string> STEP_FIELDS = {
    "TotExtMtb",
    "TotNonRepExtMtb",
    "TotIntMtb",
    "TotMtb",
    "TotExtRes",
    "TotIntRes",
    "TotO2",
    "TotGlc",
    "TotTag",
    "NormMacApopTNF",
    "NormMacNFkBTNF",
    "AvgIntMtbTime",
    "DCellStimulated",
    "DCellExitedZere",
    "DCellExitedLymphatics",
    "IFNProducingTgam",
    "TNFProducingTgam",
    "TNFProducingTcyt",
    "TotTNF",
    "TotIL10",
    "TotCCL2",
    "TotCCL5",
    "TotCXCL9",
    "TotMacAttractant",
    "TotTGFBActive",
    "TotTGFBInactive",
    "AvgGranTNF",
    "AvgGranIL10",
    "AvgGranCCL2",
    "AvgGranCCL5",
    "AvgGranCXCL9",
    "TotPethot",
    "nrPethotCompartments",
    "collagen",
    "TotmTNF",
    "BloodConcEtan",
    "freeEtan",
    "EtansTNF",
    "EtanmTNF",
    "BloodConcIfx",
    "freeIfx",
    "Ifx1sTNF",
    "Ifx2sTNF",
    "Ifx3sTNF",
    "Ifx1mTNF",
    "Ifx2mTNF",
    "Ifx3mTNF",
    "NrCaseated",
    "AreaTNF",
    "NrOfMacsInGran",
    "NrOfDCellsInGran",
    "NrOfTcellsInGran",
    "NrOfFibroblastsInGran",
    "NrOfMyoFibroblastsInGran",
    "NrOfMacsInPreFibrosisGran",
    "NrOfFibroblastsInPreFibrosisGran",
    "NrOfMyoFibroblastsInPreFibrosisGran",
    "RecRate",
    "RecRateCognate",
    "RecRateNonCognate",
    "NrSources",
    "NrSourcesActive",
    "NrSourcesCrowded",
    "NrRecruited",
    "NrRecruitedCognate",
    "NrRecruitedNonCognate",
    "NrRecruitedExtraGran",
    "NrRecruitedCognateExtraGran",
    "NrRecruitedNonCognateExtraGran",
    "NrTcellsInteractWithMacs",
    "NrTcellsInteractWithExposedMacs",
};
// The fields that resetAgentStats zeroes. They are counts over agents, and resetStepStats leaves
// them alone.
const std::vector<std::string> AGENT_FIELDS = {
    "NrOfAgents",
    "NrOfMacs",
    "NrOfDCells",
    "NrOfTgams",
    "NrOfTcyts",
    "NrOfTregs",
    "NrOfFibroblasts",
    "NrOfDelivery",
    "MacNFkB",
    "MacStat1",
    "MacDeact",
    "MacIntDelivery",
    "MacM1Phenotype",
    "MacM2Phenotype",
    "MacExposedToMtb",
    "Proliferated",
    "DeferredProliferation",
    "ReachedMaxDivisions",
    "NrOfTgamsCognate",
    "NrOfTcytsCognate",
    "NrOfTregsCognate",
    "NrOfTgamsCognateStimulated",
    "NrOfTcytsCognateStimulated",
    "NrOfTregsCognateStimulated",
    "NrOfTgamsNonCognate",
    "NrOfTcytsNonCognate",
    "NrOfTregsNonCognate",
    "NrOfTgamsNonCognateStimulated",
    "NrOfTcytsNonCognateStimulated",
    "NrOfTregsNonCognateStimulated",
};
// The fields that survive both the step and the agent reset, such as running totals and the ODE's
// values. Only clear brings them back to 0.
const std::vector<std::string> KEPT_FIELDS = {
    "TotalMac",
    "TotalDCell",
    "TotalTgam",
    "TotalTcyt",
    "TotalTreg",
    "FixedMtbCEQ",
    "TotDrugKill",
    "TotApopKill",
    "TotCytoKill",
    "TotFasKill",
    "TotActMacKill",
    "TotStarveKill",
    "TotUptakeKillAct",
    "TotUptakeKillRest",
    "TotCaseatKill",
    "MaxExtMtbGrowthRate",
    "MinExtMtbGrowthRate",
    "MaxIntMtbGrowthRate",
    "MinIntMtbGrowthRate",
    "MaxTotMtbGrowthRate",
    "MinTotMtbGrowthRate",
    "TotTagLost",
    "MacApoptosisTNF",
    "MacNFkBTNF",
    "MacActivation",
    "MacDeactivation",
    "BurstMci",
    "TotalIntMtbTime",
    "TotalDCellStimulated",
    "TotalDCellExitedZere",
    "TotalDCellExitedLymphatics",
    "ApoptosisFasFasL",
    "KillCytotoxic",
    "TcellApoptosisTNF",
    "TgamDeactivation",
    "TcytDeactivation",
    "ProliferatedCumulative",
    "DeferredProliferationCumulative",
    "ReachedMaxDivisionsCumulative",
    "NrHealedCaseation",
    "NBactAct",
    "Status",
    "NrRec",
    "NrRecCognate",
    "NrRecNonCognate",
    "NrRecExtraGran",
    "NrRecCognateExtraGran",
    "NrRecNonCognateExtraGran",
    "APC",
    "LnN4C",
    "LnP4C",
    "LnE4C",
    "LnCM4C",
    "LnEM4C",
    "BlN4C",
    "BlE4C",
    "BlCM4C",
    "BlEM4C",
    "LnN8C",
    "LnP8C",
    "LnE8C",
    "LnCM8C",
    "LnEM8C",
    "BlN8C",
    "BlE8C",
    "BlCM8C",
    "BlEM8C",
    "LnN4NC",
    "LnCM4NC",
    "BlN4NC",
    "BlE4NC",
    "BlCM4NC",
    "BlEM4NC",
    "LnN8NC",
    "LnCM8NC",
    "BlN8NC",
    "BlE8NC",
    "BlCM8NC",
    "BlEM8NC",
};

// Merges lists into one sorted set. The lists are passed by pointer because an initializer_list of
// vectors would copy their contents.
std::set<std::string> join(std::initializer_list<const std::vector<std::string>*> lists)
{
  std::set<std::string> all;
  for (const std::vector<std::string>* l : lists)
    all.insert(l->begin(), l->end());
  return all;
}

// Every visible stored field set to 1 (both "Status" elements to YbStatus 1),
// through the generated setters.
void fillEveryField(Stats& s)
{
// The table in stats.def is expanded with these macros. Groups, histogram groups and extents
// expand to nothing, which leaves the scalar and array rows to produce setter calls.
#define YB_STATS_GROUP(edition, title)
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)
// A row becomes a call such as s.setTotMtb(type(1)), with the setter's name pasted together from
// the accessor column. Converting 1 to the column's type is what makes this work for enumerations
// as well.
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) YB_ROW_IN(edition, s.set##Acc(type(1));)
// An array row sets all its entries, with the loop bound taken from the traits of its index type.
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, for (int i = 0; i < StatsIndexTraits<Index>::size; ++i) s.set##Acc(i, type(1));)
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_GROUP
}

// The names of the visited fields that hold only zeros.
std::set<std::string> zeroFields(const Stats& s)
{
  // The visitor notes for each field whether all its values are zero, so an array with a single
  // non-zero entry is not counted as zero.
  RecordingVisitor v;
  s.visit(v);
  std::set<std::string> zeros;
  for (const auto& f : v.fields)
    if (f.allZero)
      zeros.insert(f.name);
  return zeros;
}

// The names the reset tests reason about: the three lists and four fields that belong to none of
// them.
std::set<std::string> storedFields()
{
  std::set<std::string> all = join({&STEP_FIELDS, &AGENT_FIELDS, &KEPT_FIELDS});
  // The sample counts are settings fixed at construction and no reset changes them. TimePerStep
  // follows the step reset but not clear, so it is added by hand where a test expects it.
  all.insert({"growthRateSamples", "biomassSamples", "reserveSamples", "TimePerStep"});
  return all;
}

// Narrows a set of visited names to the stored fields. Visiting also reports derived values, such
// as diameters and growth rate limits, which may be zero for reasons that have nothing to do with
// a reset.
std::set<std::string> only(const std::set<std::string>& zeros)
{
  std::set<std::string> stored = storedFields(), out;
  // set_intersection needs both ranges sorted, which std::set guarantees.
  std::set_intersection(zeros.begin(), zeros.end(), stored.begin(), stored.end(), std::inserter(out, out.end()));
  return out;
}

TEST_F(StatsTest, VisitWalksTheGroupsInTableOrder)
{
  const Stats stats(10, false, false, 10, 10);
  RecordingVisitor v;
  stats.visit(v);
  std::vector<std::string> groups;
  // rfind with position 0 can match at the start only, so this is a prefix test.
  for (const std::string& line : v.lines)
    if (line.rfind("group|", 0) == 0)
      groups.push_back(line);
  const std::vector<std::string> expected = {"group|Agent State Stats||",
                                             "group|Bacteria Stats||",
                                             "group|Macrophage Stats||",
                                             "group|DCell Stats||",
                                             "group|T Cell Stats||",
                                             "group|Grid Stats||",
                                             "group|Anti-TNF Drug Stats||",
                                             "group|Granuloma Stats||",
                                             "group|Recruitment Stats||",
                                             "group|ODE Agent State Stats||",
                                             "group|ODE Stats||",
                                             "group|Tcell Exhaustion Stats||",
                                             "group|Misc||"};
  EXPECT_EQ(groups, expected);
  // 13 titles and the 196 table rows, of which the three per-extent rows come once per extent.
  EXPECT_EQ(v.lines.size(), 13u + 196u - 3u + 3u * 3u);
  // The next line reads the second entry, so a shorter result must stop the test first.
  ASSERT_GE(v.lines.size(), 2u);
  // A line reads kind, name, values and description, separated by bars. The array's values appear
  // under the names of its index enumeration, in that enumeration's order.
  EXPECT_EQ(v.lines[1], "array/agent type|NrOfAgents|Mac=0,DCellZere=0,Tgam=0,Tcyt=0,Treg=0,Mtb=0,Delivery=0,"
                        "Fibroblast=0|Number of agents");
}

TEST_F(StatsTest, MiscGroupEndsWithGrowthStatisticsAndExtents)
{
  Stats stats(10, false, false, 10, 10);
  // One extent gets a size and the other two stay empty, so the expected lines show both a
  // computed diameter and the values for zero compartments.
  stats.getAreaCellDensityExtent()->setCompartmentCount(100);
  RecordingVisitor v;
  stats.visit(v);
  const auto misc = std::find(v.lines.begin(), v.lines.end(), "group|Misc||");
  ASSERT_NE(misc, v.lines.end());
  // Skips the group's own title. Running to the end of the lines also shows that no group follows
  // this one.
  const std::vector<std::string> tail(misc + 1, v.lines.end());
  // Doubles appear with 17 significant digits, hence 0.10000000000000001 for 0.1. The biomass and
  // reserve samples are 0 although 10 was passed for both, because the switches that turn them on
  // are false here.
  const std::vector<std::string> expected = {"int|growthRateSamples|10|",
                                             "int|biomassSamples|0|",
                                             "int|reserveSamples|0|",
                                             "text|mtb stat type|intra-cellular|",
                                             "double|minGrowthRate|0.10000000000000001|",
                                             "double|maxGrowthRate|0.20000000000000001|",
                                             "text|mtb stat type|extra-cellular|",
                                             "double|minGrowthRate|0.050000000000000003|",
                                             "double|maxGrowthRate|0.29999999999999999|",
                                             "text|mtb stat type|total|",
                                             "double|minGrowthRate|0.050000000000000003|",
                                             "double|maxGrowthRate|0.29999999999999999|",
                                             "double|TimePerStep|0|Wall-Time per simulation step (seconds)",
                                             "int|AreaCellDensityCompartmentCount|100|",
                                             "double|AreaCellDensityDiameterMM|0.22567583344028638|",
                                             "double|AreaCellDensityScalingFactor|7.5225277813428786|",
                                             "int|MtbCompartmentCount|0|",
                                             "double|MtbDiameterMM|0|",
                                             "double|MtbScalingFactor|1|",
                                             "int|TcellCompartmentCount|0|",
                                             "double|TcellDiameterMM|0|",
                                             "double|TcellScalingFactor|1|"};
  EXPECT_EQ(tail, expected);
}

TEST_F(StatsTest, EachArrayIsVisitedWithItsIndexEnumeration)
{
  const Stats stats(10, false, false, 10, 10);
  RecordingVisitor v;
  stats.visit(v);
  // Pairs a field's name with the kind the visitor should report, which names the enumeration that
  // indexes the array.
  const std::vector<std::pair<std::string, std::string>> cases = {{"NrOfAgents", "array/agent type"},
                                                                  {"NrOfMacs", "array/Mac state"},
                                                                  {"NrOfDCells", "array/Mac state"},
                                                                  {"NrOfTgams", "array/Tgam state"},
                                                                  {"NrOfTcyts", "array/Tcyt state"},
                                                                  {"NrOfTregs", "array/Treg state"},
                                                                  {"NrOfFibroblasts", "array/Fibroblast state"},
                                                                  {"NrOfDelivery", "array/Delivery state"},
                                                                  {"NormMacApopTNF", "array/Mac state"},
                                                                  {"RecRate", "array/agent type"},
                                                                  {"Status", "array/outcome test"},
                                                                  {"TgamDeactivation", "array/Tgam state"}};
  for (const auto& c : cases)
  {
    const auto it = std::find_if(v.fields.begin(), v.fields.end(), [&](const auto& f) { return f.name == c.first; });
    // The iterator is dereferenced next, so a missing field ends the test here with its name.
    ASSERT_NE(it, v.fields.end()) << c.first;
    EXPECT_EQ(it->kind, c.second) << c.first;
  }
  // The bars around the name make this a match on the whole field name.
  const auto status = std::find_if(v.lines.begin(), v.lines.end(),
                                   [](const std::string& l) { return l.find("|Status|") != std::string::npos; });
  ASSERT_NE(status, v.lines.end());
  // The two outcome tests have no names of their own, so their entries are labelled 0 and 1.
  EXPECT_EQ(*status, "array/outcome test|Status|0=0,1=0|");
  // Without the closing bar the search could also match NrOfTgamsCognate.
  const auto tgam = std::find_if(v.lines.begin(), v.lines.end(),
                                 [](const std::string& l) { return l.find("|NrOfTgams|") != std::string::npos; });
  EXPECT_EQ(*tgam, "array/Tgam state|NrOfTgams|Active=0,Down Regulated=0,Active Double=0,Induced Regulatory=0,"
                   "Exhausted=0,Dead=0|Number of Tgams");
}

TEST_F(StatsTest, FreshRecordHoldsZerosAndSizedVectors)
{
  const Stats stats(10, false, false, 10, 10);
  std::set<std::string> expected = join({&STEP_FIELDS, &AGENT_FIELDS, &KEPT_FIELDS});
  // The two sample counts are 0 because their switches are off, and growthRateSamples is left out
  // since it holds 10.
  expected.insert({"biomassSamples", "reserveSamples", "TimePerStep"});
  EXPECT_EQ(only(zeroFields(stats)), expected) << "all but growthRateSamples are 0";
  for (const MtbStats* m : {&stats.getMtbStatsIntra(), &stats.getMtbStatsExtra(), &stats.getMtbStatsTotal()})
  {
    // The histograms have 10 bins even where the stored sample count is 0, as the biomass and
    // reserve ones show.
    EXPECT_EQ(m->getGrowthRateFreq(), std::vector<double>(10, 0.0)) << m->getName();
    EXPECT_EQ(m->getBiomassRateFreq(), std::vector<double>(10, 0.0)) << m->getName();
    EXPECT_EQ(m->getReserveRateFreq(), std::vector<double>(10, 0.0)) << m->getName();
  }
  // A parameter value of 5 gives 6 entries, one more than the value itself.
  EXPECT_EQ(stats.getIntMtbFreq(), std::vector<std::uint32_t>(6, 0u)) << "Core.Mac.nrIntMtbBurstCInf 5";
  EXPECT_EQ(stats.getTcellMacInteraction(), std::vector<int>(9, 0));
  EXPECT_EQ(stats.getTcellExposedMacInteraction(), std::vector<int>(9, 0));
  // This outcome has the value 0, which is why Status can stand among the zero fields above.
  EXPECT_EQ(stats.getStatus(0), YB_CONTAINMENT);
  EXPECT_EQ(stats.getStatus(1), YB_CONTAINMENT);
  ASSERT_EQ(stats.getGranulomaExtent().size(), 3u);
  EXPECT_EQ(stats.getGranulomaExtent()[0]->getName(), "AreaCellDensity");
  EXPECT_EQ(stats.getGranulomaExtent()[1]->getName(), "Mtb");
  EXPECT_EQ(stats.getGranulomaExtent()[2]->getName(), "Tcell");
  // The named getters return the list's own entries, so a change through one is seen through the
  // other.
  EXPECT_EQ(stats.getGranulomaExtent()[0], stats.getAreaCellDensityExtent());
  EXPECT_EQ(stats.getGranulomaExtent()[1], stats.getMtbExtent());
  EXPECT_NE(dynamic_cast<const TcellExtent*>(stats.getGranulomaExtent()[2]), nullptr);
}

// One call of the constructor with its expected result: either the text on stderr or the sizes of
// the record that was built.
struct CountCase
{
  int growth;
  // Turns on the reserve samples; with it off their count is stored as 0 and not checked.
  bool useFba;
  // Turns on the biomass samples in the same way.
  bool mtbAsAgents;
  int biomass;
  int reserve;
  std::string stderrText;  // empty: the record is built
  int biomassSamples;      // as the record then holds them
  int reserveSamples;
  // The bins can differ from the stored count: with both switches off, 10 requested samples are
  // stored as 0 but still give 10 bins.
  std::size_t biomassBins;
  std::size_t reserveBins;
};

TEST_F(StatsTest, ConstructorChecksTheSampleCounts)
{
  const std::string growth = "\n*** ERROR: invalid mtb number of random growth samples of -1, it should be >= 0.\n\n";
  // The rows also fix the order and the limits of the checks. With growth, biomass and reserve all
  // bad, the growth message is the one printed. Biomass may be 0 but a reserve count must be at
  // least 1, so 0 passes for the first and fails for the second.
  const std::vector<CountCase> cases = {
      {10, false, false, 10, 10, "", 0, 0, 10, 10},
      {-1, false, false, 10, 10, growth, 0, 0, 0, 0},
      {-1, true, true, -1, 0, growth, 0, 0, 0, 0},
      {10, false, true, -1, 10, "\n*** ERROR: invalid mtb number of biomass samples of -1, it should be >= 0.\n\n", 0,
       0, 0, 0},
      {10, true, false, 10, 0, "\n*** ERROR: invalid mtb number of reserve samples of 0, it should be >= 1.\n\n", 0, 0,
       0, 0},
      {10, false, true, 0, 10, "", 0, 0, 0, 10},
      {10, true, true, 3, 4, "", 3, 4, 3, 4},
      {10, false, false, -3, -4, "", 0, 0, 0, 0},  // negative counts with their switches off: no bins
  };
  for (const CountCase& c : cases)
  {
    // GoogleTest allows one stderr capture at a time. It is ended by GetCapturedStderr below,
    // before either path leaves this pass of the loop.
    testing::internal::CaptureStderr();
    std::unique_ptr<Stats> stats;
    // errorOf returns the message of what was thrown. The details go to stderr, while the
    // exception itself just says "Fatal error".
    const std::string what =
        errorOf([&] { stats.reset(new Stats(c.growth, c.useFba, c.mtbAsAgents, c.biomass, c.reserve)); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText) << c.growth << " " << c.biomass << " " << c.reserve;
    if (!c.stderrText.empty())
    {
      EXPECT_EQ(what, "Fatal error");
      // No record exists after a refused count, so the size checks do not apply.
      continue;
    }
    ASSERT_TRUE(stats) << what;
    // The growth samples have no switch and are stored as given.
    EXPECT_EQ(stats->getGrowthRateSamples(), c.growth);
    EXPECT_EQ(stats->getBiomassSamples(), c.biomassSamples);
    EXPECT_EQ(stats->getReserveSamples(), c.reserveSamples);
    for (const MtbStats* m : {&stats->getMtbStatsIntra(), &stats->getMtbStatsExtra(), &stats->getMtbStatsTotal()})
    {
      EXPECT_EQ(m->getBiomassRateFreq().size(), c.biomassBins) << m->getName();
      EXPECT_EQ(m->getReserveRateFreq().size(), c.reserveBins) << m->getName();
    }
  }
}

TEST_F(StatsTest, GrowthRateRanges)
{
  // Without metabolism, the range for the total covers both others: the lower minimum, 0.05
  // against 0.1, and the higher maximum, 0.3 against 0.2.
  const Stats numbers(10, false, false, 10, 10);
  EXPECT_EQ(numbers.getMtbStatsIntra().getMinGrowthRate(), 0.1);
  EXPECT_EQ(numbers.getMtbStatsIntra().getMaxGrowthRate(), 0.2);
  EXPECT_EQ(numbers.getMtbStatsExtra().getMinGrowthRate(), 0.05);
  EXPECT_EQ(numbers.getMtbStatsExtra().getMaxGrowthRate(), 0.3);
  EXPECT_EQ(numbers.getMtbStatsTotal().getMinGrowthRate(), 0.05);
  EXPECT_EQ(numbers.getMtbStatsTotal().getMaxGrowthRate(), 0.3);
  // With metabolism, all three groups share one range from 0 to 0.007.
  const Stats fba(10, true, false, 10, 10);
  for (const MtbStats* m : {&fba.getMtbStatsIntra(), &fba.getMtbStatsExtra(), &fba.getMtbStatsTotal()})
  {
    EXPECT_EQ(m->getMinGrowthRate(), 0.0) << m->getName();
    EXPECT_EQ(m->getMaxGrowthRate(), 0.007) << m->getName();
  }
}

// Each reset applied to a record whose every field, accumulator and vector holds something.
TEST_F(StatsTest, ResetsZeroTheirFieldsOfTheTable)
{
  struct ResetCase
  {
    const char* name;
    std::function<void(Stats&)> reset;
    // The exact set expected, so a reset that clears too much fails as surely as one that clears
    // too little.
    std::set<std::string> zeroed;
  };
  std::set<std::string> stepZeroed = join({&STEP_FIELDS});
  stepZeroed.insert("TimePerStep");
  // clear covers all three lists but leaves TimePerStep as it is, so that field is missing from
  // its row.
  const std::vector<ResetCase> cases = {
      {"step", [](Stats& s) { s.resetStepStats(); }, stepZeroed},
      {"agent", [](Stats& s) { s.resetAgentStats(); }, join({&AGENT_FIELDS})},
      {"clear", [](Stats& s) { s.clear(); }, join({&STEP_FIELDS, &AGENT_FIELDS, &KEPT_FIELDS})},
  };
  for (const ResetCase& c : cases)
  {
    // A new record for each case keeps one reset from hiding what the next one does.
    Stats stats(10, false, false, 10, 10);
    fillEveryField(stats);
    // Checks that the fill reached all stored fields. A field that was still 0 here would look as
    // if the reset had cleared it.
    EXPECT_TRUE(only(zeroFields(stats)).empty());
    c.reset(stats);
    EXPECT_EQ(only(zeroFields(stats)), c.zeroed) << c.name;
  }
}

// The simulator's half of the resets: its per-state bacteria accumulators,
// histogram groups and interaction vectors (the rest is shared).
TEST_F(StatsTest, ResetsOfTheHistogramGroupsAndInteractionVectors)
{
  Stats stats(10, false, true, 10, 10);
  // Puts one value into an accumulator, histogram or vector of each sort. It is used twice, since
  // the first reset wipes most of it.
  auto fill = [](Stats& s)
  {
    // Calling an accumulator adds a sample to it, so its count goes from 0 to 1.
    s.getMacIntMtbByState(Mac::MAC_INFECTED)(3.0);
    s.getMtbStatsIntra().getGrowthRateStats()(0.1);
    s.getMtbStatsTotal().getGrowthRateFreq()[2] = 5.0;
    s.getMtbStatsExtra().getBiomassRateFreq()[9] = 1.0;
    s.getMtbStatsExtra().getReserveRateFreq()[0] = 1.0;
    s.getTcellMacInteraction()[1] = 4;
    s.getTcellExposedMacInteraction()[1] = 4;
  };
  fill(stats);
  stats.resetAgentStats();
  EXPECT_EQ(stats.getMacIntMtbByState(Mac::MAC_INFECTED).count(), 0u);
  EXPECT_EQ(stats.getMtbStatsIntra().getGrowthRateStats().count(), 0u);
  EXPECT_EQ(stats.getMtbStatsTotal().getGrowthRateFreq(), std::vector<double>(10, 0.0));
  EXPECT_EQ(stats.getMtbStatsExtra().getBiomassRateFreq(), std::vector<double>(10, 0.0));
  EXPECT_EQ(stats.getMtbStatsExtra().getReserveRateFreq(), std::vector<double>(10, 0.0));
  EXPECT_EQ(stats.getTcellMacInteraction(), std::vector<int>(9, 0));
  // The two interaction vectors differ here: resetAgentStats zeroes the one for all macrophages
  // and keeps the one for exposed macrophages.
  EXPECT_EQ(stats.getTcellExposedMacInteraction()[1], 4) << "counts from construction on";

  fill(stats);
  stats.clear();
  EXPECT_EQ(stats.getMacIntMtbByState(Mac::MAC_INFECTED).count(), 0u);
  EXPECT_EQ(stats.getTcellMacInteraction(), std::vector<int>(9, 0));
  EXPECT_EQ(stats.getTcellExposedMacInteraction(), std::vector<int>(9, 0));
  // The count is 1 and not 2 because resetAgentStats had removed the first sample before fill ran
  // again. clear does not touch these groups, so histograms have to be emptied with
  // resetAgentStats.
  EXPECT_EQ(stats.getMtbStatsIntra().getGrowthRateStats().count(), 1u) << "clear leaves the MtbStats";
  EXPECT_EQ(stats.getMtbStatsTotal().getGrowthRateFreq()[2], 5.0);
}

TEST_F(StatsTest, ExposedInteractionsCountPerStepAndOverTheRun)
{
  Stats stats(10, false, false, 10, 10);
  // Two steps with 3 and then 2 interactions, with the resets run at the start of a step as a
  // preparation for counting.
  for (int step : {3, 2})
  {
    stats.resetStepStats();
    stats.resetAgentStats();
    stats.incNrTcellsInteractWithExposedMacs(step);
    stats.getTcellExposedMacInteraction()[Mac::MAC_INFECTED] += step;
  }
  // The scalar holds the last step's 2, while the vector below adds up the run, 3 + 2 = 5.
  EXPECT_EQ(stats.getNrTcellsInteractWithExposedMacs(), 2);
  EXPECT_EQ(stats.getTcellExposedMacInteraction()[Mac::MAC_INFECTED], 5);
}

TEST_F(StatsTest, ExtentSizes)
{
  // An empty extent has no diameter, but its scaling factor stays at 1.
  EXPECT_EQ(Stats::extentDiameterMM(0), 0.0);
  EXPECT_EQ(Stats::extentScalingFactor(0), 1.0);
  // This is the diameter of a circle with the area of 100 squares of side 0.02 mm: 2 * 0.02 *
  // sqrt(100 / pi), about 0.2257.
  EXPECT_EQ(Stats::extentDiameterMM(100), 0.22567583344028638);
  // By the formula named below, (4/3) * sqrt(100 / pi) is about 7.5225. One compartment would give
  // about 0.75, which is raised to the lower limit of 1.
  EXPECT_EQ(Stats::extentScalingFactor(100), 7.522527781342879);
  EXPECT_EQ(Stats::extentScalingFactor(1), 1.0) << "(4/3) sqrt(1/pi) is below 1";
}

TEST_F(StatsTest, CopiesOwnTheirExtents)
{
  Stats stats(10, false, false, 10, 10);
  stats.getAreaCellDensityExtent()->setCompartmentCount(100);
  stats.getMtbExtent()->setCompartmentCount(7);
  stats.setTotExtMtb(3.0);
  // Checks a copy against the source. It is shared by the copy constructor, assignment and
  // self-assignment, which must all leave the same result.
  auto expectOwnClones = [&](const Stats& copy)
  {
    ASSERT_EQ(copy.getGranulomaExtent().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
      // The extents must be separate objects with the same names, or two records would hold the
      // same pointers.
      EXPECT_NE(copy.getGranulomaExtent()[i], stats.getGranulomaExtent()[i]);
      EXPECT_EQ(copy.getGranulomaExtent()[i]->getName(), stats.getGranulomaExtent()[i]->getName());
    }
    // The named pointers must lead into the copy's own list. Copying them member by member would
    // leave them pointing at the source's extents.
    EXPECT_EQ(copy.getGranulomaExtent()[0], copy.getAreaCellDensityExtent());
    EXPECT_EQ(copy.getGranulomaExtent()[1], copy.getMtbExtent());
    EXPECT_EQ(copy.getAreaCellDensityExtent()->getCompartmentCount(), 100);
    EXPECT_EQ(copy.getMtbExtent()->getCompartmentCount(), 7);
    EXPECT_NE(dynamic_cast<const TcellExtent*>(copy.getGranulomaExtent()[2]), nullptr);
    EXPECT_EQ(copy.getTotExtMtb(), 3.0);
  };
  {
    // This copy is destroyed at the end of the block, and the source's extents are used again
    // afterwards, so the copy must not take them with it.
    const Stats copy(stats);
    expectOwnClones(copy);
  }
  // Built with 5 samples so that the assignment has to change sizes, to 10 samples and 10 bins,
  // and replace extents that already exist.
  Stats assigned(5, false, false, 5, 5);
  assigned = stats;
  expectOwnClones(assigned);
  EXPECT_EQ(assigned.getGrowthRateSamples(), 10);
  EXPECT_EQ(assigned.getMtbStatsIntra().getGrowthRateFreq().size(), 10u);
  // Self-assignment must not release the extents before they have been cloned, since source and
  // target are the same record.
  assigned = assigned;
  expectOwnClones(assigned);
}

TEST_F(StatsTest, ReplacingTheExtentsTakesOwnershipOfThreeInOrder)
{
  Stats stats(10, false, false, 10, 10);
  AreaCellDensityExtent* area = new AreaCellDensityExtent("AreaCellDensity");
  MtbExtent* mtb = new MtbExtent("Mtb");
  TcellExtent* tcell = new TcellExtent("Tcell");
  EXPECT_EQ(errorOf(
                [&] {
    // The area and bacteria extents are swapped, so the list has the right length and classes but
    // the wrong order.
    stats.replaceGranulomaExtents({mtb, area, tcell});
  }),
            "Stats::replaceGranulomaExtents: expected an AreaCellDensity, an Mtb and a Tcell extent");
  // The refused call leaves the record with its three extents and does not take over the ones
  // passed in, which is why the same pointers can be used again below.
  EXPECT_EQ(stats.getGranulomaExtent().size(), 3u);
  // From here on the record owns the three extents, and the test must not delete them.
  stats.replaceGranulomaExtents({area, mtb, tcell});
  // The getters return the very objects passed in, so they are taken over and not cloned.
  EXPECT_EQ(stats.getAreaCellDensityExtent(), area);
  EXPECT_EQ(stats.getMtbExtent(), mtb);
  EXPECT_EQ(stats.getGranulomaExtent()[2], tcell);
}
}  // namespace
