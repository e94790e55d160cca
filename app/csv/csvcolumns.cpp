/*
 * Turns the statistics of one simulation state into an ordered series of calls on a sink, one call
 * for each column. walkCsvColumns runs the blocks one after another, and the blocks call the
 * edition's own parts at fixed points between their columns. The values are read from Stats, the
 * simulation and the drug grids, and nothing is kept between walks. Names and values are matched
 * by call order alone, so a column is written even when it has no data (as a 0), and moving a call
 * moves the column in the header and the rows alike.
 */
#include "app/csv/csvcolumns.h"

#include "app/csv/csvcolumnparts.h"
#include "model/core/grid2d.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"

#include <array>
#include <cstdint>

namespace csvdetail
{
void tcellEntries(CsvColumnSink& s, const int* a, std::string_view total, std::string_view what)
{
  // An empty total means no total column. The cast of the first count widens the whole addition to
  // 64 bits. With counts 5, 3 and 2, total "Tcell" and what "Proliferated", the cells are
  // TcellProliferated 10, TgamProliferated 5, TcytProliferated 3 and TregProliferated 2.
  if (!total.empty())
    s.integer(total, what, static_cast<long long>(a[TGAM_TYPE]) + a[TCYT_TYPE] + a[TREG_TYPE]);
  s.integer("Tgam", what, a[TGAM_TYPE]);
  s.integer("Tcyt", what, a[TCYT_TYPE]);
  s.integer("Treg", what, a[TREG_TYPE]);
}

namespace
{
// The fields of one group of the statistics table, in table order, each a
// column of its own name and kind; a group the edition lacks gives none.
// The groups so written hold numbers only.
class TableGroupColumns
{
public:
  // Only a view of the group name is kept, so the text must outlive this object; the callers pass
  // string literals.
  TableGroupColumns(CsvColumnSink& s, std::string_view group) : _s(s), _group(group) {}
  // A group's title switches writing on or off for the fields visited after it, until the next
  // title. The comparison with a string_view is by characters, not by pointer.
  void visit(const char* title, const Stats::group_type&, const char*) { _inGroup = title == _group; }
  // A field that is not a number is skipped without a column, and since the test is made at
  // compile time, cell is not instantiated for its type.
  template <class T>
  void visit(const char* name, const T& value, const char*)
  {
    if constexpr (std::is_arithmetic_v<T>)
      if (_inGroup)
        cell(_s, name, "", value);
  }
  // An array field comes with an index argument and lands here: it gives no column, even inside
  // the wanted group.
  template <class T, std::size_t N, class Index>
  void visit(const char*, const std::array<T, N>&, const char*, Index)
  {
  }

private:
  CsvColumnSink& _s;
  std::string_view _group;
  // Stays false until a title matches, so fields visited before that are not written.
  bool _inGroup = false;
};

// A name that matches no title writes nothing and raises no error, so a misspelt group would
// silently lose its columns from header and rows.
void tableGroup(CsvColumnSink& s, const Stats& st, std::string_view group)
{
  TableGroupColumns columns(s, group);
  st.visit(columns);
}

// The oxygen columns of one part of the grid, with the edition's own after
// the mean. All 0 without samples.
template <class Acc>
void oxygen(CsvColumnSink& s, std::string_view where, const Acc& acc)
{
  // An empty accumulator is not asked for its extremes or mean; the columns are still written so
  // that the row keeps its width.
  const bool any = acc.count() > 0;
  s.real("O2_min_", where, any ? acc.min() : 0.0);
  s.real("O2_max_", where, any ? acc.max() : 0.0);
  s.real("O2_mean_", where, any ? acc.mean() : 0.0);
  oxygenMedian(s, where, acc);
}

// The Stat1/Stat3 columns of one group of macrophages, with the edition's
// own after the mean. Without samples all are integer 0 cells.
template <class Acc>
void stat1Stat3(CsvColumnSink& s, std::string_view prefix, const Acc& acc)
{
  const bool any = acc.count() > 0;
  // Picks the kind of the cell as well as its value: real with samples, integer 0 without. The
  // name is the same both ways, for example "AllMac" and "Stat1/Stat3 Max" give "AllMacStat1/Stat3
  // Max".
  const auto real = [&](const char* what, double v)
  {
    if (any)
      s.real(prefix, what, v);
    else
      s.integer(prefix, what, 0);
  };
  s.count(prefix, "Stat1/Stat3 Count", static_cast<std::uint64_t>(acc.count()));
  real("Stat1/Stat3 Max", any ? acc.max() : 0.0);
  real("Stat1/Stat3 Min", any ? acc.min() : 0.0);
  real("Stat1/Stat3 Mean", any ? acc.mean() : 0.0);
  stat1Stat3Median(s, prefix, acc);
  // The deviation is the root of the variance, so a variance of 0.25 gives 0.5; without samples
  // the variance is not asked for.
  real("Stat1/Stat3 StdDev", any ? std::sqrt(acc.variance()) : 0.0);
}

void blockA(CsvColumnSink& s, const Stats& st, int time)
{
  s.integer("time", "", time);
  // Nine states, Md included. The macrophage sums in blockGKilling stop at eight, the length of
  // MAC_SUFFIX, which has no Md.
  s.integer("Mac", "", sum(st.getNrOfMacsArray(), 9));
  // The position of a name is the index passed to getNrOfMacs, so this order must follow that
  // numbering.
  const char* macs[9] = {"Mr", "Mi", "Mci", "Ma", "M0", "M1", "M2", "M1M2", "Md"};
  for (int i = 0; i < 9; ++i)
    s.integer(macs[i], "", st.getNrOfMacs(i));
  dendriticCells(s, st);
  // The total includes the dead cells, the last state. Without the exhausted state, counts 4, 1,
  // 0, 2 and 3 give Tgam 10, then "Tgam a" 4, "Tgam dr" 1, "Tgam ad" 0, "Tgam reg" 2 and "Tgam d"
  // 3.
  stateGroup(s, "Tgam", st.getNrOfTgamsArray(), TGAM_STATE, TGAM_STATES);
  s.integer("TgamIFN", "", st.getIFNProducingTgam());
  s.integer("TgamTNF", "", st.getTNFProducingTgam());
  stateGroup(s, "Tcyt", st.getNrOfTcytsArray(), TCYT_STATE, TCYT_STATES);
  s.integer("TcytTNF", "", st.getTNFProducingTcyt());
  stateGroup(s, "Treg", st.getNrOfTregsArray(), TREG_STATE, TREG_STATES);
  // The groups from here on reuse the same state suffixes, so the longer prefix is what keeps the
  // names apart, as in "Tgam a" and "TgamCognate a".
  stateGroup(s, "TgamCognate", st.getNrOfTgamsCognateArray(), TGAM_STATE, TGAM_STATES);
  stateGroup(s, "TcytCognate", st.getNrOfTcytsCognateArray(), TCYT_STATE, TCYT_STATES);
  stateGroup(s, "TregCognate", st.getNrOfTregsCognateArray(), TREG_STATE, TREG_STATES);
  stateGroup(s, "TgamCognateStimulated", st.getNrOfTgamsCognateStimulatedArray(), TGAM_STATE, TGAM_STATES);
  stateGroup(s, "TcytCognateStimulated", st.getNrOfTcytsCognateStimulatedArray(), TCYT_STATE, TCYT_STATES);
  stateGroup(s, "TregCognateStimulated", st.getNrOfTregsCognateStimulatedArray(), TREG_STATE, TREG_STATES);
  stateGroup(s, "TgamNonCognate", st.getNrOfTgamsNonCognateArray(), TGAM_STATE, TGAM_STATES);
  stateGroup(s, "TcytNonCognate", st.getNrOfTcytsNonCognateArray(), TCYT_STATE, TCYT_STATES);
  stateGroup(s, "TregNonCognate", st.getNrOfTregsNonCognateArray(), TREG_STATE, TREG_STATES);
  stateGroup(s, "TgamNonCognateStimulated", st.getNrOfTgamsNonCognateStimulatedArray(), TGAM_STATE, TGAM_STATES);
  stateGroup(s, "TcytNonCognateStimulated", st.getNrOfTcytsNonCognateStimulatedArray(), TCYT_STATE, TCYT_STATES);
  stateGroup(s, "TregNonCognateStimulated", st.getNrOfTregsNonCognateStimulatedArray(), TREG_STATE, TREG_STATES);
}

void blockC(CsvColumnSink& s, const Stats& st)
{
  s.real("Int.Mtb.", "", st.getTotIntMtb());
  s.real("Ext.Mtb.", "", st.getTotExtMtb());
  // The replicating part is not read but derived: with 120 external bacteria of which 20 do not
  // replicate, the cell is 100.
  s.real("repExtMtb", "", st.getTotExtMtb() - st.getTotNonRepExtMtb());
  s.real("NonReplExt.Mtb.", "", st.getTotNonRepExtMtb());
  // The external total already contains the non-replicating bacteria, so they are not added again:
  // 300 internal and 120 external give 420.
  s.real("TotMtb.", "", st.getTotIntMtb() + st.getTotExtMtb());
  mtbScalingFactors(s, st);
  s.real("MtbCEQ", "", st.getFixedMtbCEQ());
  s.real("Int Reserve", "", st.getTotIntRes());
  s.real("Ext Reserve", "", st.getTotExtRes());
  s.real("Drug Kill", "", st.getTotDrugKill());
  s.real("Apop Kill", "", st.getTotApopKill());
  s.real("Cyto Kill", "", st.getTotCytoKill());
  s.real("FasFas Kill", "", st.getTotFasKill());
  s.real("Mac Kill", "", st.getTotActMacKill());
  s.real("Starve Kill", "", st.getTotStarveKill());
  s.real("Uptake Kill Rest", "", st.getTotUptakeKillRest());
  s.real("Uptake Kill Act", "", st.getTotUptakeKillAct());
  s.real("Caseated Kill", "", st.getTotCaseatKill());
  // The part of the grid ends the column name, as in "O2_min_WholeGrid". Each call writes its full
  // set of columns, even for a part without samples.
  oxygen(s, "WholeGrid", st.getO2WholeGrid());
  oxygen(s, "NormalTissue", st.getO2NormalTissue());
  oxygen(s, "Granuloma", st.getO2Granuloma());
  s.real("Total Glucose", "", st.getTotGlc());
  s.real("Total TAG", "", st.getTotTag());
  // Index 0 is the external delivery and 1 the internal one.
  s.integer("ExtDelivery", "", st.getNrOfDelivery(0));
  s.integer("IntDelivery", "", st.getNrOfDelivery(1));
  // Only the first four entries of MAC_SUFFIX are used here: MrIntDelivery, MiIntDelivery,
  // MciIntDelivery and MaIntDelivery.
  for (int i = 0; i < 4; ++i)
    s.integer(MAC_SUFFIX[i], "IntDelivery", st.getMacIntDelivery(i));
}

// Writes one drug's columns, each named by the drug's name followed by the statistic's header. The
// array belongs to the caller and is overwritten for each drug, so its contents mean nothing once
// the next call starts.
void blockD(CsvColumnSink& s, const AntibioticSimulationGrid& drug, const AntibioticSimulationGrid::StatDivisors& d,
            std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT>& values)
{
  const std::string& name = drug.getName();
  drug.getStatValues(d, values);
  // The legacy edition, without resistance and efflux, has no whole-number
  // columns: its last is "_AtRiskComps".
  for (int k = 0; k < AntibioticSimulationGrid::STAT_COLUMN_COUNT; ++k)
  {
    // All statistics arrive as doubles; from this index on they are whole numbers and are cast
    // back, so that 12.0 becomes an integer cell 12. The cast drops any fraction.
    if (k < AntibioticSimulationGrid::FIRST_INTEGER_STAT_COLUMN)
      s.real(name, AntibioticSimulationGrid::antibioticStatHeaders[k], values[k]);
    else
      s.integer(name, AntibioticSimulationGrid::antibioticStatHeaders[k], static_cast<long long>(values[k]));
  }
}

void blockE(CsvColumnSink& s, const Stats& st)
{
  s.real("TNF", "", st.getTotTNF());
  s.real("IL10", "", st.getTotIL10());
  s.real("CCL2", "", st.getTotCCL2());
  s.real("CCL5", "", st.getTotCCL5());
  s.real("CXCL9", "", st.getTotCXCL9());
  tgfbAndCollagen(s, st);
  s.integer("AreaTNF", "", st.getAreaTNF());
}

void blockGRecruitment(CsvColumnSink& s, const Stats& st)
{
  // APC and the thirty lymph node and blood ODE states.
  tableGroup(s, st, "ODE Stats");
  // The empty totals leave three columns for each group: TgamRecruited, TcytRecruited and
  // TregRecruited, then the same for the other two suffixes.
  const TcellGroup recruited[] = {{&Stats::getNrRecruitedArray, "", "Recruited"},
                                  {&Stats::getNrRecruitedCognateArray, "", "RecruitedCognate"},
                                  {&Stats::getNrRecruitedNonCognateArray, "", "RecruitedNonCognate"}};
  tcellGroups(s, st, recruited);
  const char* kinds[4] = {"Mac", "Tgam", "Tcyt", "Treg"};
  const char* active[4] = {"MacActivatedFree", "TgamActivatedFree", "TcytActivatedFree", "TregActivatedFree"};
  const char* crowded[4] = {"MacCrowded", "TgamCrowded", "TcytCrowded", "TregCrowded"};
  // Translates the position in the three name lists above into the agent type's number, so all
  // four lists must keep the same order.
  const int idx[4] = {MAC_TYPE, TGAM_TYPE, TCYT_TYPE, TREG_TYPE};
  // Three separate loops, because the file holds one measure for all four kinds before the next
  // measure starts.
  for (int k = 0; k < 4; ++k)
    s.integer("NrSources", kinds[k], st.getNrSources(idx[k]));
  for (int k = 0; k < 4; ++k)
    s.integer("NrSources", active[k], st.getNrSourcesActive(idx[k]));
  for (int k = 0; k < 4; ++k)
    s.integer("NrSources", crowded[k], st.getNrSourcesCrowded(idx[k]));
}

void blockGKilling(CsvColumnSink& s, const Stats& st)
{
  s.integer("NrCaseated", "", st.getNrCaseated());
  s.integer("NrHealedCaseation", "", st.getNrHealedCaseation());
  // The sum covers the same eight states as the columns that follow, so the total equals their
  // sum.
  s.integer("MacApoptosisTNF", "", sum(st.getMacApoptosisTNFArray(), 8));
  for (int i = 0; i < 8; ++i)
    s.integer(MAC_SUFFIX[i], "ApoptTNF", st.getMacApoptosisTNF(i));
  s.integer("MacNFkBTNF", "", sum(st.getMacNFkBTNFArray(), 8));
  for (int i = 0; i < 8; ++i)
    s.integer(MAC_SUFFIX[i], "NFkBTNF", st.getMacNFkBTNF(i));
  s.integer("TcellApoptTNF", "", st.getTcellApoptosisTNF());
  s.integer("Fas/FasL Killing", "", st.getApoptosisFasFasL());
  s.integer("Cytotoxic Killing", "", st.getKillCytotoxic());
  s.integer("Mci Bursting", "", st.getBurstMci());
  // The dendritic cells' stimulation and exits (the simulator's only).
  tableGroup(s, st, "DCell Stats");
  for (int i = 0; i < 8; ++i)
    s.integer(MAC_SUFFIX[i], "Deact", st.getMacDeactivation(i));
  // The loop stops before Dead, the last state, for which the name table has no entry. These names
  // are complete, so the suffix stays empty.
  for (int i = 0; i < TGAM_STATES - 1; ++i)
    s.integer(TGAM_DEACTIVATION[i], "", st.getTgamDeactivation(i));
  for (int i = 0; i < TCYT_STATES - 1; ++i)
    s.integer(TCYT_DEACTIVATION[i], "", st.getTcytDeactivation(i));
  s.integer("MacExposedMtb", "", st.getMacExposedToMtb());
  // Each entry gives four columns, the total first, so the six entries make 24 columns.
  const TcellGroup divisions[] = {
      {&Stats::getProliferatedArray, "Tcell", "Proliferated"},
      {&Stats::getDeferredProliferationArray, "Tcell", "DeferredProliferation"},
      {&Stats::getReachedMaxDivisionsArray, "Tcell", "ReachedMaxDivisions"},
      {&Stats::getProliferatedCumulativeArray, "Tcell", "ProliferatedCumulative"},
      {&Stats::getDeferredProliferationCumulativeArray, "Tcell", "DeferredProliferationCumulative"},
      {&Stats::getReachedMaxDivisionsCumulativeArray, "Tcell", "ReachedMaxDivisionsCumulative"}};
  tcellGroups(s, st, divisions);
  stat1Stat3(s, "AllMac", st.getMacStat1Stat3All());
  stat1Stat3(s, "MacNotResting", st.getMacStat1Stat3NotResting());
}

void blockGTotals(CsvColumnSink& s, const Stats& st)
{
  for (int i = 0; i < 8; ++i)
    s.integer("Total", MAC_SUFFIX[i], st.getTotalMac(i));
  dendriticCellTotals(s, st);
  // Every state but Dead.
  for (int i = 0; i < TGAM_STATES - 1; ++i)
    s.integer("TotalTgam", TGAM_STATE[i], st.getTotalTgam(i));
  for (int i = 0; i < TCYT_STATES - 1; ++i)
    s.integer("TotalTcyt", TCYT_STATE[i], st.getTotalTcyt(i));
  // Only state 0 is written, the living one, so its suffix is spelled out in the name.
  s.integer("TotalTreg a", "", st.getTotalTreg(0));
  // A double in the simulator, an int in the legacy edition.
  cell(s, "AvgTimeIntMtb", "", st.getAvgIntMtbTime());
  // The order is that of the macrophage state indices 0 to 3; the NFkB columns after the loop
  // exist for 0 and 1 only.
  const char* apop[4] = {"NormMrTNFApop", "NormMiTNFApop", "NormMciTNFApop", "NormMaTNFApop"};
  for (int i = 0; i < 4; ++i)
    s.real(apop[i], "", st.getNormMacApopTNF(i));
  s.real("NormMrTNFNFkB", "", st.getNormMacNFkBTNF(0));
  s.real("NormMiTNFNFkB", "", st.getNormMacNFkBTNF(1));
  s.real("TotmTNF", "", st.getTotmTNF());
  s.real("BloodConcEtan", "", st.getBloodConcEtan());
  s.real("freeEtan", "", st.getFreeEtan());
  s.real("EtansTNF", "", st.getEtansTNF());
  s.real("EtanmTNF", "", st.getEtanmTNF());
  s.real("BloodConcIfx", "", st.getBloodConcIfx());
  s.real("freeIFx", "", st.getFreeIfx());
  s.real("Ifx1sTNF", "", st.getIfx1sTNF());
  s.real("Ifx2sTNF", "", st.getIfx2sTNF());
  s.real("Ifx3sTNF", "", st.getIfx3sTNF());
  s.real("Ifx1mTNF", "", st.getIfx1mTNF());
  s.real("Ifx2mTNF", "", st.getIfx2mTNF());
  s.real("Ifx3mTNF", "", st.getIfx3mTNF());
  s.real("TotPethot", "", st.getTotPethot());
  s.real("nrPethotCompartments", "", st.getNrPethotCompartments());
  s.real("TotTagLostMaxReserveCorrection", "", st.getTotTagLost());
}

void blockGGranuloma(CsvColumnSink& s, const Stats& st)
{
  s.integer("MacsInGran", "", st.getNrOfMacsInGran());
  dendriticCellsInGranuloma(s, st);
  s.integer("TcellsInGran", "", st.getNrOfTcellsInGran());
  // These are the last columns of the row. The line is not ended here: that is left to whoever
  // started the walk.
  fibrosisAndOutsideRecruitment(s, st);
}
}  // namespace
}  // namespace csvdetail

