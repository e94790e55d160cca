/*
 * Checks a Stats record built from an MtbStat: the order and text of its visitor walk, its
 * starting state, what its two resets clear and what a copy carries over. A RecordingVisitor turns
 * the walk into a flat list of Field entries, and zeroFields reduces that list to the names of the
 * all-zero fields. The reset tests first call fillEveryField, so a name found in that set
 * afterwards was cleared by the reset. Histograms and accumulators are not part of the walk, so
 * separate helpers collect them.
 */
#include "legacy/stats/mtbstat.h"
#include "model/stats/stats.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Declared without a body, so walking an array over an index type that has no specialization below
// fails at link time instead of recording a wrong name.
template <class Index>
const char* indexName();
template <>
const char* indexName<AgentType>()
{
  return "agent";
}
template <>
const char* indexName<MacStateIndex>()
{
  return "mac";
}
template <>
const char* indexName<TgamStateIndex>()
{
  return "tgam";
}
template <>
const char* indexName<TcytStateIndex>()
{
  return "tcyt";
}
template <>
const char* indexName<TregStateIndex>()
{
  return "treg";
}
template <>
const char* indexName<DeliveryStateIndex>()
{
  return "delivery";
}
template <>
const char* indexName<OutcomeTestIndex>()
{
  return "outcome";
}

// The typeName overloads are chosen by the static type of the argument and ignore its value, which
// lets the array visit pass a default-constructed element.
const char* typeName(int)
{
  return "int";
}
const char* typeName(double)
{
  return "double";
}
const char* typeName(YbStatus)
{
  return "status";
}

// What the walk hands on: the group each field stands in, its type (arrays
// as element[index:length]), its description, and whether it is all zeros.
struct Field
{
  std::string group, name, type, description;
  // For an array this is true only when each element is zero, so a partly cleared array still
  // counts as nonzero.
  bool zero;
};

// Handed to Stats::visit, which calls one of three overloads: group title, single value or array.
// Fields are stored flat in call order, and each one carries a copy of the title that came before
// it.
struct RecordingVisitor
{
  std::vector<std::string> groups;
  std::vector<Field> fields;

  // The group_type argument only selects this overload. For a title it matches as well as the
  // scalar template does, and C++ then prefers the non-template function.
  void visit(const char* title, Stats::group_type, const char*) { groups.push_back(title); }
  template <class T>
  void visit(const char* name, const T& value, const char* description)
  {
    // A title must have been visited before the first field, because back() on an empty vector is
    // undefined. The value counts as zero when it equals T(), which is 0 for the numeric types.
    fields.push_back({groups.back(), name, typeName(value), description, value == T()});
  }
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>& values, const char* description, Index)
  {
    std::ostringstream type;
    // The length comes from the index traits and not from N, so a nine-element int array over
    // MacStateIndex is recorded as "int[mac:9]".
    type << typeName(T()) << "[" << indexName<Index>() << ":" << StatsIndexTraits<Index>::size << "]";
    bool zero = true;
    for (const T& v : values)
      zero = zero && v == T();
    fields.push_back({groups.back(), name, type.str(), description, zero});
  }
};

// Returns only the fields, since each already names its group. The order of titles, or a title
// without fields, can be checked only by driving a RecordingVisitor directly, as the first test
// does.
std::vector<Field> walk(const Stats& s)
{
  RecordingVisitor v;
  s.visit(v);
  return v.fields;
}

