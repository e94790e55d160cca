#ifndef YB_APP_CSV_CSVCOLUMNPARTS_H
#define YB_APP_CSV_CSVCOLUMNPARTS_H

// What the column walk's blocks share with the editions' own parts of it:
// the column helpers, and the parts that differ, which each edition defines
// (simulator/app/csv/, legacy/app/csv/). A part whose columns an edition
// lacks writes none there.

#include "app/csv/csvcolumns.h"
#include "model/core/edition.h"
#include "model/stats/stats.h"
#include "model/stats/statsindex.h"

#include <cmath>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace csvdetail
{
// Column suffixes by state, in the order of the edition's state enumerations
// (the legacy edition has no exhausted T cells).
constexpr const char* MAC_SUFFIX[8] = {"Mr", "Mi", "Mci", "Ma", "M0", "M1", "M2", "M1M2"};
constexpr const char* TGAM_STATE[] = {" a", " dr", " ad", " reg", YB_ROW_IN(SIM, " ex", ) " d"};
constexpr const char* TCYT_STATE[] = {" a", " reg", YB_ROW_IN(SIM, " ex", ) " d"};
constexpr const char* TGAM_DEACTIVATION[] = {"TgamActDeact", "TgamDRDeact", "TgamADDeact", "TgamIRDeact",
                                             YB_ROW_IN(SIM, "TgamEXDeact")};
constexpr const char* TCYT_DEACTIVATION[] = {"TcytActDeact", "TcytDRDeact", YB_ROW_IN(SIM, "TcytEXDeact")};
constexpr const char* TREG_STATE[2] = {" a", " d"};
constexpr int TGAM_STATES = StatsIndexTraits<TgamStateIndex>::size;
constexpr int TCYT_STATES = StatsIndexTraits<TcytStateIndex>::size;
constexpr int TREG_STATES = StatsIndexTraits<TregStateIndex>::size;
static_assert(std::size(TGAM_STATE) == TGAM_STATES && std::size(TCYT_STATE) == TCYT_STATES &&
              std::size(TREG_STATE) == TREG_STATES);
// Every state but Dead.
static_assert(std::size(TGAM_DEACTIVATION) == TGAM_STATES - 1 && std::size(TCYT_DEACTIVATION) == TCYT_STATES - 1);

constexpr int MAC_TYPE = static_cast<int>(AgentType::Mac);
constexpr int TGAM_TYPE = static_cast<int>(AgentType::Tgam);
constexpr int TCYT_TYPE = static_cast<int>(AgentType::Tcyt);
constexpr int TREG_TYPE = static_cast<int>(AgentType::Treg);

// A cell of the field's own kind: an int field an integer cell, a double a real one.
template <class T>
void cell(CsvColumnSink& s, std::string_view name, std::string_view suffix, T value)
{
  if constexpr (std::is_integral_v<T>)
    s.integer(name, suffix, value);
  else
    s.real(name, suffix, value);
}

template <class T>
long long sum(const T* a, int n, int from = 0)
{
  long long s = 0;
  for (int i = from; i < n; ++i)
    s += a[i];
  return s;
}

// A total column named by the prefix, then one column per entry.
template <class T>
void stateGroup(CsvColumnSink& s, std::string_view prefix, const T* a, const char* const* suffix, int n)
{
  s.integer(prefix, "", sum(a, n));
  for (int i = 0; i < n; ++i)
    s.integer(prefix, suffix[i], a[i]);
}

// The Tgam, Tcyt and Treg entries with their total first when asked (the
// total is of these three only).
void tcellEntries(CsvColumnSink& s, const int* a, std::string_view total, std::string_view what);

// One statistic indexed by agent type, shown as its T-cell entries.
struct TcellGroup
{
  const int* (Stats::*entries)() const;
  const char* total;  // the name of a total column first, or empty
  const char* what;   // the suffix of every column
};

template <std::size_t N>
void tcellGroups(CsvColumnSink& s, const Stats& st, const TcellGroup (&groups)[N])
{
  for (const TcellGroup& g : groups)
    tcellEntries(s, (st.*g.entries)(), g.total, g.what);
}

// The edition's parts, in file order.
// The compartments counted as granuloma.
int granulomaSize(const YbSimulation& sim);
// Block A, after the macrophages: the dendritic cells.
void dendriticCells(CsvColumnSink& s, const Stats& st);
// Block B.
void fibroblasts(CsvColumnSink& s, const YbSimulation& sim);
// Block C, after the total bacteria: the bacterial scaling factors.
void mtbScalingFactors(CsvColumnSink& s, const Stats& st);
// Block C's oxygen of one part of the grid, after the mean: the median (the
// legacy edition's), 0 without samples.
void oxygenMedian(CsvColumnSink& s, std::string_view where, const StatsAccumulator& acc);
// Block E, before AreaTNF: TGF-beta and collagen.
void tgfbAndCollagen(CsvColumnSink& s, const Stats& st);
// Block F.
void granulomaExtents(CsvColumnSink& s, const Stats& st);
// Block G's totals, after the macrophages': the dendritic cells'.
void dendriticCellTotals(CsvColumnSink& s, const Stats& st);
// Block G's granuloma counts, after the macrophages: the dendritic cells.
void dendriticCellsInGranuloma(CsvColumnSink& s, const Stats& st);
// Block G's Stat1/Stat3 of one group of macrophages, after the mean: the
// median (the legacy edition's), an integer 0 cell without samples.
void stat1Stat3Median(CsvColumnSink& s, std::string_view prefix, const StatsAccumulator& acc);
// The end of block G: fibrosis, recruitment outside the granuloma and the
// T cells' interactions.
void fibrosisAndOutsideRecruitment(CsvColumnSink& s, const Stats& st);
}  // namespace csvdetail

#endif
