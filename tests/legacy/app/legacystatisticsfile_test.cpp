// The legacy edition's statistics file: its own columns from the one column
// walk, read back cell by cell.
#include "app/csv/generalstats.h"
#include "legacy/stats/mtbstat.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "tests/app/csvcells.h"
#include "tests/app/statisticsrows.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The fixed columns in file order; the drugs' columns stand after "MaIntDelivery".
const std::vector<std::string> FIXED_COLUMNS = {"time",
                                                "Mac",
                                                "Mr",
                                                "Mi",
                                                "Mci",
                                                "Ma",
                                                "M0",
                                                "M1",
                                                "M2",
                                                "M1M2",
                                                "Md",
                                                "Tgam",
                                                "Tgam a",
                                                "Tgam dr",
                                                "Tgam ad",
                                                "Tgam reg",
                                                "Tgam d",
                                                "TgamIFN",
                                                "TgamTNF",
                                                "Tcyt",
                                                "Tcyt a",
                                                "Tcyt reg",
                                                "Tcyt d",
                                                "TcytTNF",
                                                "Treg",
                                                "Treg a",
                                                "Treg d",
                                                "TgamCognate",
                                                "TgamCognate a",
                                                "TgamCognate dr",
                                                "TgamCognate ad",
                                                "TgamCognate reg",
                                                "TgamCognate d",
                                                "TcytCognate",
                                                "TcytCognate a",
                                                "TcytCognate reg",
                                                "TcytCognate d",
                                                "TregCognate",
                                                "TregCognate a",
                                                "TregCognate d",
                                                "TgamCognateStimulated",
                                                "TgamCognateStimulated a",
                                                "TgamCognateStimulated dr",
                                                "TgamCognateStimulated ad",
                                                "TgamCognateStimulated reg",
                                                "TgamCognateStimulated d",
                                                "TcytCognateStimulated",
                                                "TcytCognateStimulated a",
                                                "TcytCognateStimulated reg",
                                                "TcytCognateStimulated d",
                                                "TregCognateStimulated",
                                                "TregCognateStimulated a",
                                                "TregCognateStimulated d",
                                                "TgamNonCognate",
                                                "TgamNonCognate a",
                                                "TgamNonCognate dr",
                                                "TgamNonCognate ad",
                                                "TgamNonCognate reg",
                                                "TgamNonCognate d",
                                                "TcytNonCognate",
                                                "TcytNonCognate a",
                                                "TcytNonCognate reg",
                                                "TcytNonCognate d",
                                                "TregNonCognate",
                                                "TregNonCognate a",
                                                "TregNonCognate d",
                                                "TgamNonCognateStimulated",
                                                "TgamNonCognateStimulated a",
                                                "TgamNonCognateStimulated dr",
                                                "TgamNonCognateStimulated ad",
                                                "TgamNonCognateStimulated reg",
                                                "TgamNonCognateStimulated d",
                                                "TcytNonCognateStimulated",
                                                "TcytNonCognateStimulated a",
                                                "TcytNonCognateStimulated reg",
                                                "TcytNonCognateStimulated d",
                                                "TregNonCognateStimulated",
                                                "TregNonCognateStimulated a",
                                                "TregNonCognateStimulated d",
                                                "Int.Mtb.",
                                                "Ext.Mtb.",
                                                "repExtMtb",
                                                "NonReplExt.Mtb.",
                                                "TotMtb.",
                                                "RadialMtbSF",
                                                "CompressMtbSF",
                                                "MtbCEQ",
                                                "Int Reserve",
                                                "Ext Reserve",
                                                "Drug Kill",
                                                "Apop Kill",
                                                "Cyto Kill",
                                                "FasFas Kill",
                                                "Mac Kill",
                                                "Starve Kill",
                                                "Uptake Kill Rest",
                                                "Uptake Kill Act",
                                                "Caseated Kill",
                                                "O2_min_WholeGrid",
                                                "O2_max_WholeGrid",
                                                "O2_mean_WholeGrid",
                                                "O2_median_WholeGrid",
                                                "O2_min_NormalTissue",
                                                "O2_max_NormalTissue",
                                                "O2_mean_NormalTissue",
                                                "O2_median_NormalTissue",
                                                "O2_min_Granuloma",
                                                "O2_max_Granuloma",
                                                "O2_mean_Granuloma",
                                                "O2_median_Granuloma",
                                                "Total Glucose",
                                                "Total TAG",
                                                "ExtDelivery",
                                                "IntDelivery",
                                                "MrIntDelivery",
                                                "MiIntDelivery",
                                                "MciIntDelivery",
                                                "MaIntDelivery",
                                                "TNF",
                                                "IL10",
                                                "CCL2",
                                                "CCL5",
                                                "CXCL9",
                                                "AreaTNF",
                                                "AreaCellDensity",
                                                "LesionSize",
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
                                                "TgamRecruited",
                                                "TcytRecruited",
                                                "TregRecruited",
                                                "TgamRecruitedCognate",
                                                "TcytRecruitedCognate",
                                                "TregRecruitedCognate",
                                                "TgamRecruitedNonCognate",
                                                "TcytRecruitedNonCognate",
                                                "TregRecruitedNonCognate",
                                                "NrSourcesMac",
                                                "NrSourcesTgam",
                                                "NrSourcesTcyt",
                                                "NrSourcesTreg",
                                                "NrSourcesMacActivatedFree",
                                                "NrSourcesTgamActivatedFree",
                                                "NrSourcesTcytActivatedFree",
                                                "NrSourcesTregActivatedFree",
                                                "NrSourcesMacCrowded",
                                                "NrSourcesTgamCrowded",
                                                "NrSourcesTcytCrowded",
                                                "NrSourcesTregCrowded",
                                                "NrCaseated",
                                                "NrHealedCaseation",
                                                "MacApoptosisTNF",
                                                "MrApoptTNF",
                                                "MiApoptTNF",
                                                "MciApoptTNF",
                                                "MaApoptTNF",
                                                "M0ApoptTNF",
                                                "M1ApoptTNF",
                                                "M2ApoptTNF",
                                                "M1M2ApoptTNF",
                                                "MacNFkBTNF",
                                                "MrNFkBTNF",
                                                "MiNFkBTNF",
                                                "MciNFkBTNF",
                                                "MaNFkBTNF",
                                                "M0NFkBTNF",
                                                "M1NFkBTNF",
                                                "M2NFkBTNF",
                                                "M1M2NFkBTNF",
                                                "TcellApoptTNF",
                                                "Fas/FasL Killing",
                                                "Cytotoxic Killing",
                                                "Mci Bursting",
                                                "MrDeact",
                                                "MiDeact",
                                                "MciDeact",
                                                "MaDeact",
                                                "M0Deact",
                                                "M1Deact",
                                                "M2Deact",
                                                "M1M2Deact",
                                                "TgamActDeact",
                                                "TgamDRDeact",
                                                "TgamADDeact",
                                                "TgamIRDeact",
                                                "TcytActDeact",
                                                "TcytDRDeact",
                                                "MacExposedMtb",
                                                "TcellProliferated",
                                                "TgamProliferated",
                                                "TcytProliferated",
                                                "TregProliferated",
                                                "TcellDeferredProliferation",
                                                "TgamDeferredProliferation",
                                                "TcytDeferredProliferation",
                                                "TregDeferredProliferation",
                                                "TcellReachedMaxDivisions",
                                                "TgamReachedMaxDivisions",
                                                "TcytReachedMaxDivisions",
                                                "TregReachedMaxDivisions",
                                                "TcellProliferatedCumulative",
                                                "TgamProliferatedCumulative",
                                                "TcytProliferatedCumulative",
                                                "TregProliferatedCumulative",
                                                "TcellDeferredProliferationCumulative",
                                                "TgamDeferredProliferationCumulative",
                                                "TcytDeferredProliferationCumulative",
                                                "TregDeferredProliferationCumulative",
                                                "TcellReachedMaxDivisionsCumulative",
                                                "TgamReachedMaxDivisionsCumulative",
                                                "TcytReachedMaxDivisionsCumulative",
                                                "TregReachedMaxDivisionsCumulative",
                                                "AllMacStat1/Stat3 Count",
                                                "AllMacStat1/Stat3 Max",
                                                "AllMacStat1/Stat3 Min",
                                                "AllMacStat1/Stat3 Mean",
                                                "AllMacStat1/Stat3 Median",
                                                "AllMacStat1/Stat3 StdDev",
                                                "MacNotRestingStat1/Stat3 Count",
                                                "MacNotRestingStat1/Stat3 Max",
                                                "MacNotRestingStat1/Stat3 Min",
                                                "MacNotRestingStat1/Stat3 Mean",
                                                "MacNotRestingStat1/Stat3 Median",
                                                "MacNotRestingStat1/Stat3 StdDev",
                                                "TotalMr",
                                                "TotalMi",
                                                "TotalMci",
                                                "TotalMa",
                                                "TotalM0",
                                                "TotalM1",
                                                "TotalM2",
                                                "TotalM1M2",
                                                "TotalTgam a",
                                                "TotalTgam dr",
                                                "TotalTgam ad",
                                                "TotalTgam reg",
                                                "TotalTcyt a",
                                                "TotalTcyt reg",
                                                "TotalTreg a",
                                                "AvgTimeIntMtb",
                                                "NormMrTNFApop",
                                                "NormMiTNFApop",
                                                "NormMciTNFApop",
                                                "NormMaTNFApop",
                                                "NormMrTNFNFkB",
                                                "NormMiTNFNFkB",
                                                "TotmTNF",
                                                "BloodConcEtan",
                                                "freeEtan",
                                                "EtansTNF",
                                                "EtanmTNF",
                                                "BloodConcIfx",
                                                "freeIFx",
                                                "Ifx1sTNF",
                                                "Ifx2sTNF",
                                                "Ifx3sTNF",
                                                "Ifx1mTNF",
                                                "Ifx2mTNF",
                                                "Ifx3mTNF",
                                                "TotPethot",
                                                "nrPethotCompartments",
                                                "TotTagLostMaxReserveCorrection",
                                                "MacsInGran",
                                                "TcellsInGran"};

