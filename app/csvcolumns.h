/*
 * Reads the simulation's statistics, grid and drugs and pushes them as a flat run of cells into a
 * sink given as a template parameter, which must offer integer, real and count. walkCsvColumns
 * fetches the Stats record once and hands it to the blocks, and the small helpers in csvdetail
 * turn arrays into runs of columns. The order of the sink calls is the column order of the file,
 * so a call moved or inserted shifts the columns after it. No function here keeps state between
 * walks. The number of cells depends on the edition, the receptor mode, the drug list and the
 * extents, not on the numbers counted.
 */
#ifndef YB_APP_CSVCOLUMNS_H
#define YB_APP_CSVCOLUMNS_H

// The columns of the statistics CSV file, in file order, as one walk that a
// sink receives as (name, suffix, value) calls: the header sink writes the
// names, the row sink the values. Blocks: A cell counts, B fibroblasts (TGF-beta
// receptor ODE mode only), C bacteria, D the columns of each drug (82, in the
// legacy edition 34), E molecules, F three per granuloma extent (the legacy
// edition: the granuloma's area and lesion size), G recruitment, killing and
// the rest.
//
// Both editions walk this one list. A column only one edition writes is
// tagged: if constexpr (LEGACY_EDITION) where both records have its field,
// #if YB_LEGACY where only one does. Arrays are indexed by the edition's
// enumerations (agent types, T-cell states), so a column keeps its name and
// may read another index in the other edition.

#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/core/edition.h"
#include "model/core/grid2d.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/stats.h"
#include "model/stats/statsindex.h"
#if !YB_LEGACY
#include "model/stats/areacelldensityextent.h"
#include "model/stats/granulomaextent.h"
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

#if !YB_LEGACY
// Decides whether block B is part of the walk. The mode has to be the same for the header and its
// rows, because a switch in between adds or removes four columns.
inline bool csvTgfbOde(const YbSimulation& sim)
{
  return sim.getTgfbrDynamics() == TGFB_ODE;
}
#endif

inline int csvGridSize(const YbSimulation& sim)
{
  // The product is taken in int and counts the compartments of the whole grid: a range of 100 by
  // 100 gives 10000.
  const Pos2D& dim = sim.getCurrentGrid().getRange();
  return dim.x * dim.y;
}

// The compartments counted as granuloma.
inline int csvGranulomaSize(const YbSimulation& sim)
{
#if YB_LEGACY
  // The same number that blockF writes as AreaCellDensity and turns into LesionSize.
  return sim.getStats().getAreaCellDensity();
#else
  return sim.getStats().getAreaCellDensityExtent()->getCompartmentCount();
#endif
}

// The complement of the granuloma within the grid: 10000 compartments with 1200 in the granuloma
// leave 8800. It is 0 when the granuloma covers the whole grid, and it goes to the drug columns as
// their first divisor.
inline int csvNonGranSize(const YbSimulation& sim)
{
  return csvGridSize(sim) - csvGranulomaSize(sim);
}

