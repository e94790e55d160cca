#ifndef YB_APP_CSVCOLUMNS_H
#define YB_APP_CSVCOLUMNS_H

// The columns of the statistics CSV file, in file order, as one walk that a
// sink receives as (name, suffix, value) calls: the header sink writes the
// names, the row sink the values. Blocks: A cell counts, B fibroblasts (TGF-beta
// receptor ODE mode only), C bacteria, D 82 columns per drug, E molecules,
// F three per granuloma extent, G recruitment, killing and the rest.

#include "model/agent/tgfbrdynamicsmethod.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/areacelldensityextent.h"
#include "model/stats/granulomaextent.h"
#include "model/stats/stats.h"

#include <array>
#include <cmath>
#include <string_view>

inline bool csvTgfbOde(const YbSimulation& sim)
{
  return sim.getTgfbrDynamics() == TGFB_ODE;
}

inline int csvGridSize(const YbSimulation& sim)
{
  const Pos2D& dim = sim.getCurrentGrid().getRange();
  return dim.x * dim.y;
}

inline int csvGranulomaSize(const YbSimulation& sim)
{
  return sim.getStats().getAreaCellDensityExtent()->getCompartmentCount();
}

inline int csvNonGranSize(const YbSimulation& sim)
{
  return csvGridSize(sim) - csvGranulomaSize(sim);
}

