/*
 * Checks the header and rows of the statistics file against a small simulation whose records are
 * filled by hand. A test sets statistics, drugs or the receptor mode first and then writes, since
 * the columns depend on the drugs and the mode; the text comes back as cells, compared by position
 * or by column name. The last test drives the writer directly, to change the simulation between
 * the header and a row.
 */
#include "app/csv/generalstats.h"
#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/areacelldensityextent.h"
#include "model/stats/mtbextent.h"
#include "tests/app/csvcells.h"
#include "tests/app/statisticsrows.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// GoogleTest builds a new fixture for each test, so counts and drugs set in one test never reach
// another.
class StatisticsFileTest : public ModelTest
{
protected:
  static constexpr int SIDE = 10;

  StatisticsFileTest() : _sim(Pos2D(SIDE, SIDE), 2, ModelSwitches{}, 10, 10, 10) {}

  // A drug record of the given name in both grids (the pair owns it).
  AntibioticSimulationGrid& addDrug(const std::string& name)
  {
    auto* drug = new AntibioticSimulationGrid(Pos2D(SIDE, SIDE));
    drug->setName(name);
    // Both grids get the same pointer, so values set later through the returned reference show in
    // either grid.
    _sim.getCurrentGrid().getAntibioticSimulationGridList().push_back(drug);
    _sim.getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    return *drug;
  }

  // The header and the given number of rows of the simulation, as lines of cells.
  std::vector<std::vector<std::string>> write(int rows = 1) { return statisticsLines(_sim, rows, _text); }

  // The first row's cells by column name.
  std::map<std::string, std::string> row() { return firstRowByColumn(write()); }

  Stats& stats() { return _sim.getStats(); }

  YbSimulation _sim;
  std::string _text;
};

struct HeaderCase
{
  const char* what;
  bool tgfbOde;
  std::vector<std::string> drugs;
  // Expected width of the header and of the row alike.
  std::size_t cells;
  std::vector<std::pair<int, const char*>> columns;  // 1-based position, name
};

// The positions show where optional columns go. The receptor mode puts four columns at 100 to 103,
// moving Int.Mtb. from 100 to 104 and the width from 351 to 355. Each drug adds 82 columns from
// 134 on: RIF starts at 134 + 82 = 216, TNF moves from 134 to 298, and the width becomes 351 + 164
// = 515.
const HeaderCase HEADER_CASES[] = {
    {"default",
     false,
     {},
     351,
     {{1, "time"},
      {2, "Mac"},
      {12, "DCells"},
      {40, "TgamCognate"},
      {99, "TregNonCognateStimulated d"},
      {100, "Int.Mtb."},
      {134, "TNF"},
      {143, "AreaCellDensityLesionCompartmentCount"},
      {152, "APC"},
      {351, "nrTcellsInteractMacExposed"}}},
    {"TGF-beta receptor ODE mode",
     true,
     {},
     355,
     {{99, "TregNonCognateStimulated d"}, {100, "Fibro"}, {103, "Fibro d"}, {104, "Int.Mtb."}}},
    {"two drugs",
     false,
     {"INH", "RIF"},
     515,
     {{133, "MaIntDelivery"},
      {134, "INH_Blood"},
      {135, "INH_NormalTissue"},
      {216, "RIF_Blood"},
      {297, "RIF_doubleEffluxInducedTotMtb"},
      {298, "TNF"},
      {515, "nrTcellsInteractMacExposed"}}},
};
}  // namespace

TEST_F(StatisticsFileTest, HeaderColumnsAndRowWidth)
{
  for (const HeaderCase& c : HEADER_CASES)
  {
    YbSimulation& sim = _sim;
    sim.setTgfbrDynamics(c.tgfbOde ? TGFB_ODE : TGFB_NONE);
    sim.getCurrentGrid().getAntibioticSimulationGridList().clear();
    // Owned here for one case only; the grid's list just borrows the pointers.
    std::vector<std::unique_ptr<AntibioticSimulationGrid>> drugs;
    for (const std::string& name : c.drugs)
    {
      drugs.emplace_back(new AntibioticSimulationGrid(Pos2D(SIDE, SIDE)));
      drugs.back()->setName(name);
      sim.getCurrentGrid().getAntibioticSimulationGridList().push_back(drugs.back().get());
    }
    const auto lines = write();
    // Emptied before the assertion, which may leave the test, and before the records are freed at
    // the end of the case, so the simulation keeps no dangling pointers.
    sim.getCurrentGrid().getAntibioticSimulationGridList().clear();
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[0].size(), c.cells) << c.what;
    EXPECT_EQ(lines[1].size(), c.cells) << c.what << ": one value per header cell";
    for (const auto& column : c.columns)
      EXPECT_EQ(lines[0].at(column.first - 1), column.second) << c.what << ", column " << column.first;
  }
}