// Appended to a drug's name to make its column names, as "INH" + "_Blood" gives "INH_Blood". The
// order is the file's order, since the header test compares position by position. There are 34
// entries, and the literal positions and widths in the tests below rest on that number: a new
// suffix moves the second drug's block and each column after it.
const std::vector<std::string> DRUG_SUFFIXES = {"_Blood",
                                                "_NormalTissue",
                                                "_Granuloma",
                                                "_Caseum",
                                                "_WholeGrid",
                                                "_Zere",
                                                "_Periph",
                                                "_IntMac",
                                                "_AUC_Blood",
                                                "_AUC_NormalTissue",
                                                "_AUC_Granuloma",
                                                "_AUC_Caseum",
                                                "_AUC_WholeGrid",
                                                "_AUC_Zere",
                                                "_AUC_Periph",
                                                "_Cmax_Blood",
                                                "_Cmax_NormalTissue",
                                                "_Cmax_Granuloma",
                                                "_Cmax_Caseum",
                                                "_Cmax_WholeGrid",
                                                "_min",
                                                "_max",
                                                "_Comp>MIC",
                                                "_ExtMtb>MIC",
                                                "_Macs>MIC",
                                                "_IntMtb>MIC",
                                                "_AvgInfInt",
                                                "_AvgExtMtb",
                                                "_AvgNonMtb",
                                                "_AtRiskIntMtb",
                                                "_AtRiskExtMtb",
                                                "_AtRiskNonrep",
                                                "_AtRiskMacs",
                                                "_AtRiskComps"};

