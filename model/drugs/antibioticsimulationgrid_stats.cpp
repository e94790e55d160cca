// A drug record's statistics: the per-step reset and the statistics file's
// per-drug columns.
#include "model/drugs/antibioticsimulationgrid.h"

namespace
{
// Clears a drug record's per-step sums and turns them, with its concentrations, areas and peaks,
// into one row of the statistics file. The row carries no keys: entry i of getStatValues belongs
// under entry i of antibioticStatHeaders, so a column added, dropped or moved must change in both,
// and later indices shift with it. The caller supplies the counts the sums are divided by. Reading
// must come before the next reset, which zeroes the sums. The ratio helper gives 0 for a zero
// divisor, so an empty category yields 0 rather than NaN or infinity.
double ratio(double value, double divisor)
{
  return divisor == 0.0 ? 0.0 : value / divisor;
}
}  // namespace

// clang-format off
const std::array<const char*, AntibioticSimulationGrid::STAT_COLUMN_COUNT>
    AntibioticSimulationGrid::antibioticStatHeaders = {
        "_Blood",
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
        "_AtRiskComps",
        // The resistance and efflux counters, which the legacy edition lacks.
        YB_ROW_IN(SIM,
          "_ResistantTotExtMtb",
          "_ResistantTotNonRepExtMtb",
          "_ResistantTotIntMtb",
          "_ResistantTotMtb",
          "_MdrTotExtMtb",
          "_MdrTotNonRepExtMtb",
          "_MdrTotIntMtb",
          "_MdrTotMtb",
          "_compensatedResistantTotExtMtb",
          "_compensatedResistantTotNonRepExtMtb",
          "_compensatedResistantTotIntMtb",
          "_compensatedResistantTotMtb",
          "_mdrCompensatedResistantTotExtMtb",
          "_mdrCompensatedResistantTotNonRepExtMtb",
          "_mdrCompensatedResistantTotIntMtb",
          "_mdrCompensatedResistantTotMtb",
          "_mdrDoubleCompensatedResistantTotExtMtb",
          "_mdrDoubleCompensatedResistantTotNonRepExtMtb",
          "_mdrDoubleCompensatedResistantTotIntMtb",
          "_mdrDoubleCompensatedResistantTotMtb",
          "_CumResistantTotExtMtb",
          "_CumResistantTotNonRepExtMtb",
          "_CumResistantTotIntMtb",
          "_CumResistantTotMtb",
          "_CumMdrTotExtMtb",
          "_CumMdrTotNonRepExtMtb",
          "_CumMdrTotIntMtb",
          "_CumMdrTotMtb",
          "_CumCompensatedResistantTotExtMtb",
          "_CumCompensatedResistantTotNonRepExtMtb",
          "_CumCompensatedResistantTotIntMtb",
          "_CumCompensatedResistantTotMtb",
          "_CumMdrCompensatedResistantTotExtMtb",
          "_CumMdrCompensatedResistantTotNonRepExtMtb",
          "_CumMdrCompensatedResistantTotIntMtb",
          "_CumMdrCompensatedResistantTotMtb",
          "_CumMdrDoubleCompensatedResistantTotExtMtb",
          "_CumMdrDoubleCompensatedResistantTotNonRepExtMtb",
          "_CumMdrDoubleCompensatedResistantTotIntMtb",
          "_CumMdrDoubleCompensatedResistantTotMtb",
          "_effluxInducedExtMtb",
          "_effluxInducedNonRepExtMtb",
          "_effluxInducedIntMtb",
          "_effluxInducedTotMtb",
          "_doubleEffluxInducedExtMtb",
          "_doubleEffluxInducedNonRepExtMtb",
          "_doubleEffluxInducedIntMtb",
          "_doubleEffluxInducedTotMtb")
};
// clang-format on

