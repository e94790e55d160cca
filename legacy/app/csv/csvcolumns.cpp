#include "app/csv/csvcolumnparts.h"
#include "model/core/grid2d.h"
#include "model/engine/ybsimulation.h"

// No TGF-beta receptor ODEs, no dendritic cells or fibroblasts, one
// granuloma area in place of the extents; the medians of the oxygen and the
// Stat1/Stat3 samples.

bool csvTgfbOde(const YbSimulation&)
{
  return false;
}

std::vector<std::string> csvExtentNames(const YbSimulation&)
{
  return {};
}

namespace csvdetail
{
namespace
{
// The lesion's size from the granuloma's area A: 2 sqrt(400 A 1e-6 / pi), the
// area taken in ints and pi to ten figures (the record's LesionSize is not read).
double lesionSize(int area)
{
  const int squareMicrons = GridSpecBase::MICROCMPT_FACE_AREA_MICRONS_SQUARED * area;
  return 2 * std::sqrt(squareMicrons * GridSpecBase::MICRON_SQUARED_TO_MILLIMETER_SQUARED / 3.141592653);
}
}  // namespace

int granulomaSize(const YbSimulation& sim)
{
  return sim.getStats().getAreaCellDensity();
}

void dendriticCells(CsvColumnSink&, const Stats&) {}

void fibroblasts(CsvColumnSink&, const YbSimulation&) {}

void mtbScalingFactors(CsvColumnSink& s, const Stats& st)
{
  s.real("RadialMtbSF", "", st.getRadialMtbSF());
  s.real("CompressMtbSF", "", st.getCompressedMtbSF());
}

void oxygenMedian(CsvColumnSink& s, std::string_view where, const StatsAccumulator& acc)
{
  s.real("O2_median_", where, acc.count() > 0 ? acc.median() : 0.0);
}

void tgfbAndCollagen(CsvColumnSink&, const Stats&) {}

void granulomaExtents(CsvColumnSink& s, const Stats& st)
{
  s.integer("AreaCellDensity", "", st.getAreaCellDensity());
  s.real("LesionSize", "", lesionSize(st.getAreaCellDensity()));
}

void dendriticCellTotals(CsvColumnSink&, const Stats&) {}

void dendriticCellsInGranuloma(CsvColumnSink&, const Stats&) {}

void stat1Stat3Median(CsvColumnSink& s, std::string_view prefix, const StatsAccumulator& acc)
{
  if (acc.count() > 0)
    s.real(prefix, "Stat1/Stat3 Median", acc.median());
  else
    s.integer(prefix, "Stat1/Stat3 Median", 0);
}

void fibrosisAndOutsideRecruitment(CsvColumnSink&, const Stats&) {}
}  // namespace csvdetail