// Holds a small simulation and the drugs handed to it, and reads its statistics back as text
// cells. A test writes values straight into the simulation's record or a drug, calls write() or
// row(), and compares strings, so the expected values also pin the number format. Googletest
// builds a new fixture object for each test, so no values carry over from one test to the next.
class LegacyStatisticsFileTest : public ModelTest
{
protected:
  // The grid has 10 x 10 = 100 compartments, and the expected drug values are worked out from
  // that: a grid total of 50 is expected as 0.5. A change here means new expected numbers in the
  // drug tests.
  static constexpr int SIDE = 10;

  // The simulation starts with no drugs in its lists, which the header test relies on when it
  // expects the fixed columns alone before its first addDrug().
  LegacyStatisticsFileTest() : _sim(Pos2D(SIDE, SIDE), 2, ModelSwitches{}, MtbStat(10, false, false, 10, 10)) {}
  // The body of a destructor runs before the members are destroyed, so the drugs are still alive
  // while the two lists are emptied.
  ~LegacyStatisticsFileTest() override
  {
    // Members are destroyed in reverse order of declaration, so _drugs frees its objects before
    // _sim goes. Without this clearing the grids would hold pointers to freed drugs during the
    // simulation's own destruction.
    _sim.getCurrentGrid().getAntibioticSimulationGridList().clear();
    // addDrug() puts the same pointer in both grids, so clearing the current grid's list alone
    // would still leave a dangling one here.
    _sim.getNextGrid().getAntibioticSimulationGridList().clear();
  }