// A grid of 100 by 100 with 250 granuloma compartments gives 9750. The result is 0 when the
// granuloma covers the whole grid, which callers that divide by it must expect.
int csvNonGranSize(const YbSimulation& sim)
{
  const Pos2D& dim = sim.getCurrentGrid().getRange();
  return dim.x * dim.y - csvdetail::granulomaSize(sim);
}

void walkCsvColumns(CsvColumnSink& s, const YbSimulation& sim)
{
  using namespace csvdetail;
  const Stats& st = sim.getStats();
  blockA(s, st, sim.getTime());
  fibroblasts(s, sim);
  blockC(s, st);
  // The values are matched to the members by position, so their order here must follow the
  // struct's. The counts are cast because braces do not accept an implicit conversion from int to
  // double. Any of these divisors can be 0.
  const AntibioticSimulationGrid::StatDivisors d{static_cast<double>(csvNonGranSize(sim)),
                                                 static_cast<double>(granulomaSize(sim)),
                                                 static_cast<double>(st.getNrCaseated()),
                                                 st.getTotExtMtb(),
                                                 st.getTotNonRepExtMtb(),
                                                 st.getTotIntMtb(),
                                                 static_cast<double>(sum(st.getNrOfMacsArray(), 9))};
  // Left uninitialised on purpose of reuse: blockD reads it only after handing it to getStatValues
  // for the drug at hand.
  std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT> values;
  // Without drugs this block has no columns. The drugs' order in the list is the order of their
  // columns, so a reordered list changes the file's layout; at 82 columns each, three drugs take
  // 246.
  for (const AntibioticSimulationGrid* drug : sim.getCurrentGrid().getAntibioticSimulationGridList())
    blockD(s, *drug, d, values);
  blockE(s, st);
  granulomaExtents(s, st);
  blockGRecruitment(s, st);
  blockGKilling(s, st);
  blockGTotals(s, st);
  blockGGranuloma(s, st);
}