namespace csvdetail
{
constexpr const char* MAC_SUFFIX[8] = {"Mr", "Mi", "Mci", "Ma", "M0", "M1", "M2", "M1M2"};
constexpr const char* TGAM_STATE[6] = {" a", " dr", " ad", " reg", " ex", " d"};
constexpr const char* TCYT_STATE[4] = {" a", " reg", " ex", " d"};
constexpr const char* TREG_STATE[2] = {" a", " d"};

template <class T>
long long sum(const T* a, int n, int from = 0)
{
  long long s = 0;
  for (int i = from; i < n; ++i)
    s += a[i];
  return s;
}

// A total column named by the prefix, then one column per entry.
template <class Sink, class T>
void stateGroup(Sink& s, std::string_view prefix, const T* a, const char* const* suffix, int n)
{
  s.integer(prefix, "", sum(a, n));
  for (int i = 0; i < n; ++i)
    s.integer(prefix, suffix[i], a[i]);
}

// Entries 2, 3 and 4 (Tgam, Tcyt, Treg) with a total first when asked.
template <class Sink>
void tcellEntries(Sink& s, const int* a, std::string_view total, std::string_view what)
{
  if (!total.empty())
    s.integer(total, what, static_cast<long long>(a[2]) + a[3] + a[4]);
  s.integer("Tgam", what, a[2]);
  s.integer("Tcyt", what, a[3]);
  s.integer("Treg", what, a[4]);
}

// One statistic indexed by agent type, shown as its T-cell entries.
struct TcellGroup
{
  const int* (Stats::*entries)() const;
  const char* total;  // the name of a total column first, or empty
  const char* what;   // the suffix of every column
};

template <class Sink, std::size_t N>
void tcellGroups(Sink& s, const Stats& st, const TcellGroup (&groups)[N])
{
  for (const TcellGroup& g : groups)
    tcellEntries(s, (st.*g.entries)(), g.total, g.what);
}

template <class Sink, class Acc>
void minMaxMean(Sink& s, std::string_view where, const Acc& acc)
{
  const bool any = acc.count() > 0;
  s.real("O2_min_", where, any ? acc.min() : 0.0);
  s.real("O2_max_", where, any ? acc.max() : 0.0);
  s.real("O2_mean_", where, any ? acc.mean() : 0.0);
}

template <class Sink, class Acc>
void stat1Stat3(Sink& s, std::string_view prefix, const Acc& acc)
{
  if (acc.count() == 0)
  {
    for (const char* what :
         {"Stat1/Stat3 Count", "Stat1/Stat3 Max", "Stat1/Stat3 Min", "Stat1/Stat3 Mean", "Stat1/Stat3 StdDev"})
      s.integer(prefix, what, 0);
    return;
  }
  s.integer(prefix, "Stat1/Stat3 Count", static_cast<long long>(acc.count()));
  s.real(prefix, "Stat1/Stat3 Max", acc.max());
  s.real(prefix, "Stat1/Stat3 Min", acc.min());
  s.real(prefix, "Stat1/Stat3 Mean", acc.mean());
  s.real(prefix, "Stat1/Stat3 StdDev", std::sqrt(acc.variance()));
}

template <class Sink>
void blockA(Sink& s, const Stats& st, int time)
{
  s.integer("time", "", time);
  s.integer("Mac", "", sum(st.getNrOfMacsArray(), 9));
  const char* macs[9] = {"Mr", "Mi", "Mci", "Ma", "M0", "M1", "M2", "M1M2", "Md"};
  for (int i = 0; i < 9; ++i)
    s.integer(macs[i], "", st.getNrOfMacs(i));
  s.integer("DCells", "", sum(st.getNrOfDCellsArray(), 9));
  for (int i = 0; i < 9; ++i)
    s.integer("DCell", macs[i], st.getNrOfDCells(i));
  stateGroup(s, "Tgam", st.getNrOfTgamsArray(), TGAM_STATE, 6);
  s.integer("TgamIFN", "", st.getIFNProducingTgam());
  s.integer("TgamTNF", "", st.getTNFProducingTgam());
  stateGroup(s, "Tcyt", st.getNrOfTcytsArray(), TCYT_STATE, 4);
  s.integer("TcytTNF", "", st.getTNFProducingTcyt());
  stateGroup(s, "Treg", st.getNrOfTregsArray(), TREG_STATE, 2);
  stateGroup(s, "TgamCognate", st.getNrOfTgamsCognateArray(), TGAM_STATE, 6);
  stateGroup(s, "TcytCognate", st.getNrOfTcytsCognateArray(), TCYT_STATE, 4);
  stateGroup(s, "TregCognate", st.getNrOfTregsCognateArray(), TREG_STATE, 2);
  stateGroup(s, "TgamCognateStimulated", st.getNrOfTgamsCognateStimulatedArray(), TGAM_STATE, 6);
  stateGroup(s, "TcytCognateStimulated", st.getNrOfTcytsCognateStimulatedArray(), TCYT_STATE, 4);
  stateGroup(s, "TregCognateStimulated", st.getNrOfTregsCognateStimulatedArray(), TREG_STATE, 2);
  stateGroup(s, "TgamNonCognate", st.getNrOfTgamsNonCognateArray(), TGAM_STATE, 6);
  stateGroup(s, "TcytNonCognate", st.getNrOfTcytsNonCognateArray(), TCYT_STATE, 4);
  stateGroup(s, "TregNonCognate", st.getNrOfTregsNonCognateArray(), TREG_STATE, 2);
  stateGroup(s, "TgamNonCognateStimulated", st.getNrOfTgamsNonCognateStimulatedArray(), TGAM_STATE, 6);
  stateGroup(s, "TcytNonCognateStimulated", st.getNrOfTcytsNonCognateStimulatedArray(), TCYT_STATE, 4);
  stateGroup(s, "TregNonCognateStimulated", st.getNrOfTregsNonCognateStimulatedArray(), TREG_STATE, 2);
}

template <class Sink>
void blockB(Sink& s, const Stats& st)
{
  const char* states[3] = {" a", " m", " d"};
  stateGroup(s, "Fibro", st.getNrOfFibroblastsArray(), states, 3);
}

template <class Sink>
void blockC(Sink& s, const Stats& st)
{
  s.real("Int.Mtb.", "", st.getTotIntMtb());
  s.real("Ext.Mtb.", "", st.getTotExtMtb());
  s.real("repExtMtb", "", st.getTotExtMtb() - st.getTotNonRepExtMtb());
  s.real("NonReplExt.Mtb.", "", st.getTotNonRepExtMtb());
  s.real("TotMtb.", "", st.getTotIntMtb() + st.getTotExtMtb());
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
  minMaxMean(s, "WholeGrid", st.getO2WholeGrid());
  minMaxMean(s, "NormalTissue", st.getO2NormalTissue());
  minMaxMean(s, "Granuloma", st.getO2Granuloma());
  s.real("Total Glucose", "", st.getTotGlc());
  s.real("Total TAG", "", st.getTotTag());
  s.integer("ExtDelivery", "", st.getNrOfDelivery(0));
  s.integer("IntDelivery", "", st.getNrOfDelivery(1));
  for (int i = 0; i < 4; ++i)
    s.integer(MAC_SUFFIX[i], "IntDelivery", st.getMacIntDelivery(i));
}

template <class Sink>
void blockD(Sink& s, const AntibioticSimulationGrid& drug, const AntibioticSimulationGrid::StatDivisors& d,
            std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT>& values)
{
  const std::string& name = drug.getName();
  drug.getStatValues(d, values);
  for (int k = 0; k < AntibioticSimulationGrid::STAT_COLUMN_COUNT; ++k)
  {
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
  s.real("TGFBActive", "", st.getTotTGFBActive());
  s.real("TGFBInactive", "", st.getTotTGFBInactive());
  s.real("Collagen", "", st.getCollagen());
  s.integer("AreaTNF", "", st.getAreaTNF());
}

template <class Sink>
void blockF(Sink& s, const Stats& st)
{
  for (const GranulomaExtent* extent : st.getGranulomaExtent())
  {
    const int n = extent->getCompartmentCount();
    // pi to ten figures, as the statistics panel computes it too.
    const double r = std::sqrt(n / 3.141592653);
    s.integer(extent->getName(), "LesionCompartmentCount", n);
    s.real(extent->getName(), "LesionDiameter", 2 * r * 20 * 0.001);
    s.real(extent->getName(), "LesionScalingTo3DFactor", std::max(1.0, r * 4.0 / 3.0));
  }
}

template <class Sink>
void blockGRecruitment(Sink& s, const Stats& st)
{
  s.real("APC", "", st.getAPC());
  const double ode[30] = {st.getLnN4C(),   st.getLnP4C(),  st.getLnE4C(),   st.getLnCM4C(),  st.getLnEM4C(),
                          st.getBlN4C(),   st.getBlE4C(),  st.getBlCM4C(),  st.getBlEM4C(),  st.getLnN8C(),
                          st.getLnP8C(),   st.getLnE8C(),  st.getLnCM8C(),  st.getLnEM8C(),  st.getBlN8C(),
                          st.getBlE8C(),   st.getBlCM8C(), st.getBlEM8C(),  st.getLnN4NC(),  st.getLnCM4NC(),
                          st.getBlN4NC(),  st.getBlE4NC(), st.getBlCM4NC(), st.getBlEM4NC(), st.getLnN8NC(),
                          st.getLnCM8NC(), st.getBlN8NC(), st.getBlE8NC(),  st.getBlCM8NC(), st.getBlEM8NC()};
  const char* odeNames[30] = {"LnN4C",  "LnP4C",   "LnE4C",  "LnCM4C",  "LnEM4C",  "BlN4C",  "BlE4C",   "BlCM4C",
                              "BlEM4C", "LnN8C",   "LnP8C",  "LnE8C",   "LnCM8C",  "LnEM8C", "BlN8C",   "BlE8C",
                              "BlCM8C", "BlEM8C",  "LnN4NC", "LnCM4NC", "BlN4NC",  "BlE4NC", "BlCM4NC", "BlEM4NC",
                              "LnN8NC", "LnCM8NC", "BlN8NC", "BlE8NC",  "BlCM8NC", "BlEM8NC"};
  for (int i = 0; i < 30; ++i)
    s.real(odeNames[i], "", ode[i]);
  const TcellGroup recruited[] = {{&Stats::getNrRecruitedArray, "", "Recruited"},
                                  {&Stats::getNrRecruitedCognateArray, "", "RecruitedCognate"},
                                  {&Stats::getNrRecruitedNonCognateArray, "", "RecruitedNonCognate"}};
  tcellGroups(s, st, recruited);
  const char* kinds[4] = {"Mac", "Tgam", "Tcyt", "Treg"};
  const char* active[4] = {"MacActivatedFree", "TgamActivatedFree", "TcytActivatedFree", "TregActivatedFree"};
  const char* crowded[4] = {"MacCrowded", "TgamCrowded", "TcytCrowded", "TregCrowded"};
  const int idx[4] = {0, 2, 3, 4};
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
  s.integer("DCellStimulated", "", st.getDCellStimulated());
  s.integer("DCellExitedZere", "", st.getDCellExitedZere());
  s.integer("DCellExitedLymphatics", "", st.getDCellExitedLymphatics());
  s.integer("TotalDCellStimulated", "", st.getTotalDCellStimulated());
  s.integer("TotalDCellExitedZere", "", st.getTotalDCellExitedZere());
  s.integer("TotalDCellExitedLymphatics", "", st.getTotalDCellExitedLymphatics());
  for (int i = 0; i < 8; ++i)
    s.integer(MAC_SUFFIX[i], "Deact", st.getMacDeactivation(i));
  const char* tgam[5] = {"TgamActDeact", "TgamDRDeact", "TgamADDeact", "TgamIRDeact", "TgamEXDeact"};
  for (int i = 0; i < 5; ++i)
    s.integer(tgam[i], "", st.getTgamDeactivation(i));
  const char* tcyt[3] = {"TcytActDeact", "TcytDRDeact", "TcytEXDeact"};
  for (int i = 0; i < 3; ++i)
    s.integer(tcyt[i], "", st.getTcytDeactivation(i));
  s.integer("MacExposedMtb", "", st.getMacExposedToMtb());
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

template <class Sink>
void blockGTotals(Sink& s, const Stats& st)
{
  for (int i = 0; i < 8; ++i)
    s.integer("Total", MAC_SUFFIX[i], st.getTotalMac(i));
  for (int i = 0; i < 8; ++i)
    s.integer("TotalDCell", MAC_SUFFIX[i], st.getTotalDCell(i));
  for (int i = 0; i < 5; ++i)
    s.integer("TotalTgam", TGAM_STATE[i], st.getTotalTgam(i));
  for (int i = 0; i < 3; ++i)
    s.integer("TotalTcyt", TCYT_STATE[i], st.getTotalTcyt(i));
  s.integer("TotalTreg a", "", st.getTotalTreg(0));
  s.real("AvgTimeIntMtb", "", st.getAvgIntMtbTime());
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

template <class Sink>
void blockGGranuloma(Sink& s, const Stats& st)
{
  s.integer("MacsInGran", "", st.getNrOfMacsInGran());
  s.integer("DCellsInGran", "", st.getNrOfDCellsInGran());
  s.integer("TcellsInGran", "", st.getNrOfTcellsInGran());
  s.integer("FibroblastsInGran", "", st.getNrOfFibroblastsInGran());
  s.integer("MyofibroblastsInGran", "", st.getNrOfMyoFibroblastsInGran());
  s.integer("MacsInPreFibrosisGran", "", st.getNrOfMacsInPreFibrosisGran());
  s.integer("FibroblastsInPreFibrosisGran", "", st.getNrOfFibroblastsInPreFibrosisGran());
  s.integer("MyofibroblastsInPreFibrosisGran", "", st.getNrOfMyoFibroblastsInPreFibrosisGran());
  const TcellGroup recruitedOutside[] = {
      {&Stats::getNrRecruitedExtraGranArray, "", "RecruitedExtraGran"},
      {&Stats::getNrRecruitedCognateExtraGranArray, "", "RecruitedCognateExtraGran"},
      {&Stats::getNrRecruitedNonCognateExtraGranArray, "", "RecruitedNonCognateExtraGran"}};
  tcellGroups(s, st, recruitedOutside);
  s.real("nrTcellsInteractMac", "", st.getNrTcellsInteractWithMacs());
  s.real("nrTcellsInteractMacExposed", "", st.getNrTcellsInteractWithExposedMacs());
}
}  // namespace csvdetail

// Every column of the file in order; sink.integer / sink.real receive the
// name (in two parts: name and suffix) and the value of each.
template <class Sink>
void walkCsvColumns(Sink& s, const YbSimulation& sim)
{
  using namespace csvdetail;
  const Stats& st = sim.getStats();
  blockA(s, st, sim.getTime());
  if (csvTgfbOde(sim))
    blockB(s, st);
  blockC(s, st);
  const AntibioticSimulationGrid::StatDivisors d{static_cast<double>(csvNonGranSize(sim)),
                                                 static_cast<double>(csvGranulomaSize(sim)),
                                                 static_cast<double>(st.getNrCaseated()),
                                                 st.getTotExtMtb(),
                                                 st.getTotNonRepExtMtb(),
                                                 st.getTotIntMtb(),
                                                 static_cast<double>(sum(st.getNrOfMacsArray(), 9))};
  std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT> values;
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