  // Registers a new drug with both grids and returns it for the test to fill in. The order of
  // calls is the order of the drugs' column blocks in the file. The reference stays valid when
  // more drugs are added, because the vector may move its unique_ptrs but not the objects they
  // point to.
  AntibioticSimulationGrid& addDrug(const std::string& name)
  {
    // The fixture is the owner; the grids' lists below are given the raw pointer only. The drug
    // has the same dimensions as the simulation's grid.
    _drugs.emplace_back(new AntibioticSimulationGrid(Pos2D(SIDE, SIDE)));
    // The name becomes the prefix of the drug's column names, so it has to match what a test looks
    // up.
    _drugs.back()->setName(name);
    // Both lists refer to one object, so a value set later through the returned reference is the
    // same seen from the current or the next grid.
    _sim.getCurrentGrid().getAntibioticSimulationGridList().push_back(_drugs.back().get());
    _sim.getNextGrid().getAntibioticSimulationGridList().push_back(_drugs.back().get());
    return *_drugs.back();
  }

  // The header and the given number of rows, as lines of cells.
  std::vector<std::vector<std::string>> write(int rows = 1) { return statisticsLines(_sim, rows, _text); }

  // The first row's cells by column name.
  std::map<std::string, std::string> row() { return firstRowByColumn(write()); }

  // A reference to the simulation's own record, not a copy: what a test sets through it appears in
  // the next row written. The tests that write twice also count on earlier values staying in place
  // between the two writes.
  Stats& stats() { return _sim.getStats(); }

  // Has to stay declared before _drugs; the destructor's clearing of the lists is matched to the
  // resulting order of destruction.
  YbSimulation _sim;
  // Pointers instead of plain objects, so that growing the vector leaves the addresses stored in
  // the grids unchanged.
  std::vector<std::unique_ptr<AntibioticSimulationGrid>> _drugs;
  std::string _text;
};
}  // namespace