// Gives every walked field a value other than 0 (statuses 1 to 6), through
// the generated setters.
void fillEveryField(Stats& s)
{
  // One counter runs through scalars and array elements alike. From 1, the expression k++ % 6 + 1
  // yields 2, 3, 4, 5, 6, 1, 2 and so on, so it never gives 0 and neighbouring values differ.
  int k = 1;
// The row kinds that are not needed here are defined as empty, so their rows in stats.def expand
// to nothing. Only the scalar and array rows turn into setter calls.
#define YB_STATS_GROUP(edition, title)
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) YB_ROW_IN(edition, s.set##Acc(type(k++ % 6 + 1));)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) \
  YB_ROW_IN(edition, for (int i = 0; i < StatsIndexTraits<Index>::size; ++i) s.set##Acc(i, type(k++ % 6 + 1));)
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_GROUP
  // Comes after the generated setters so that 0.5 is the value that stands. It is not a whole
  // number, so it cannot be mistaken for one of the 1 to 6 above, and it is exact in binary, so
  // tests may compare it with ==.
  s.setTimePerStep(0.5);
}

// Names are collected in a set, so the tests compare which fields are zero without regard to walk
// order. Comparing whole sets catches both a field wrongly cleared and a field wrongly kept.
std::set<std::string> zeroFields(const Stats& s)
{
  std::set<std::string> zeros;
  for (const Field& f : walk(s))
    if (f.zero)
      zeros.insert(f.name);
  return zeros;
}

// The order matters to callers: indices 0 to 2 are growth, 3 to 5 biomass and 6 to 8 reserve. The
// pointers refer into s, so they must not outlive it, and writing through them changes the record.
std::vector<std::vector<double>*> histograms(Stats& s)
{
  return {&s.getGrowthIntRateFreq(),  &s.getGrowthExtRateFreq(),  &s.getGrowthRateFreq(),
          &s.getBiomassIntRateFreq(), &s.getBiomassExtRateFreq(), &s.getBiomassRateFreq(),
          &s.getReserveIntRateFreq(), &s.getReserveExtRateFreq(), &s.getReserveRateFreq()};
}

// Lists the same five accumulators that feedAccumulators fills, read-only and in the same order,
// so that two records can be compared index by index.
std::vector<const StatsAccumulator*> accumulators(const Stats& s)
{
  return {&s.getO2WholeGrid(), &s.getO2NormalTissue(), &s.getO2Granuloma(), &s.getMacStat1Stat3All(),
          &s.getMacStat1Stat3NotResting()};
}

// Puts six samples into each accumulator. The count of 6 is what the copy test looks for, and it
// gives the reset test something to clear.
void feedAccumulators(Stats& s)
{
  for (StatsAccumulator* a : {&s.getO2WholeGrid(), &s.getO2NormalTissue(), &s.getO2Granuloma(),
                              &s.getMacStat1Stat3All(), &s.getMacStat1Stat3NotResting()})
    for (double x : {3.0, 1.0, 4.0, 1.0, 5.0, 9.0})
      (*a)(x);
}

class LegacyStatsTest : public ModelTest
{
protected:
  // Sets the parameter that sizes the internal bacteria histogram: with 12 the tests expect 13
  // entries. The fixture constructor runs before the test body, so the value is in place when a
  // Stats is built.
  LegacyStatsTest() { params().Core_Mac_nrIntMtbBurstCInf = 12; }
};

// The walk's rows: fields of one type and description, in order.
struct Row
{
  const char* group;
  // Each name becomes one field in expectedWalk, so a row groups only neighbours that share group,
  // type and description.
  std::vector<const char*> names;
  const char* type;
  const char* description;
};

// The expected walk, written out literally and independently of stats.def, so a change of order,
// type or description there shows up as a test failure. A new field needs an entry here at its
// place in the walk and a higher count for its group in the first test.
const std::vector<Row>& walkTable()
{
  static const std::vector<Row> rows = {
      {"Agent State Stats", {"NrOfAgents"}, "int[agent:6]", "Number of agents"},
      {"Agent State Stats", {"NrOfMacs"}, "int[mac:9]", "Number of Macs"},
      {"Agent State Stats", {"NrOfTgams"}, "int[tgam:5]", "Number of Tgams"},
      {"Agent State Stats", {"NrOfTcyts"}, "int[tcyt:3]", "Number of Tcyts"},
      {"Agent State Stats", {"NrOfTregs"}, "int[treg:2]", "Number of Tregs"},
      {"Agent State Stats", {"NrOfDelivery"}, "int[delivery:3]", "Number of Delivery"},
      {"Agent State Stats", {"TotalMac"}, "int[mac:9]", "Total Number of Macs over Entire Simulation"},
      {"Agent State Stats", {"TotalTgam"}, "int[tgam:5]", "Total Number of Tgams over Entire Simulation"},
      {"Agent State Stats", {"TotalTcyt"}, "int[tcyt:3]", "Total Number of Tcyts over Entire Simulation"},
      {"Agent State Stats", {"TotalTreg"}, "int[treg:2]", "Total Number of Tregs over Entire Simulation"},
      {"Bacteria Stats", {"TotExtMtb"}, "double", "Total External MTB"},
      {"Bacteria Stats", {"TotNonRepExtMtb"}, "double", "Total Non-replicating External MTB"},
      {"Bacteria Stats", {"TotIntMtb"}, "double", "Total Internal MTB"},
      {"Bacteria Stats", {"TotMtb"}, "double", "Total Bacterial Load"},
      {"Bacteria Stats", {"TotExtRes"}, "double", "Total External Reserve"},
      {"Bacteria Stats", {"FixedMtbCEQ"}, "double", "Estimate of Mtb CEQ"},
      {"Bacteria Stats", {"TotIntRes"}, "double", "Total Internal Reserve"},
      {"Bacteria Stats", {"TotO2"}, "double", "Total O2"},
      {"Bacteria Stats", {"TotGlc"}, "double", "Total Glucose"},
      {"Bacteria Stats", {"TotTag"}, "double", "Total Tag"},
      {"Bacteria Stats", {"TotDrugKill"}, "double", "No. of bacteria killed by drugs"},
      {"Bacteria Stats", {"TotApopKill"}, "double", "No. of bacteria killed during apoptosis"},
      {"Bacteria Stats", {"TotCytoKill"}, "double", "No. of bacteria killed during cytotoxic killing"},
      {"Bacteria Stats", {"TotFasKill"}, "double", "No. of bacteria killed during FasFasL Killing"},
      {"Bacteria Stats", {"TotActMacKill"}, "double", "No. of int bacteria killed by activated macrophages"},
      {"Bacteria Stats", {"TotStarveKill"}, "double", "No. of bacteria killed by starvation"},
      {"Bacteria Stats", {"TotUptakeKillAct"}, "double", "No. of ext bacteria killed by macrophage uptake"},
      {"Bacteria Stats", {"TotUptakeKillRest"}, "double", "No. of ext bacteria killed by resting macrophages"},
      {"Bacteria Stats", {"TotCaseatKill"}, "double", "No. of bacteria killed by caseation"},
      {"Bacteria Stats", {"MaxExtMtbGrowthRate"}, "double", "Max growth rate for external bacteria"},
      {"Bacteria Stats", {"MinExtMtbGrowthRate"}, "double", "Min growth rate for external bacteria"},
      {"Bacteria Stats", {"MaxIntMtbGrowthRate"}, "double", "Max growth rate for internal bacteria"},
      {"Bacteria Stats", {"MinIntMtbGrowthRate"}, "double", "Min growth rate for internal bacteria"},
      {"Bacteria Stats", {"MaxTotMtbGrowthRate"}, "double", "Max growth rate for all bacteria"},
      {"Bacteria Stats", {"MinTotMtbGrowthRate"}, "double", "Min growth rate for all bacteria"},
      {"Bacteria Stats", {"TotTagLost"}, "double", "Total Tag lost from all Mtb during max reserve fix"},
      {"Macrophage Stats",
       {"MacNFkB", "MacStat1", "MacDeact", "MacIntDelivery", "MacApoptosisTNF", "MacNFkBTNF", "MacActivation",
        "MacDeactivation"},
       "int[mac:9]",
       ""},
      {"Macrophage Stats", {"NormMacApopTNF", "NormMacNFkBTNF"}, "double[mac:9]", ""},
      {"Macrophage Stats",
       {"MacM1Phenotype", "MacM2Phenotype", "MacExposedToMtb", "BurstMci", "TotalIntMtbTime", "AvgIntMtbTime"},
       "int",
       ""},
      {"T Cell Stats",
       {"ApoptosisFasFasL", "KillCytotoxic", "TcellApoptosisTNF", "IFNProducingTgam", "TNFProducingTgam",
        "TNFProducingTcyt"},
       "int",
       ""},
      {"T Cell Stats", {"TgamDeactivation"}, "int[tgam:5]", ""},
      {"T Cell Stats", {"TcytDeactivation"}, "int[tcyt:3]", ""},
      {"T Cell Stats", {"Proliferated"}, "int[agent:6]", "The number of proliferations"},
      {"T Cell Stats",
       {"DeferredProliferation"},
       "int[agent:6]",
       "The number of deferred proliferations, due to lack to open grid space"},
      {"T Cell Stats",
       {"ReachedMaxDivisions"},
       "int[agent:6]",
       "The number of times a cell has reached its maximum number of divisions"},
      {"T Cell Stats", {"ProliferatedCumulative"}, "int[agent:6]", "The cumulative number of proliferations"},
      {"T Cell Stats",
       {"DeferredProliferationCumulative"},
       "int[agent:6]",
       "The cumulative number of deferred proliferations, due to lack to open grid space"},
      {"T Cell Stats",
       {"ReachedMaxDivisionsCumulative"},
       "int[agent:6]",
       "The cumulative number of times a cell has reached its maximum number of divisions"},
      {"Grid Stats", {"TotTNF", "TotIL10", "TotCCL2", "TotCCL5", "TotCXCL9", "TotMacAttractant"}, "double", ""},
      {"Grid Stats", {"AvgGranTNF"}, "double", "Estimated granuloma TNF in pg/mL"},
      {"Grid Stats", {"AvgGranIL10"}, "double", "Estimated granuloma IL-10 in pg/mL"},
      {"Grid Stats", {"AvgGranCCL2"}, "double", "Estimated granuloma CCL2 in pg/mL"},
      {"Grid Stats", {"AvgGranCCL5"}, "double", "Estimated granuloma CCL5 in pg/mL"},
      {"Grid Stats", {"AvgGranCXCL9"}, "double", "Estimated granuloma CXCL9 in pg/mL"},
      {"Grid Stats",
       {"TotPethot"},
       "double",
       "The grid compartment pet hot value, at or over a threshold, summed over the grid"},
      {"Grid Stats",
       {"nrPethotCompartments"},
       "double",
       "The number of grid compartments at or over the pet hot threshold"},
      {"Anti-TNF Drug Stats",
       {"TotmTNF", "BloodConcEtan", "freeEtan", "EtansTNF", "EtanmTNF", "BloodConcIfx", "freeIfx", "Ifx1sTNF",
        "Ifx2sTNF", "Ifx3sTNF", "Ifx1mTNF", "Ifx2mTNF", "Ifx3mTNF"},
       "double",
       ""},
      {"Granuloma Stats",
       {"NrCaseated", "NrHealedCaseation", "NBactAct", "AreaTNF", "AreaCellDensity", "NrOfMacsInGran",
        "NrOfTcellsInGran"},
       "int",
       ""},
      {"Granuloma Stats", {"LesionSize", "RadialMtbSF", "CompressedMtbSF"}, "double", ""},
      {"Granuloma Stats", {"Status"}, "status[outcome:2]", ""},
      {"Recruitment Stats", {"NrRec"}, "int[agent:6]", "Total Number of Agents Recruited"},
      {"Recruitment Stats", {"NrRecCognate"}, "int[agent:6]", "Total Number of Cognate Agents Recruited"},
      {"Recruitment Stats", {"NrRecNonCognate"}, "int[agent:6]", "Total Number of Non-cognate Agents Recruited"},
      {"Recruitment Stats",
       {"RecRate", "RecRateCognate", "RecRateNonCognate"},
       "double[agent:6]",
       "Flux of Recruitment"},
      {"Recruitment Stats",
       {"NrSources", "NrSourcesActive", "NrSourcesCrowded", "NrRecruited", "NrRecruitedCognate",
        "NrRecruitedNonCognate"},
       "int[agent:6]",
       ""},
      {"ODE Agent State Stats", {"NrOfTgamsCognate"}, "int[tgam:5]", "Number of Tgams"},
      {"ODE Agent State Stats", {"NrOfTcytsCognate"}, "int[tcyt:3]", "Number of Tcyts"},
      {"ODE Agent State Stats", {"NrOfTregsCognate"}, "int[treg:2]", "Number of Tregs"},
      {"ODE Agent State Stats", {"NrOfTgamsCognateStimulated"}, "int[tgam:5]", "Number of Tgams"},
      {"ODE Agent State Stats", {"NrOfTcytsCognateStimulated"}, "int[tcyt:3]", "Number of Tcyts"},
      {"ODE Agent State Stats", {"NrOfTregsCognateStimulated"}, "int[treg:2]", "Number of Tregs"},
      {"ODE Agent State Stats", {"NrOfTgamsNonCognate"}, "int[tgam:5]", "Number of Tgams"},
      {"ODE Agent State Stats", {"NrOfTcytsNonCognate"}, "int[tcyt:3]", "Number of Tcyts"},
      {"ODE Agent State Stats", {"NrOfTregsNonCognate"}, "int[treg:2]", "Number of Tregs"},
      {"ODE Agent State Stats", {"NrOfTgamsNonCognateStimulated"}, "int[tgam:5]", "Number of Tgams"},
      {"ODE Agent State Stats", {"NrOfTcytsNonCognateStimulated"}, "int[tcyt:3]", "Number of Tcyts"},
      {"ODE Agent State Stats", {"NrOfTregsNonCognateStimulated"}, "int[treg:2]", "Number of Tregs"},
      {"ODE Stats",
       {"APC",     "LnN4C",  "LnP4C",   "LnE4C",  "LnCM4C",  "LnEM4C",  "BlN4C",  "BlE4C",
        "BlCM4C",  "BlEM4C", "LnN8C",   "LnP8C",  "LnE8C",   "LnCM8C",  "LnEM8C", "BlN8C",
        "BlE8C",   "BlCM8C", "BlEM8C",  "LnN4NC", "LnCM4NC", "BlN4NC",  "BlE4NC", "BlCM4NC",
        "BlEM4NC", "LnN8NC", "LnCM8NC", "BlN8NC", "BlE8NC",  "BlCM8NC", "BlEM8NC"},
       "double",
       ""},
      {"Misc", {"TimePerStep"}, "double", "Wall-Time per simulation step (seconds)"},
  };
  return rows;
}

// Flattens the table to one Field per name. The flag is set to true for completeness, but the walk
// test compares only the other four members; zero values are checked on a fresh record in a test
// of their own.
std::vector<Field> expectedWalk()
{
  std::vector<Field> fields;
  for (const Row& row : walkTable())
    for (const char* name : row.names)
      fields.push_back({row.group, name, row.type, row.description, true});
  return fields;
}
}  // namespace