namespace csvdetail
{
// Column suffixes by state, in the order of the edition's state enumerations
// (the legacy edition has no exhausted T cells).
constexpr const char* MAC_SUFFIX[8] = {"Mr", "Mi", "Mci", "Ma", "M0", "M1", "M2", "M1M2"};
#if YB_LEGACY
// Entry i labels state i of the count arrays. The leading space is part of the suffix, unlike in
// MAC_SUFFIX.
constexpr const char* TGAM_STATE[] = {" a", " dr", " ad", " reg", " d"};
constexpr const char* TCYT_STATE[] = {" a", " reg", " d"};
// These are whole column names, written with an empty suffix. The table ends before the Dead
// state, as the loops in blockGKilling do.
constexpr const char* TGAM_DEACTIVATION[] = {"TgamActDeact", "TgamDRDeact", "TgamADDeact", "TgamIRDeact"};
constexpr const char* TCYT_DEACTIVATION[] = {"TcytActDeact", "TcytDRDeact"};
#else
// Dead has to stay last: the loops that leave it out simply stop one entry early.
constexpr const char* TGAM_STATE[] = {" a", " dr", " ad", " reg", " ex", " d"};
constexpr const char* TCYT_STATE[] = {" a", " reg", " ex", " d"};
constexpr const char* TGAM_DEACTIVATION[] = {"TgamActDeact", "TgamDRDeact", "TgamADDeact", "TgamIRDeact",
                                             "TgamEXDeact"};
constexpr const char* TCYT_DEACTIVATION[] = {"TcytActDeact", "TcytDRDeact", "TcytEXDeact"};
#endif
constexpr const char* TREG_STATE[2] = {" a", " d"};
// The sizes come from the edition's index traits, not from the tables, so that the assertions
// below can compare the two.
constexpr int TGAM_STATES = StatsIndexTraits<TgamStateIndex>::size;
constexpr int TCYT_STATES = StatsIndexTraits<TcytStateIndex>::size;
constexpr int TREG_STATES = StatsIndexTraits<TregStateIndex>::size;
// A state added without a name stops the build here. The check covers the number of names, not
// their order: swapping two states of an enumeration would still compile and put values under the
// wrong names.
static_assert(std::size(TGAM_STATE) == TGAM_STATES && std::size(TCYT_STATE) == TCYT_STATES &&
              std::size(TREG_STATE) == TREG_STATES);
// Every state but Dead.
static_assert(std::size(TGAM_DEACTIVATION) == TGAM_STATES - 1 && std::size(TCYT_DEACTIVATION) == TCYT_STATES - 1);

// Plain int positions of the four agent types, used to index the statistics kept per agent type.
constexpr int MAC_TYPE = static_cast<int>(AgentType::Mac);
constexpr int TGAM_TYPE = static_cast<int>(AgentType::Tgam);
constexpr int TCYT_TYPE = static_cast<int>(AgentType::Tcyt);
constexpr int TREG_TYPE = static_cast<int>(AgentType::Treg);

// A cell of the field's own kind: an int field an integer cell, a double a real one.
template <class Sink, class T>
void cell(Sink& s, std::string_view name, std::string_view suffix, T value)
{
  // The branch is picked at compile time from the getter's return type, so a column can be whole
  // in one edition and real in the other with a single call in the walk.
  if constexpr (std::is_integral_v<T>)
    s.integer(name, suffix, value);
  else
    s.real(name, suffix, value);
}

// Adds a[from] up to a[n - 1]; n is an end position, not a count, so sum(a, 9, 2) adds seven
// entries. The result is 0 when from is not below n. Entries are added into an integer, so a
// fractional array would lose its fractions on the way.
template <class T>
long long sum(const T* a, int n, int from = 0)
{
  // A long long total leaves room for sums of int counts that would not fit in an int.
  long long s = 0;
  for (int i = from; i < n; ++i)
    s += a[i];
  return s;
}

// A total column named by the prefix, then one column per entry.
template <class Sink, class T>
void stateGroup(Sink& s, std::string_view prefix, const T* a, const char* const* suffix, int n)
{
  // The total is computed from the same array as the columns after it, so it equals their sum,
  // dead cells included. Counts of 5, 2 and 1 give the cells 8, 5, 2, 1: n entries make n + 1
  // columns.
  s.integer(prefix, "", sum(a, n));
  for (int i = 0; i < n; ++i)
    s.integer(prefix, suffix[i], a[i]);
}

// The Tgam, Tcyt and Treg entries with their total first when asked (the
// total is of these three only).
template <class Sink>
void tcellEntries(Sink& s, const int* a, std::string_view total, std::string_view what)
{
  // Widening the first operand makes the whole addition run in long long. An empty total name
  // drops the column, which leaves three cells instead of four, so the name must be the same
  // constant for header and row.
  if (!total.empty())
    s.integer(total, what, static_cast<long long>(a[TGAM_TYPE]) + a[TCYT_TYPE] + a[TREG_TYPE]);
  s.integer("Tgam", what, a[TGAM_TYPE]);
  s.integer("Tcyt", what, a[TCYT_TYPE]);
  s.integer("Treg", what, a[TREG_TYPE]);
}

// One statistic indexed by agent type, shown as its T-cell entries.
struct TcellGroup
{
  // A pointer to a Stats getter, so that a table can list which arrays to write and tcellGroups
  // can call them on the record it is given. The array returned must reach as far as the largest
  // of the three T-cell type indices.
  const int* (Stats::*entries)() const;
  const char* total;  // the name of a total column first, or empty
  const char* what;   // the suffix of every column
};

// N is deduced from the table, so a row added to it is written without a count to update. The
// parentheses around st.*g.entries are needed because a call binds tighter than the member pointer
// operator.
template <class Sink, std::size_t N>
void tcellGroups(Sink& s, const Stats& st, const TcellGroup (&groups)[N])
{
  for (const TcellGroup& g : groups)
    tcellEntries(s, (st.*g.entries)(), g.total, g.what);
}

// The oxygen columns of one part of the grid; the legacy edition adds the
// median. All 0 without samples.
template <class Sink, class Acc>
void oxygen(Sink& s, std::string_view where, const Acc& acc)
{
  // Without samples there is no smallest, largest or mean value to ask for, so the accumulator is
  // queried only when it has some. The cells are written either way, which keeps the columns in
  // place.
  const bool any = acc.count() > 0;
  s.real("O2_min_", where, any ? acc.min() : 0.0);
  s.real("O2_max_", where, any ? acc.max() : 0.0);
  s.real("O2_mean_", where, any ? acc.mean() : 0.0);
  if constexpr (LEGACY_EDITION)
    s.real("O2_median_", where, any ? acc.median() : 0.0);
}

// The Stat1/Stat3 columns of one group of macrophages; the legacy edition
// adds the median. Without samples all are integer 0 cells.
template <class Sink, class Acc>
void stat1Stat3(Sink& s, std::string_view prefix, const Acc& acc)
{
  // Whether there are samples changes the kind of cell, not its name or position, so the header
  // fits both cases.
  const bool any = acc.count() > 0;
  // The arguments are evaluated before this lambda runs, so its own test of any cannot keep an
  // empty accumulator from being queried. That is why the calls below test any as well.
  const auto real = [&](const char* what, double v)
  {
    if (any)
      s.real(prefix, what, v);
    else
      s.integer(prefix, what, 0);
  };
  // The number of samples goes through the sink's third method, count, which takes an unsigned
  // 64-bit value.
  s.count(prefix, "Stat1/Stat3 Count", static_cast<std::uint64_t>(acc.count()));
  real("Stat1/Stat3 Max", any ? acc.max() : 0.0);
  real("Stat1/Stat3 Min", any ? acc.min() : 0.0);
  real("Stat1/Stat3 Mean", any ? acc.mean() : 0.0);
  if constexpr (LEGACY_EDITION)
    real("Stat1/Stat3 Median", any ? acc.median() : 0.0);
  // The accumulator supplies the variance; the column holds its square root, so a variance of 0.25
  // is written as 0.5.
  real("Stat1/Stat3 StdDev", any ? std::sqrt(acc.variance()) : 0.0);
}

template <class Sink>
void blockA(Sink& s, const Stats& st, int time)
{
  s.integer("time", "", time);
  // Nine entries: the eight states of MAC_SUFFIX and Md at index 8. The total therefore includes
  // Md, while loops over MAC_SUFFIX elsewhere leave it out.
  s.integer("Mac", "", sum(st.getNrOfMacsArray(), 9));
  const char* macs[9] = {"Mr", "Mi", "Mci", "Ma", "M0", "M1", "M2", "M1M2", "Md"};
  for (int i = 0; i < 9; ++i)
    s.integer(macs[i], "", st.getNrOfMacs(i));
#if !YB_LEGACY
  // Dendritic cell counts share the macrophage state names, here as suffixes behind DCell so that
  // they do not clash with the macrophage columns.
  s.integer("DCells", "", sum(st.getNrOfDCellsArray(), 9));
  for (int i = 0; i < 9; ++i)
    s.integer("DCell", macs[i], st.getNrOfDCells(i));
#endif
  // With six states this group takes seven columns; the legacy edition's five states take six.
  stateGroup(s, "Tgam", st.getNrOfTgamsArray(), TGAM_STATE, TGAM_STATES);
  // A separate count outside the state array, so it is not part of the Tgam total written before
  // it.
  s.integer("TgamIFN", "", st.getIFNProducingTgam());
  s.integer("TgamTNF", "", st.getTNFProducingTgam());
  stateGroup(s, "Tcyt", st.getNrOfTcytsArray(), TCYT_STATE, TCYT_STATES);
  s.integer("TcytTNF", "", st.getTNFProducingTcyt());
  stateGroup(s, "Treg", st.getNrOfTregsArray(), TREG_STATE, TREG_STATES);
  // From here twelve groups split the T cells by cognate or not and by stimulated or not. They
  // reuse the state tables, so a suffix means the same state throughout. The simulator writes 7 +
  // 5 + 3 = 15 columns for each of the four splits, 60 together; the legacy edition writes 13 for
  // each, 52 together.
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

#if !YB_LEGACY
template <class Sink>
void blockB(Sink& s, const Stats& st)
{
  // Three states behind their total, so the block adds four columns when it is present.
  const char* states[3] = {" a", " m", " d"};
  stateGroup(s, "Fibro", st.getNrOfFibroblastsArray(), states, 3);
}
#endif

template <class Sink>
void blockC(Sink& s, const Stats& st)
{
  s.real("Int.Mtb.", "", st.getTotIntMtb());
  s.real("Ext.Mtb.", "", st.getTotExtMtb());
  // Derived from two totals: 500 extracellular bacteria with 120 non-replicating ones give 380.
  s.real("repExtMtb", "", st.getTotExtMtb() - st.getTotNonRepExtMtb());
  s.real("NonReplExt.Mtb.", "", st.getTotNonRepExtMtb());
  // The non-replicating bacteria are already within the extracellular total, as the subtraction
  // for repExtMtb shows, so they are not added again.
  s.real("TotMtb.", "", st.getTotIntMtb() + st.getTotExtMtb());
#if YB_LEGACY
  s.real("RadialMtbSF", "", st.getRadialMtbSF());
  s.real("CompressMtbSF", "", st.getCompressedMtbSF());
#endif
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
  // Three parts of the grid with three columns each make nine, or twelve with the legacy edition's
  // medians.
  oxygen(s, "WholeGrid", st.getO2WholeGrid());
  oxygen(s, "NormalTissue", st.getO2NormalTissue());
  oxygen(s, "Granuloma", st.getO2Granuloma());
  s.real("Total Glucose", "", st.getTotGlc());
  s.real("Total TAG", "", st.getTotTag());
  // Index 0 is the extracellular delivery and index 1 the intracellular one.
  s.integer("ExtDelivery", "", st.getNrOfDelivery(0));
  s.integer("IntDelivery", "", st.getNrOfDelivery(1));
  // Covers the first four macrophage states, Mr to Ma; M0 to M1M2 get no delivery column.
  for (int i = 0; i < 4; ++i)
    s.integer(MAC_SUFFIX[i], "IntDelivery", st.getMacIntDelivery(i));
}

// Writes one drug. The drug's name is the first part of its column names, so the same block can
// repeat for several drugs. The caller lends the buffer, which is reused from drug to drug, so the
// values must be passed to the sink before the next call.
template <class Sink>
void blockD(Sink& s, const AntibioticSimulationGrid& drug, const AntibioticSimulationGrid::StatDivisors& d,
            std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT>& values)
{
  const std::string& name = drug.getName();
  // One call obtains the whole set of values, and the loop below only hands them on by index.
  // Value k belongs to header k, so the two orders have to change together.
  drug.getStatValues(d, values);
  // The legacy edition, without resistance and efflux, has no whole-number
  // columns: its last is "_AtRiskComps".
  for (int k = 0; k < AntibioticSimulationGrid::STAT_COLUMN_COUNT; ++k)
  {
    // The values arrive as doubles in one array. From this index on they stand for whole numbers,
    // so the cast just changes the kind of cell: 12.0 becomes 12.
    if (k < AntibioticSimulationGrid::FIRST_INTEGER_STAT_COLUMN)
      s.real(name, AntibioticSimulationGrid::antibioticStatHeaders[k], values[k]);
    else
      s.integer(name, AntibioticSimulationGrid::antibioticStatHeaders[k], static_cast<long long>(values[k]));
  }
}

template <class Sink>
void blockE(Sink& s, const Stats& st)
{
  s.real("TNF", "", st.getTotTNF());
  s.real("IL10", "", st.getTotIL10());
  s.real("CCL2", "", st.getTotCCL2());
  s.real("CCL5", "", st.getTotCCL5());
  s.real("CXCL9", "", st.getTotCXCL9());
#if !YB_LEGACY
  s.real("TGFBActive", "", st.getTotTGFBActive());
  s.real("TGFBInactive", "", st.getTotTGFBInactive());
  s.real("Collagen", "", st.getCollagen());
#endif
  // An area, so it is a whole number, unlike the totals before it. The block has nine columns in
  // the simulator and six in the legacy edition.
  s.integer("AreaTNF", "", st.getAreaTNF());
}

#if YB_LEGACY
// The lesion's size from the granuloma's area A: 2 sqrt(400 A 1e-6 / pi), the
// area taken in ints and pi to ten figures (the record's LesionSize is not read).
inline double lesionSize(int area)
{
  // The product stays within int up to an area of 5368709. An area of 1000 gives 400000 square
  // microns, or 0.4 square millimeters, and a size of about 0.714 millimeters.
  const int squareMicrons = GridSpecBase::MICROCMPT_FACE_AREA_MICRONS_SQUARED * area;
  return 2 * std::sqrt(squareMicrons * GridSpecBase::MICRON_SQUARED_TO_MILLIMETER_SQUARED / 3.141592653);
}

template <class Sink>
void blockF(Sink& s, const Stats& st)
{
  // The size below is worked out from this same area, so the two columns agree within a row.
  s.integer("AreaCellDensity", "", st.getAreaCellDensity());
  s.real("LesionSize", "", lesionSize(st.getAreaCellDensity()));
}
#else
template <class Sink>
void blockF(Sink& s, const Stats& st)
{
  // The list's order is the column order, and an extent's name is the first part of its three
  // columns. Adding, removing or renaming an extent therefore changes the header.
  for (const GranulomaExtent* extent : st.getGranulomaExtent())
  {
    // The count is treated as the area of a circle, whose radius r is then in compartments. For n
    // = 1000, r is about 17.84.
    const int n = extent->getCompartmentCount();
    // pi to ten figures, as the statistics panel computes it too.
    const double r = std::sqrt(n / 3.141592653);
    s.integer(extent->getName(), "LesionCompartmentCount", n);
    // Twice the radius times the 20 micron side of a compartment, in millimeters: 1000
    // compartments give about 0.714, as lesionSize does for the same area.
    s.real(extent->getName(), "LesionDiameter", 2 * r * 20 * 0.001);
    // A ball's volume over the area of its middle section is 4r/3, so 1000 compartments give about
    // 23.8. The floor of 1 takes effect for an empty extent, where r is 0, and for a single
    // compartment, where 4r/3 is about 0.75.
    s.real(extent->getName(), "LesionScalingTo3DFactor", std::max(1.0, r * 4.0 / 3.0));
  }
}
#endif

template <class Sink>
void blockGRecruitment(Sink& s, const Stats& st)
{
  s.real("APC", "", st.getAPC());
  // Paired by position with odeNames below: ode[18] is LnN4NC in both. The non-cognate part has
  // fewer entries than the cognate one, 12 against 18, so it does not repeat the same pattern.
  const double ode[30] = {st.getLnN4C(),   st.getLnP4C(),  st.getLnE4C(),   st.getLnCM4C(),  st.getLnEM4C(),
                          st.getBlN4C(),   st.getBlE4C(),  st.getBlCM4C(),  st.getBlEM4C(),  st.getLnN8C(),
                          st.getLnP8C(),   st.getLnE8C(),  st.getLnCM8C(),  st.getLnEM8C(),  st.getBlN8C(),
                          st.getBlE8C(),   st.getBlCM8C(), st.getBlEM8C(),  st.getLnN4NC(),  st.getLnCM4NC(),
                          st.getBlN4NC(),  st.getBlE4NC(), st.getBlCM4NC(), st.getBlEM4NC(), st.getLnN8NC(),
                          st.getLnCM8NC(), st.getBlN8NC(), st.getBlE8NC(),  st.getBlCM8NC(), st.getBlEM8NC()};
  // Insert or remove a name at the same place as its value, and change the three 30s with it. A
  // list that is too short still compiles and leaves a null name at its end.
  const char* odeNames[30] = {"LnN4C",  "LnP4C",   "LnE4C",  "LnCM4C",  "LnEM4C",  "BlN4C",  "BlE4C",   "BlCM4C",
                              "BlEM4C", "LnN8C",   "LnP8C",  "LnE8C",   "LnCM8C",  "LnEM8C", "BlN8C",   "BlE8C",
                              "BlCM8C", "BlEM8C",  "LnN4NC", "LnCM4NC", "BlN4NC",  "BlE4NC", "BlCM4NC", "BlEM4NC",
                              "LnN8NC", "LnCM8NC", "BlN8NC", "BlE8NC",  "BlCM8NC", "BlEM8NC"};
  for (int i = 0; i < 30; ++i)
    s.real(odeNames[i], "", ode[i]);
  // The empty total names mean three columns for each statistic, nine in all.
  const TcellGroup recruited[] = {{&Stats::getNrRecruitedArray, "", "Recruited"},
                                  {&Stats::getNrRecruitedCognateArray, "", "RecruitedCognate"},
                                  {&Stats::getNrRecruitedNonCognateArray, "", "RecruitedNonCognate"}};
  tcellGroups(s, st, recruited);
  const char* kinds[4] = {"Mac", "Tgam", "Tcyt", "Treg"};
  const char* active[4] = {"MacActivatedFree", "TgamActivatedFree", "TcytActivatedFree", "TregActivatedFree"};
  const char* crowded[4] = {"MacCrowded", "TgamCrowded", "TcytCrowded", "TregCrowded"};
  // Translates the column order, macrophages first, into positions in the arrays by agent type, so
  // the columns do not depend on the order of the enumeration.
  const int idx[4] = {MAC_TYPE, TGAM_TYPE, TCYT_TYPE, TREG_TYPE};
  // Three loops rather than one keep the columns grouped by statistic: four source counts, then
  // four active ones, then four crowded ones.
  for (int k = 0; k < 4; ++k)
    s.integer("NrSources", kinds[k], st.getNrSources(idx[k]));
  for (int k = 0; k < 4; ++k)
    s.integer("NrSources", active[k], st.getNrSourcesActive(idx[k]));
  for (int k = 0; k < 4; ++k)
    s.integer("NrSources", crowded[k], st.getNrSourcesCrowded(idx[k]));
}

template <class Sink>
void blockGKilling(Sink& s, const Stats& st)
{
  s.integer("NrCaseated", "", st.getNrCaseated());
  s.integer("NrHealedCaseation", "", st.getNrHealedCaseation());
  // The total covers the same eight states as the columns after it, so they add up to it; Md is
  // not among them.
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
#if !YB_LEGACY
  s.integer("DCellStimulated", "", st.getDCellStimulated());
  s.integer("DCellExitedZere", "", st.getDCellExitedZere());
  s.integer("DCellExitedLymphatics", "", st.getDCellExitedLymphatics());
  s.integer("TotalDCellStimulated", "", st.getTotalDCellStimulated());
  s.integer("TotalDCellExitedZere", "", st.getTotalDCellExitedZere());
  s.integer("TotalDCellExitedLymphatics", "", st.getTotalDCellExitedLymphatics());
#endif
  for (int i = 0; i < 8; ++i)
    s.integer(MAC_SUFFIX[i], "Deact", st.getMacDeactivation(i));
  // The bound is the table's length, as asserted beside the tables, and leaves out Dead, which is
  // the last state.
  for (int i = 0; i < TGAM_STATES - 1; ++i)
    s.integer(TGAM_DEACTIVATION[i], "", st.getTgamDeactivation(i));
  for (int i = 0; i < TCYT_STATES - 1; ++i)
    s.integer(TCYT_DEACTIVATION[i], "", st.getTcytDeactivation(i));
  s.integer("MacExposedMtb", "", st.getMacExposedToMtb());
  // Here a total is asked for, so each statistic takes four columns: entries of 5, 3 and 1 give 9,
  // 5, 3, 1. Six statistics make 24 columns.
  const TcellGroup divisions[] = {
      {&Stats::getProliferatedArray, "Tcell", "Proliferated"},
      {&Stats::getDeferredProliferationArray, "Tcell", "DeferredProliferation"},
      {&Stats::getReachedMaxDivisionsArray, "Tcell", "ReachedMaxDivisions"},
      {&Stats::getProliferatedCumulativeArray, "Tcell", "ProliferatedCumulative"},
      {&Stats::getDeferredProliferationCumulativeArray, "Tcell", "DeferredProliferationCumulative"},
      {&Stats::getReachedMaxDivisionsCumulativeArray, "Tcell", "ReachedMaxDivisionsCumulative"}};
  tcellGroups(s, st, divisions);
  // Each call writes five columns, or six in the legacy edition, whether or not there were
  // samples.
  stat1Stat3(s, "AllMac", st.getMacStat1Stat3All());
  stat1Stat3(s, "MacNotResting", st.getMacStat1Stat3NotResting());
}

template <class Sink>
void blockGTotals(Sink& s, const Stats& st)
{
  // The state is the second part of the name here, whereas blockGKilling puts it first.
  for (int i = 0; i < 8; ++i)
    s.integer("Total", MAC_SUFFIX[i], st.getTotalMac(i));
#if !YB_LEGACY
  for (int i = 0; i < 8; ++i)
    s.integer("TotalDCell", MAC_SUFFIX[i], st.getTotalDCell(i));
#endif
  // Every state but Dead.
  for (int i = 0; i < TGAM_STATES - 1; ++i)
    s.integer("TotalTgam", TGAM_STATE[i], st.getTotalTgam(i));
  for (int i = 0; i < TCYT_STATES - 1; ++i)
    s.integer("TotalTcyt", TCYT_STATE[i], st.getTotalTcyt(i));
  // Treg has two states and the second is Dead, so the one column is written directly with its
  // state in the name.
  s.integer("TotalTreg a", "", st.getTotalTreg(0));
  // A double in the simulator, an int in the legacy edition.
  cell(s, "AvgTimeIntMtb", "", st.getAvgIntMtbTime());
  // The index is the macrophage state, 0 to 3, in the same order as the first four entries of
  // MAC_SUFFIX.
  const char* apop[4] = {"NormMrTNFApop", "NormMiTNFApop", "NormMciTNFApop", "NormMaTNFApop"};
  for (int i = 0; i < 4; ++i)
    s.real(apop[i], "", st.getNormMacApopTNF(i));
  // This statistic is written for the first two states, Mr and Mi.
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

template <class Sink>
void blockGGranuloma(Sink& s, const Stats& st)
{
  // The legacy edition's block is this column and TcellsInGran; the simulator's has 19 columns.
  s.integer("MacsInGran", "", st.getNrOfMacsInGran());
#if !YB_LEGACY
  s.integer("DCellsInGran", "", st.getNrOfDCellsInGran());
#endif
  s.integer("TcellsInGran", "", st.getNrOfTcellsInGran());
#if !YB_LEGACY
  s.integer("FibroblastsInGran", "", st.getNrOfFibroblastsInGran());
  s.integer("MyofibroblastsInGran", "", st.getNrOfMyoFibroblastsInGran());
  s.integer("MacsInPreFibrosisGran", "", st.getNrOfMacsInPreFibrosisGran());
  s.integer("FibroblastsInPreFibrosisGran", "", st.getNrOfFibroblastsInPreFibrosisGran());
  s.integer("MyofibroblastsInPreFibrosisGran", "", st.getNrOfMyoFibroblastsInPreFibrosisGran());
  // No totals here, so the three statistics add nine columns between the granuloma counts and the
  // interaction counts.
  const TcellGroup recruitedOutside[] = {
      {&Stats::getNrRecruitedExtraGranArray, "", "RecruitedExtraGran"},
      {&Stats::getNrRecruitedCognateExtraGranArray, "", "RecruitedCognateExtraGran"},
      {&Stats::getNrRecruitedNonCognateExtraGranArray, "", "RecruitedNonCognateExtraGran"}};
  tcellGroups(s, st, recruitedOutside);
  s.real("nrTcellsInteractMac", "", st.getNrTcellsInteractWithMacs());
  s.real("nrTcellsInteractMacExposed", "", st.getNrTcellsInteractWithExposedMacs());
#endif
}
}  // namespace csvdetail

// Every column of the file in order; sink.integer / sink.real receive the
// name (in two parts: name and suffix) and the value of each.
template <class Sink>
void walkCsvColumns(Sink& s, const YbSimulation& sim)
{
  using namespace csvdetail;
  // One record serves all blocks, so the cells of a row describe the same moment as long as the
  // simulation does not advance during the walk.
  const Stats& st = sim.getStats();
  blockA(s, st, sim.getTime());
#if !YB_LEGACY
  // The same test runs for header and row; with it false, block C follows block A directly.
  if (csvTgfbOde(sim))
    blockB(s, st);
#endif
  blockC(s, st);
  // Filled by position, so the order must follow the fields of StatDivisors. The casts are
  // required because braces refuse a narrowing from int to double. Entries can be 0, such as the
  // caseated count before there is any caseation, and are passed on as they are. The last one is
  // the macrophage total of block A, Md included.
  const AntibioticSimulationGrid::StatDivisors d{static_cast<double>(csvNonGranSize(sim)),
                                                 static_cast<double>(csvGranulomaSize(sim)),
                                                 static_cast<double>(st.getNrCaseated()),
                                                 st.getTotExtMtb(),
                                                 st.getTotNonRepExtMtb(),
                                                 st.getTotIntMtb(),
                                                 static_cast<double>(sum(st.getNrOfMacsArray(), 9))};
  // Declared without initial values; blockD has the drug fill it before reading it.
  std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT> values;
  // The drug blocks follow the order of the grid's list, and a run without drugs has no columns
  // here. A reordered list would change the header.
  for (const AntibioticSimulationGrid* drug : sim.getCurrentGrid().getAntibioticSimulationGridList())
    blockD(s, *drug, d, values);
  blockE(s, st);
  blockF(s, st);
  blockGRecruitment(s, st);
  blockGKilling(s, st);
  blockGTotals(s, st);
  blockGGranuloma(s, st);
}

#endif