void AntibioticSimulationGrid::resetStepStats()
{
  // The list holds addresses, so the loop clears the members themselves and not copies. A new
  // per-step sum has to be added here, or it carries over into the next step. The concentration
  // areas and peaks are not in this list.
  for (double* v : {&_totalWholeGrid, &_totalGran, &_totalNorm, &_totalCaseum, &_avgConcInfInt, &_avgConcExtMtb,
                    &_avgConcNonMtb, &_compOverMIC, &_extMtbOverMIC, &_macsOverMIC, &_intMtbOverMIC,
                    &_intMtbHighRiskOfResistance, &_extMtbHighRiskOfResistance, &_nonrepMtbHighRiskOfResistance,
                    &_macsHighRiskOfResistance, &_compHighRiskOfResistance})
    *v = 0.0;
  resetStepCounters();
  // The minimum and maximum columns read this object, so they cover only what was recorded since
  // the last reset.
  _drugDistStat.reset();
}

void AntibioticSimulationGrid::getStatValues(const StatDivisors& d, std::array<double, STAT_COLUMN_COUNT>& v) const
{
  // Each side is converted before multiplying, so the product is formed in double. On a 100 by 100
  // grid, 2500 compartments over MIC give 2500 / 10000 = 0.25 in entry 22.
  const double compartments = static_cast<double>(_dim.x) * static_cast<double>(_dim.y);
  const double repExtMtb = d.totExtMtb - d.totNonRepExtMtb;
  v[0] = _bloodConcentration * _MW;
  // Any divisor below 1 gives 0 here, not just an exact 0 as in ratio.
  v[1] = d.normalCompartments < 1.0 ? 0.0 : _totalNorm / d.normalCompartments;
  v[2] = ratio(_totalGran, d.granulomaCompartments);
  v[3] = ratio(_totalCaseum, d.nrCaseated);
  v[4] = ratio(_totalWholeGrid, compartments);
  v[5] = lymphNodeConcentration();
  v[6] = _perCompConcentration;
  v[7] = _intMacConcentration;
  // The order follows the headers from "_AUC_Blood" to "_Cmax_WholeGrid": seven areas, then five
  // peaks, landing in entries 8 to 19.
  const double areas[] = {_drugConcentrationAreaBlood,
                          _drugConcentrationAreaNorm,
                          _drugConcentrationAreaGran,
                          _drugConcentrationAreaCaseum,
                          _drugConcentrationArea,
                          _drugConcentrationAreaZere,
                          _drugConcentrationAreaPeriph,
                          _cmaxBlood,
                          _cmaxNorm,
                          _cmaxGran,
                          _cmaxCaseum,
                          _cmax};
  for (int i = 0; i < 12; ++i)
    v[8 + i] = areas[i];
  v[20] = _drugDistStat.getMin();
  v[21] = _drugDistStat.getMax();
  v[22] = ratio(_compOverMIC, compartments);
  v[23] = ratio(_extMtbOverMIC, d.totExtMtb);
  v[24] = ratio(_macsOverMIC, d.nrOfMacs);
  v[25] = ratio(_intMtbOverMIC, d.totIntMtb);
  // The three averages are passed on as stored, without a division here; the counts only decide
  // whether a group exists. With 20 extracellular bacteria, all non-replicating, repExtMtb is 0
  // and entry 27 is 0, while entry 28 keeps its average.
  v[26] = d.totIntMtb == 0.0 ? 0.0 : _avgConcInfInt;
  v[27] = repExtMtb == 0.0 ? 0.0 : _avgConcExtMtb;
  v[28] = d.totNonRepExtMtb == 0.0 ? 0.0 : _avgConcNonMtb;
  v[29] = _intMtbHighRiskOfResistance;
  v[30] = _extMtbHighRiskOfResistance;
  v[31] = _nonrepMtbHighRiskOfResistance;
  v[32] = _macsHighRiskOfResistance;
  v[33] = _compHighRiskOfResistance;
  // Entries 0 to 33 are set by now; where the resistance and efflux columns exist, they start at
  // 34.
  putCounterValues(v);
}