TEST_F(StatisticsFileTest, RowValuesFromAHandFilledRecord)
{
  Stats& s = stats();
  for (int i = 0; i < 9; ++i)
    s.setNrOfMacs(i, i + 1);
  // Powers of two make a sum tell which entries went into it: 255 is entries 0 to 7, without the
  // 256 of entry 8, and 128 is entry 7 alone.
  for (int i = 0; i < 9; ++i)
    s.setMacApoptosisTNF(i, 1 << i);
  s.setTotIntMtb(2.5);
  s.setTotExtMtb(4.0);
  s.setTotNonRepExtMtb(1.0);
  // Deliberately unlike 2.5 + 4.0, so that the row shows which of the two it uses.
  s.setTotMtb(1000.0);
  for (int i = 0; i < 7; ++i)
    s.setNrRecruited(i, 10 * i + 1);
  // An empty extent has diameter 0 but a scaling factor of 1, not 0.
  s.getAreaCellDensityExtent()->setCompartmentCount(0);
  // A disc of 314 compartments has a radius of sqrt(314 / pi) = 9.99746. The expected diameter is
  // twice that times 0.02, 0.399899, and the expected scaling factor is 4/3 of the radius, 13.33.
  s.getMtbExtent()->setCompartmentCount(314);
  _sim.setTime(42);

  std::map<std::string, std::string> r = row();
  const std::pair<const char*, const char*> expected[] = {
      {"time", "42"},
      {"Mac", "45"},
      {"Mr", "1"},
      {"Md", "9"},
      {"MacApoptosisTNF", "255"},  // entries 0 to 7 only
      {"M1M2ApoptTNF", "128"},
      {"Int.Mtb.", "2.5"},
      {"Ext.Mtb.", "4"},
      {"repExtMtb", "3"},
      {"TotMtb.", "6.5"},  // computed, not the record's TotMtb
      {"TgamRecruited", "21"},
      {"TcytRecruited", "31"},
      {"TregRecruited", "41"},
      {"AreaCellDensityLesionCompartmentCount", "0"},
      {"AreaCellDensityLesionDiameter", "0"},
      {"AreaCellDensityLesionScalingTo3DFactor", "1"},
      {"MtbLesionCompartmentCount", "314"},
      {"MtbLesionDiameter", "0.399899"},
      {"MtbLesionScalingTo3DFactor", "13.33"},
      {"O2_min_WholeGrid", "0"},
      {"O2_max_NormalTissue", "0"},
      {"O2_mean_Granuloma", "0"},
      {"AllMacStat1/Stat3 Count", "0"},
      {"AllMacStat1/Stat3 StdDev", "0"},
      {"MacNotRestingStat1/Stat3 Mean", "0"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(r.at(e.first), e.second) << e.first;
}

TEST_F(StatisticsFileTest, SampleSetsWithSamples)
{
  for (double x : {1.0, 2.0, 6.0})
    stats().getO2WholeGrid()(x);
  // The deviation expected is the population one: 1 and 3 lie 1 from their mean 2, giving 1, where
  // dividing by n - 1 would give 1.41421.
  for (double x : {1.0, 3.0})
    stats().getMacStat1Stat3All()(x);
  std::map<std::string, std::string> r = row();
  const std::pair<const char*, const char*> expected[] = {
      {"O2_min_WholeGrid", "1"},        {"O2_max_WholeGrid", "6"},         {"O2_mean_WholeGrid", "3"},
      {"AllMacStat1/Stat3 Count", "2"}, {"AllMacStat1/Stat3 Max", "3"},    {"AllMacStat1/Stat3 Min", "1"},
      {"AllMacStat1/Stat3 Mean", "2"},  {"AllMacStat1/Stat3 StdDev", "1"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(r.at(e.first), e.second) << e.first;
}

// Every guarded drug column is 0 while its divisor is 0, and the quotient
// once the divisor is not.
TEST_F(StatisticsFileTest, GuardedDrugColumns)
{
  // The numerators are all nonzero, so a 0 in the first row can only come from a guard.
  AntibioticSimulationGrid& drug = addDrug("INH");
  drug.setTotalNorm(5.0);
  drug.setTotalGran(3.0);
  drug.setTotalCaseum(4.0);
  drug.setExtMtbOverMIC(6.0);
  drug.setMacsOverMIC(8.0);
  drug.setIntMtbOverMIC(10.0);
  drug.setAvgConcInfInt(7.0);
  drug.setAvgConcExtMtb(9.0);
  drug.setAvgConcNonMtb(11.0);
  const char* guarded[] = {"INH_Granuloma",  "INH_Caseum",    "INH_ExtMtb>MIC", "INH_Macs>MIC",
                           "INH_IntMtb>MIC", "INH_AvgInfInt", "INH_AvgExtMtb",  "INH_AvgNonMtb"};
  std::map<std::string, std::string> r = row();
  for (const char* column : guarded)
    EXPECT_EQ(r.at(column), "0") << column;
  // Not guarded to 0 here: with no granuloma all 100 compartments count as normal tissue, 5 / 100.
  EXPECT_EQ(r.at("INH_NormalTissue"), "0.05");

  Stats& s = stats();
  s.getAreaCellDensityExtent()->setCompartmentCount(2);
  s.setNrCaseated(2);
  s.setTotExtMtb(3.0);
  s.setTotNonRepExtMtb(1.0);
  s.setTotIntMtb(5.0);
  s.setNrOfMacs(0, 4);
  r = row();
  // In the order of guarded: 3/2, 4/2, 6/3, 8/4 and 10/5, then the three averages as they were
  // set. The 6 is divided by the whole external total of 3, not by the 2 left after the
  // non-replicating part.
  const char* values[] = {"1.5", "2", "2", "2", "2", "7", "9", "11"};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(r.at(guarded[k]), values[k]) << guarded[k];
}

TEST_F(StatisticsFileTest, AGranulomaFillingTheGridWarnsForEveryRow)
{
  addDrug("INH").setTotalNorm(5.0);
  // All 100 compartments are in the granuloma, which leaves 0 as the divisor for normal tissue.
  stats().getAreaCellDensityExtent()->setCompartmentCount(SIDE * SIDE);
  testing::internal::CaptureStderr();
  const auto lines = write(2);
  const std::string warning = "WARNING: nonGranSize, the number of compartments on the grid not in the granuloma, "
                              "is 0.\nStatistics that use this as a divisor will be set to 0.\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), warning + warning);
  ASSERT_EQ(lines.size(), 3u);
  // Searched by position because both rows are checked, while row() gives only the first.
  std::size_t column = 0;
  while (lines[0][column] != "INH_NormalTissue")
    ++column;
  EXPECT_EQ(lines[1][column], "0");
  EXPECT_EQ(lines[2][column], "0");
}

TEST_F(StatisticsFileTest, ARowForAnotherLayoutIsRefused)
{
  auto* stream = new std::ostringstream;
  GeneralStats writer(stream, _sim, "seed", "out/seed1.csv", 1);
  writer.saveRow(_sim);
  // The header and one accepted row, the text that must stay unchanged through both refusals
  // below.
  const std::string written = stream->str();
  const std::string message =
      "GeneralStats::saveRow: the drugs, extents or TGF-beta receptor mode differ from the header of 'out/seed1.csv'";
  _sim.setTgfbrDynamics(TGFB_ODE);
  // Caught by hand, as the message is compared too.
  try
  {
    writer.saveRow(_sim);
    ADD_FAILURE() << "a row of another receptor mode was written";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_EQ(std::string(e.what()), message);
  }
  // Back to the header's mode, so that the added drug is the only difference and must be refused
  // by itself.
  _sim.setTgfbrDynamics(TGFB_NONE);
  addDrug("INH");
  EXPECT_THROW(writer.saveRow(_sim), std::runtime_error);
  EXPECT_EQ(stream->str(), written) << "nothing of a refused row is written";
}