// Checks the layout twice, first without drugs and then with two, so that both the fixed columns
// and the place where the drug blocks go in are pinned. Header and row widths are checked
// separately, because a cell missing from the row alone would put later values under the wrong
// names.
TEST_F(LegacyStatisticsFileTest, TheHeaderHoldsTheFixedColumnsAndEachDrugsBlockAfterMaIntDelivery)
{
  // One header line and one row, hence the two lines expected next. That check is an ASSERT
  // because the lines after it index into the result.
  std::vector<std::vector<std::string>> lines = write();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], FIXED_COLUMNS);
  // The literal width stands apart from the list above, so an edit that changes the number of
  // columns has to be made here as well.
  EXPECT_EQ(lines[1].size(), 293u);

  // INH is added before RIF, and the expected header below lists the blocks in this same order.
  addDrug("INH");
  addDrug("RIF");
  lines = write();
  // The first 118 fixed columns, positions 0 to 117, end with "MaIntDelivery"; the drug blocks
  // begin at position 118.
  std::vector<std::string> expected(FIXED_COLUMNS.begin(), FIXED_COLUMNS.begin() + 118);
  // The blocks are not interleaved: the outer loop is over the drugs, so the 34 columns of INH
  // come complete before the first one of RIF.
  for (const char* drug : {"INH", "RIF"})
    for (const std::string& suffix : DRUG_SUFFIXES)
      expected.push_back(drug + suffix);
  // The rest of the fixed columns, from "TNF" on, follows the last drug block in unchanged order.
  expected.insert(expected.end(), FIXED_COLUMNS.begin() + 118, FIXED_COLUMNS.end());
  EXPECT_EQ(lines[0], expected);
  // 293 fixed columns plus 2 x 34 drug columns make 361. This one stops the test on failure, since
  // the positions read next would otherwise lie outside a shorter line.
  ASSERT_EQ(lines[0].size(), 361u);
  // These four spot checks spell out the borders of the blocks: INH starts at 118, RIF at 118 + 34
  // = 152 and ends at 152 + 33 = 185, and the fixed columns resume at 186. They would catch an
  // error that the built-up list shared with the suffix table.
  EXPECT_EQ(lines[0][118], "INH_Blood");
  EXPECT_EQ(lines[0][152], "RIF_Blood");
  EXPECT_EQ(lines[0][185], "RIF_AtRiskComps");
  EXPECT_EQ(lines[0][186], "TNF");
  // The row must grow by the same 68 cells as the header.
  EXPECT_EQ(lines[1].size(), 361u);
}