TEST_F(LegacyStatsTest, TheWalkHandsTheFieldsOfElevenGroupsInTableOrder)
{
  // With both flags false the biomass and reserve counts may be 0. The walk covers only named
  // fields, so the sampling counts do not affect what it hands on.
  const Stats s(MtbStat(10, false, false, 0, 0));
  RecordingVisitor v;
  s.visit(v);
  EXPECT_EQ(v.groups, (std::vector<std::string>{"Agent State Stats", "Bacteria Stats", "Macrophage Stats",
                                                "T Cell Stats", "Grid Stats", "Anti-TNF Drug Stats", "Granuloma Stats",
                                                "Recruitment Stats", "ODE Agent State Stats", "ODE Stats", "Misc"}));
  // Counts the fields under each title by matching text, which works because the eleven titles
  // differ. The counts add up to 159, the number of names in walkTable.
  std::vector<int> perGroup;
  for (const std::string& g : v.groups)
  {
    int n = 0;
    for (const Field& f : v.fields)
      n += f.group == g;
    perGroup.push_back(n);
  }
  EXPECT_EQ(perGroup, (std::vector<int>{10, 26, 16, 14, 13, 13, 11, 12, 12, 31, 1}));

  const std::vector<Field> expected = expectedWalk();
  // Must be an ASSERT: the loop indexes both lists up to the expected size, so a shorter walk
  // would otherwise be read past its end.
  ASSERT_EQ(v.fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
  {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(v.fields[i].group, expected[i].group);
    EXPECT_EQ(v.fields[i].name, expected[i].name);
    EXPECT_EQ(v.fields[i].type, expected[i].type);
    EXPECT_EQ(v.fields[i].description, expected[i].description);
  }
}

TEST_F(LegacyStatsTest, AFreshRecordIsZeroWithHistogramsSizedByTheSamplingRecord)
{
  struct Case
  {
    bool fba, agents;
    unsigned b, r;
    // Expected lengths of the three histogram families, in the order in which histograms returns
    // them.
    std::size_t growth, biomass, reserve;
  };
  // Growth always takes its 10 samples. Biomass gets its count only with bacteria as agents, and
  // reserve with either flag, so (5, 7) gives 0 and 7 under FBA but 5 and 7 with agents.
  const Case cases[] = {
      {false, false, 0, 0, 10, 0, 0},
      {true, false, 5, 7, 10, 0, 7},
      {false, true, 5, 7, 10, 5, 7},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.fba << c.agents);
    Stats s(MtbStat(10, c.fba, c.agents, c.b, c.r));
    const std::vector<std::vector<double>*> h = histograms(s);
    for (std::size_t i = 0; i < h.size(); ++i)
    {
      // The index picks the family: for the last case, entries 0 to 2 expect 10, entries 3 to 5
      // expect 5 and entries 6 to 8 expect 7.
      EXPECT_EQ(h[i]->size(), i < 3 ? c.growth : i < 6 ? c.biomass : c.reserve) << i;
      // Compares with a zero vector of the histogram's own length, so a wrong length is reported
      // once, by the line above, and this one speaks only about contents.
      EXPECT_EQ(*h[i], std::vector<double>(h[i]->size(), 0.0)) << i;
    }
    // 13 is the burst parameter of 12 from the fixture plus one, whatever the sampling record
    // says.
    EXPECT_EQ(s.getIntMtbFreq(), std::vector<std::uint32_t>(13, 0u));
    for (const Field& f : walk(s))
      EXPECT_TRUE(f.zero) << f.name;
    for (const StatsAccumulator* a : accumulators(s))
      EXPECT_EQ(a->count(), 0u);
  }
}

