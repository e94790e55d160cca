/*
 * Supplies the simulator's own groups of CSV columns, reading values from the statistics and
 * passing each with its name to a sink. The order of the calls on the sink is the order of the
 * columns, so moving a call moves a column. Some groups are empty because this simulator writes no
 * such columns, and the fibroblast states appear only when TGF-beta is solved by equations.
 */
#include "app/csv/csvcolumnparts.h"
#include "model/agentbase/tgfbrdynamicsmethod.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/areacelldensityextent.h"
#include "model/stats/granulomaextent.h"

#include <algorithm>

bool csvTgfbOde(const YbSimulation& sim)
{
  return sim.getTgfbrDynamics() == TGFB_ODE;
}

std::vector<std::string> csvExtentNames(const YbSimulation& sim)
{
  // Keeps the order in which granulomaExtents writes its columns.
  std::vector<std::string> names;
  for (const GranulomaExtent* extent : sim.getStats().getGranulomaExtent())
    names.push_back(extent->getName());
  return names;
}

namespace csvdetail
{
int granulomaSize(const YbSimulation& sim)
{
  return sim.getStats().getAreaCellDensityExtent()->getCompartmentCount();
}

void dendriticCells(CsvColumnSink& s, const Stats& st)
{
  const char* macs[9] = {"Mr", "Mi", "Mci", "Ma", "M0", "M1", "M2", "M1M2", "Md"};
  // The total covers the same nine states as the columns that follow, so it equals their sum.
  s.integer("DCells", "", sum(st.getNrOfDCellsArray(), 9));
  for (int i = 0; i < 9; ++i)
    s.integer("DCell", macs[i], st.getNrOfDCells(i));
}

void fibroblasts(CsvColumnSink& s, const YbSimulation& sim)
{
  // Leaves the columns out altogether instead of writing zeros, so the set of columns depends on
  // the chosen TGF-beta method.
  if (!csvTgfbOde(sim))
    return;
  // The labels pair with the array by position and must follow the order of the Fibroblast states:
  // active, myo, dead.
  const char* states[3] = {" a", " m", " d"};
  stateGroup(s, "Fibro", sim.getStats().getNrOfFibroblastsArray(), states, 3);
}

// Deliberately empty, so the group adds no columns.
void mtbScalingFactors(CsvColumnSink&, const Stats&) {}

void oxygenMedian(CsvColumnSink&, std::string_view, const StatsAccumulator&) {}

void tgfbAndCollagen(CsvColumnSink& s, const Stats& st)
{
  s.real("TGFBActive", "", st.getTotTGFBActive());
  s.real("TGFBInactive", "", st.getTotTGFBInactive());
  s.real("Collagen", "", st.getCollagen());
}

void granulomaExtents(CsvColumnSink& s, const Stats& st)
{
  for (const GranulomaExtent* extent : st.getGranulomaExtent())
  {
    // Treats the lesion as a disc of n compartments. For n = 100 the radius is about 5.64, the
    // diameter column about 0.226 and the scaling factor about 7.52. An empty lesion gives a
    // diameter of 0 and a factor of 1.
    const int n = extent->getCompartmentCount();
    // pi to ten figures, as the statistics panel computes it too.
    const double r = std::sqrt(n / 3.141592653);
    s.integer(extent->getName(), "LesionCompartmentCount", n);
    s.real(extent->getName(), "LesionDiameter", 2 * r * 20 * 0.001);
    s.real(extent->getName(), "LesionScalingTo3DFactor", std::max(1.0, r * 4.0 / 3.0));
  }
}

void dendriticCellTotals(CsvColumnSink& s, const Stats& st)
{
  // Covers eight states, one fewer than the current counts in dendriticCells.
  for (int i = 0; i < 8; ++i)
    s.integer("TotalDCell", MAC_SUFFIX[i], st.getTotalDCell(i));
}

void dendriticCellsInGranuloma(CsvColumnSink& s, const Stats& st)
{
  s.integer("DCellsInGran", "", st.getNrOfDCellsInGran());
}

void stat1Stat3Median(CsvColumnSink&, std::string_view, const StatsAccumulator&) {}

void fibrosisAndOutsideRecruitment(CsvColumnSink& s, const Stats& st)
{
  s.integer("FibroblastsInGran", "", st.getNrOfFibroblastsInGran());
  s.integer("MyofibroblastsInGran", "", st.getNrOfMyoFibroblastsInGran());
  s.integer("MacsInPreFibrosisGran", "", st.getNrOfMacsInPreFibrosisGran());
  s.integer("FibroblastsInPreFibrosisGran", "", st.getNrOfFibroblastsInPreFibrosisGran());
  s.integer("MyofibroblastsInPreFibrosisGran", "", st.getNrOfMyoFibroblastsInPreFibrosisGran());
  // Each entry pairs a Stats getter with its column names; tcellGroups calls the getters on st, so
  // the table itself holds no values.
  const TcellGroup recruitedOutside[] = {
      {&Stats::getNrRecruitedExtraGranArray, "", "RecruitedExtraGran"},
      {&Stats::getNrRecruitedCognateExtraGranArray, "", "RecruitedCognateExtraGran"},
      {&Stats::getNrRecruitedNonCognateExtraGranArray, "", "RecruitedNonCognateExtraGran"}};
  tcellGroups(s, st, recruitedOutside);
  s.real("nrTcellsInteractMac", "", st.getNrTcellsInteractWithMacs());
  s.real("nrTcellsInteractMacExposed", "", st.getNrTcellsInteractWithExposedMacs());
}
}  // namespace csvdetail