// Fills the record by hand with values chosen so that the printed number shows which entries went
// into it. Some of them contradict each other on purpose, to tell a column that is recomputed from
// one that is copied out of the record.
TEST_F(LegacyStatisticsFileTest, RowValuesFromAHandFilledRecord)
{
  Stats& s = stats();
  // Nine macrophage states, with the dead ones at index 8. The counts 1 to 9 add up to 45, the
  // value expected for "Mac", so that total includes the 9 dead ones, unlike the apoptosis total.
  for (int i = 0; i < 9; ++i)
  {
    s.setNrOfMacs(i, i + 1);
    // Powers of two make the sum readable as a set of indices: 255 is exactly the states 0 to 7,
    // while adding index 8 would give 511.
    s.setMacApoptosisTNF(i, 1 << i);
  }
  // Index 0 is expected under "TotalTcyt a" and index 1 under "TotalTcyt reg". Index 2 gets 12,
  // but has no total column of its own.
  for (int i = 0; i < 3; ++i)
    s.setTotalTcyt(i, 10 + i);
  // Gives 1, 11, 21, 31, 41, 51 by agent type, so a shift by one type would show up as a
  // difference of 10 in the recruited columns.
  for (int i = 0; i < 6; ++i)
    s.setNrRecruited(i, 10 * i + 1);
  // Indexed by agent type: 0 is the macrophages, then Tgam, Tcyt and Treg. The T-cell totals must
  // be 1 + 2 + 3 = 6; if the macrophages' 5 were included they would be 11.
  const int deferred[6] = {5, 1, 2, 3, 0, 0};
  for (int i = 0; i < 6; ++i)
  {
    // The same pattern goes into the three per-step counters and their three cumulative
    // counterparts, so the six T-cell totals are all expected to be 6.
    s.setProliferated(i, deferred[i]);
    s.setDeferredProliferation(i, deferred[i]);
    s.setReachedMaxDivisions(i, deferred[i]);
    s.setProliferatedCumulative(i, deferred[i]);
    s.setDeferredProliferationCumulative(i, deferred[i]);
    s.setReachedMaxDivisionsCumulative(i, deferred[i]);
  }
  // Intracellular 2.5 and extracellular 4.0 make the 6.5 expected for "TotMtb.".
  s.setTotIntMtb(2.5);
  s.setTotExtMtb(4.0);
  // Deliberately at odds with the two amounts above: if the column were copied from this field, it
  // would read 1000.
  s.setTotMtb(1000.0);
  // Checks the spelling of a missing number in the file, which has to be "NaN" with these
  // capitals.
  s.setRadialMtbSF(std::numeric_limits<double>::quiet_NaN());
  s.setCompressedMtbSF(0.75);
  // The lesion size is derived from this area. The expected 0.225676 is the diameter of a circle
  // of area 0.04, that is 100 compartments at 0.0004 each: 2 x sqrt(0.04 / pi).
  s.setAreaCellDensity(100);
  // A decoy far from the derived size, so that a column printing this field would be noticed.
  s.setLesionSize(99.0);
  s.setAvgIntMtbTime(7);
  // The time is set on the simulation and not in the record, yet it is expected in the first
  // column of the row.
  _sim.setTime(42);

  // Written only after the last value is set; the map holds text copied at this point and would
  // not follow later changes.
  const std::map<std::string, std::string> r = row();
  // The cells are compared as text, so the expected strings carry the file's rounding to six
  // significant digits as well as the values.
  const std::pair<const char*, const char*> expected[] = {
      {"time", "42"},
      {"Mac", "45"},
      {"Md", "9"},
      {"MacApoptosisTNF", "255"},  // the Dead entry is not added
      {"M1M2ApoptTNF", "128"},
      {"TotalTcyt a", "10"},
      {"TotalTcyt reg", "11"},
      {"TgamRecruited", "11"},  // agent type 1
      {"TcytRecruited", "21"},
      {"TregRecruited", "31"},
      {"TotMtb.", "6.5"},  // recomputed, not the record's TotMtb
      {"RadialMtbSF", "NaN"},
      {"CompressMtbSF", "0.75"},
      {"AreaCellDensity", "100"},
      {"LesionSize", "0.225676"},  // from the area, not the record's LesionSize
      {"AvgTimeIntMtb", "7"},
      // The T-cell totals are of the Tgam, Tcyt and Treg entries, never the macrophages'.
      {"TcellProliferated", "6"},
      {"TcellDeferredProliferation", "6"},
      {"TcellReachedMaxDivisions", "6"},
      {"TcellProliferatedCumulative", "6"},
      {"TcellDeferredProliferationCumulative", "6"},
      {"TcellReachedMaxDivisionsCumulative", "6"},
      {"TgamDeferredProliferation", "1"},
      {"TregReachedMaxDivisionsCumulative", "3"},
  };
  // at() throws for a name that is not in the header, so a misspelt or renamed column fails the
  // test instead of comparing against an empty string. The streamed name tells which entry of the
  // table failed.
  for (const auto& e : expected)
    EXPECT_EQ(r.at(e.first), e.second) << e.first;
}