TEST_F(LegacyStatsTest, TheResetClearsThePerStepCountersAndKeepsTheRest)
{
  // Uses agents with three different counts, so each histogram family has entries to clear and a
  // mix-up of their lengths would show.
  Stats s(MtbStat(10, false, true, 4, 3));
  fillEveryField(s);
  feedAccumulators(s);
  for (std::vector<double>* h : histograms(s))
    for (double& x : *h)
      x = 2.0;
  // Index 3 is within the 13 entries. One nonzero entry is enough to show that the reset reaches
  // this histogram too.
  s.getIntMtbFreq()[3] = 5;
  // Remembers where each buffer lives before the reset: the nine histograms first and the internal
  // bacteria histogram last. The element type is void because the buffers hold doubles and 32-bit
  // integers.
  std::vector<const void*> storage;
  for (std::vector<double>* h : histograms(s))
    storage.push_back(h->data());
  storage.push_back(s.getIntMtbFreq().data());

  s.resetAgentStats();

  // The complete list of walked fields that the reset clears. Cumulative counterparts such as
  // TotalMac or ProliferatedCumulative are absent, so the test also fails if the reset starts to
  // wipe them.
  const std::set<std::string> cleared = {"NrOfAgents",
                                         "NrOfMacs",
                                         "NrOfTgams",
                                         "NrOfTcyts",
                                         "NrOfTregs",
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
                                         "NrOfTregsNonCognateStimulated"};
  EXPECT_EQ(zeroFields(s), cleared);
  EXPECT_EQ(s.getTimePerStep(), 0.5);

  const std::vector<std::vector<double>*> h = histograms(s);
  // Follows from the sampling record above: three growth histograms of 10, three biomass of 4 and
  // three reserve of 3. Checking lengths as well as zeros shows that the reset does not empty the
  // vectors.
  const std::vector<std::size_t> lengths = {10, 10, 10, 4, 4, 4, 3, 3, 3};
  for (std::size_t i = 0; i < h.size(); ++i)
  {
    EXPECT_EQ(*h[i], std::vector<double>(lengths[i], 0.0)) << i;
    EXPECT_EQ(h[i]->data(), storage[i]) << "histogram " << i << " was reallocated";
  }
  EXPECT_EQ(s.getIntMtbFreq(), std::vector<std::uint32_t>(13, 0u));
  // The last pointer stored belongs to this histogram, so it too must have been zeroed in place.
  EXPECT_EQ(s.getIntMtbFreq().data(), storage.back());
  for (const StatsAccumulator* a : accumulators(s))
  {
    EXPECT_EQ(a->count(), 0u);
    // An accumulator without samples reports a median of 0, so nothing of the six values fed
    // earlier may remain.
    EXPECT_EQ(a->median(), 0.0);
  }
}

TEST_F(LegacyStatsTest, TheStepStartZeroesTheGridAndLesionTotalsButNotTheWallTime)
{
  Stats s(MtbStat(10, false, false, 0, 0));
  fillEveryField(s);
  // This reset clears a different set from resetAgentStats: agent counts such as NrOfMacs survive
  // it, and so do the kill totals, FixedMtbCEQ, TotTagLost, NrHealedCaseation, NBactAct and
  // Status.
  s.resetStepStats();
  std::set<std::string> expected = {
      "TotExtMtb",      "TotNonRepExtMtb",  "TotIntMtb",  "TotMtb",      "TotExtRes",      "TotIntRes",
      "TotO2",          "TotGlc",           "TotTag",     "NrCaseated",  "AreaTNF",        "AreaCellDensity",
      "NrOfMacsInGran", "NrOfTcellsInGran", "LesionSize", "RadialMtbSF", "CompressedMtbSF"};
  // Every field from TotTNF to Ifx3mTNF.
  bool inside = false;
  // Collects a run of the expected walk with both ends included: the flag turns on before the
  // insert, and the loop stops only after it. The run covers the Grid and Anti-TNF Drug groups, 26
  // names on top of the 17 above.
  for (const Field& f : expectedWalk())
  {
    inside = inside || f.name == "TotTNF";
    if (inside)
      expected.insert(f.name);
    if (f.name == "Ifx3mTNF")
      break;
  }
  EXPECT_EQ(zeroFields(s), expected);
  EXPECT_EQ(s.getTimePerStep(), 0.5);
}