// Covers the columns that are computed from collected samples, first with none and then with a
// few. Without samples there is no minimum, mean or deviation to give, and the file must print
// plain zeros in those places.
TEST_F(LegacyStatisticsFileTest, SampleSetsWithAndWithoutSamples)
{
  // Taken before a sample is added, so the O2 sets and the Stat1/Stat3 sets are all still empty.
  std::map<std::string, std::string> r = row();
  for (const char* where : {"WholeGrid", "NormalTissue", "Granuloma"})
    for (const char* what : {"O2_min_", "O2_max_", "O2_mean_", "O2_median_"})
      EXPECT_EQ(r.at(std::string(what) + where), "0") << what << where;
  // The column name is put together from the group, the fixed middle part and the statistic, as in
  // "AllMacStat1/Stat3 Max". The count is among them and is 0 here in its own right.
  for (const char* group : {"AllMac", "MacNotResting"})
    for (const char* what : {"Count", "Max", "Min", "Mean", "Median", "StdDev"})
      EXPECT_EQ(r.at(std::string(group) + "Stat1/Stat3 " + what), "0") << group << what;

  // Five samples: the P-square median is then the middle one of them.
  for (double x : {1.0, 2.0, 6.0, 4.0, 2.0})
    stats().getO2Granuloma()(x);
  // Two samples are enough to tell the kinds of deviation apart: around the mean 2, dividing by
  // the number of samples gives 1, while dividing by one less would give 1.41421.
  for (double x : {1.0, 3.0})
    stats().getMacStat1Stat3NotResting()(x);
  // The row has to be written again, since the map from the first call still holds the zeros.
  r = row();
  // The O2 samples add up to 15 over 5, so the mean is 3, and in sorted order 1, 2, 2, 4, 6 the
  // middle one is 2. Mean and median differ, so swapped columns would be seen. For the two-sample
  // set the median is left out of the table.
  const std::pair<const char*, const char*> expected[] = {
      {"O2_min_Granuloma", "1"},
      {"O2_max_Granuloma", "6"},
      {"O2_mean_Granuloma", "3"},
      {"O2_median_Granuloma", "2"},
      {"MacNotRestingStat1/Stat3 Count", "2"},
      {"MacNotRestingStat1/Stat3 Max", "3"},
      {"MacNotRestingStat1/Stat3 Min", "1"},
      {"MacNotRestingStat1/Stat3 Mean", "2"},
      {"MacNotRestingStat1/Stat3 StdDev", "1"},
  };
  for (const auto& e : expected)
    EXPECT_EQ(r.at(e.first), e.second) << e.first;
}