TEST_F(LegacyStatsTest, ACopyTakesEveryMemberAndAssignmentReusesTheTargetsStorage)
{
  Stats source(MtbStat(10, false, true, 4, 3));
  fillEveryField(source);
  feedAccumulators(source);
  source.getGrowthRateFreq()[7] = 3.0;
  source.getReserveRateFreq().assign(5, 1.5);  // a loaded length, other than the sampling record's

  Stats copy(source);
  // Built larger than the source in each count, so its buffers can take the source's contents
  // without growing.
  Stats target(MtbStat(12, false, true, 6, 8));
  // Must be read before the assignment. The check at the end of the test compares it with the
  // buffer in use afterwards.
  const double* growthStorage = target.getGrowthRateFreq().data();
  target = source;
  for (const Stats* s : {&copy, &target})
  {
    // The walks are compared by size only, since a Field keeps no value. Values are spot-checked
    // below through getters, and zeroFields shows that no field fell back to zero in the copy.
    const std::vector<Field> a = walk(*s);
    const std::vector<Field> b = walk(source);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(zeroFields(*s), zeroFields(source));
    EXPECT_EQ(s->getTimePerStep(), 0.5);
    EXPECT_EQ(s->getGrowthRateFreq(), source.getGrowthRateFreq());
    // Five entries, not the 3 of the source's sampling record nor the target's own 8: a copy must
    // take the vector as it is instead of sizing it again from the counts.
    EXPECT_EQ(s->getReserveRateFreq(), std::vector<double>(5, 1.5));
    EXPECT_EQ(s->getBiomassRateFreq().size(), 4u);
    EXPECT_EQ(s->getNrOfMacs(4), source.getNrOfMacs(4));
    EXPECT_EQ(s->getAPC(), source.getAPC());
    // A copied accumulator goes on as its source would.
    for (std::size_t i = 0; i < 5; ++i)
    {
      EXPECT_EQ(accumulators(*s)[i]->count(), 6u);
      EXPECT_EQ(accumulators(*s)[i]->median(), accumulators(source)[i]->median());
    }
  }
  // Twelve entries of room are enough for ten, so the vector keeps its buffer. Building a new
  // record and swapping it in would change the address.
  EXPECT_EQ(target.getGrowthRateFreq().data(), growthStorage);
}