// Sets the drug's totals once and writes two rows: one while the granuloma, caseum, bacteria and
// macrophage counts are zero, one after they are filled in. The first shows which columns fall
// back to 0, the second what each is divided by.
TEST_F(LegacyStatisticsFileTest, DrugColumnsAndTheirDivisors)
{
  AntibioticSimulationGrid& drug = addDrug("INH");
  // The blood column is the concentration times the molecular weight set next, 2 x 3 = 6. The
  // tissue columns checked below are not scaled by that weight.
  drug.setBloodConcentration(2.0);
  drug.setMW(3.0);
  // Totals over a region, which the file turns into averages by dividing by the number of
  // compartments in that region.
  drug.setTotalNorm(5.0);
  drug.setTotalGran(3.0);
  drug.setTotalCaseum(4.0);
  drug.setTotalWholeGrid(50.0);
  drug.setZereCompConcentration(1.0);
  // A zero volume with a concentration that is not zero, so that the division gives infinity and
  // not NaN.
  drug.setDdts_volDistZere(0.0);
  // Divided by the whole grid of 100 compartments, which is why this column has a value of 0.25
  // even in the first row, unlike the other three MIC columns.
  drug.setCompOverMIC(25.0);
  drug.setExtMtbOverMIC(6.0);
  drug.setMacsOverMIC(8.0);
  drug.setIntMtbOverMIC(10.0);
  // These three are averages already and are printed undivided in the second row. In the first row
  // they must still read 0, although 7, 9 and 11 are stored, because the counts behind them are
  // zero.
  drug.setAvgConcInfInt(7.0);
  drug.setAvgConcExtMtb(9.0);
  drug.setAvgConcNonMtb(11.0);
  // The columns that must read 0 while their counts are zero. The order matters: the values for
  // the second row further down are matched to these names by index.
  const char* guarded[] = {"INH_Granuloma",  "INH_Caseum",    "INH_ExtMtb>MIC", "INH_Macs>MIC",
                           "INH_IntMtb>MIC", "INH_AvgInfInt", "INH_AvgExtMtb",  "INH_AvgNonMtb"};
  std::map<std::string, std::string> r = row();
  for (const char* column : guarded)
    EXPECT_EQ(r.at(column), "0") << column;
  EXPECT_EQ(r.at("INH_Blood"), "6");
  // Divided by the compartments outside the granuloma. With no granuloma area yet that is the
  // whole grid: 5 / 100.
  EXPECT_EQ(r.at("INH_NormalTissue"), "0.05");
  // 50 over the 100 compartments of the grid, independent of the granuloma area.
  EXPECT_EQ(r.at("INH_WholeGrid"), "0.5");
  EXPECT_EQ(r.at("INH_Comp>MIC"), "0.25");
  EXPECT_EQ(r.at("INH_Zere"), "inf");  // no guard on the lymph-node volume

  Stats& s = stats();
  // Serves two columns: the granuloma average becomes 3 / 2 = 1.5, and the normal tissue keeps 100
  // - 2 = 98 compartments.
  s.setAreaCellDensity(2);
  // Divisor of the caseum total, 4 / 2 = 2.
  s.setNrCaseated(2);
  // Divisor for "INH_ExtMtb>MIC": 6 / 3 = 2. The non-replicating amount below is not taken off
  // first, as 6 / (3 - 1) would give 3.
  s.setTotExtMtb(3.0);
  s.setTotNonRepExtMtb(1.0);
  // Divisor for "INH_IntMtb>MIC": 10 / 5 = 2.
  s.setTotIntMtb(5.0);
  // No other state has been given a count in this test, so the expected 8 / 4 = 2 rests on these
  // four alone.
  s.setNrOfMacs(8, 4);  // dead macrophages count in the divisor
  r = row();
  // One value for each name in guarded, in the same order; the two arrays have to be changed
  // together, along with the bound of 8 in the loop below.
  const char* values[] = {"1.5", "2", "2", "2", "2", "7", "9", "11"};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(r.at(guarded[k]), values[k]) << guarded[k];
  // 5 / 98 to six significant digits; the first row had 0.05 from the same total, so only the
  // divisor has changed.
  EXPECT_EQ(r.at("INH_NormalTissue"), "0.0510204");
}

// The case where no compartment is left outside the granuloma, so the normal tissue average would
// divide by zero. The file must print 0 and repeat the warning for each row it writes, not just
// for the first.
TEST_F(LegacyStatisticsFileTest, AGranulomaFillingTheGridWarnsForEveryRow)
{
  // A total other than zero, so that the 0 expected in the cell comes from the handling of the
  // divisor and not from an empty drug.
  addDrug("INH").setTotalNorm(5.0);
  // All 100 compartments belong to the granuloma, which leaves 100 - 100 = 0 for the normal
  // tissue.
  stats().setAreaCellDensity(SIDE * SIDE);
  // Has to start before the rows are written, because the warning goes out during the writing;
  // GetCapturedStderr() then ends the capture and returns the text.
  testing::internal::CaptureStderr();
  const auto lines = write(2);
  // Adjacent literals join into one string, so the spaces and line ends inside them are part of
  // the exact text that is expected.
  const std::string warning = "WARNING: nonGranSize, the number of compartments on the grid not in the granuloma, "
                              "is 0.\nStatistics that use this as a divisor will be set to 0.\n";
  // An exact match against two copies, one for each row. It also means that the header adds no
  // warning and that nothing else is written to stderr in between.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), warning + warning);
  // The header and two rows; stops here on failure because both rows are read next.
  ASSERT_EQ(lines.size(), 3u);
  // The drug blocks start at 118 and the normal tissue column is the second of a block, hence 119.
  // Reading by position is needed to reach the second row, as row() gives the first one only.
  EXPECT_EQ(lines[1].at(119), "0");  // INH_NormalTissue
  EXPECT_EQ(lines[2].at(119), "0");
}
