// The statistics gathered from the grid at the end of a step (and of the
// initialisation): one row-major walk over the compartments (each edition's
// own, in simulator/engine/ and legacy/engine/), then the drug concentration
// histories and the derived ratios.

#include "model/engine/ybsimulation.h"

#include "model/agent/mac.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/gridstatsrules.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>

namespace
{
// What one agent adds to the PET-hot score of its compartment.
int petHotScore(const Agent& agent)
{
  switch (agent.getAgentType())
  {
    case AgentType::Tgam:
    case AgentType::Tcyt: return gridstatsrules::TCELL_PET_HOT_SCORE;
    case AgentType::Mac:
    {
      static const int byState[9] = {1, 4, 9, 6, 3, 4, 5, 4, 0};
      const int s = agent.getState();
      return s >= 0 && s < 9 ? byState[s] : 0;
    }
    default: return 0;
  }
}

// TNF as a whole number in [0, 30], clamped before the conversion (NaN 0).
int petHotTnf(double tnf)
{
  if (!(tnf > 0.0))
    return 0;
  return tnf >= 30.0 ? 30 : static_cast<int>(tnf);
}

double maxOf(const std::vector<double>& v)
{
  return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Σ v / 6: each entry of a ring history weighs one sixth of an hour.
double areaOf(const std::vector<double>& v)
{
  double s = 0.0;
  for (double x : v)
    s += x / 6.0;
  return s;
}
}  // namespace

bool YbSimulation::drugsActive() const
{
  const bool anyDrug = !getCurrentGrid().getAntibioticSimulationGridList().empty();
  return (anyDrug && _time >= _PARAM(Drugs_dosageStartTime)) ||
         (_switches.ddtsDynamics && _time >= _PARAM(DDTS_dosageStartTime));
}

void YbSimulation::gridStatsExtMtb(const YbGrid& grid, const Pos2D& p, const MtbGroup& ext, double nExt, bool caseated)
{
  if (caseated)
  {
    _stats.incNrCaseated();
    _stats.incTotNonRepExtMtb(nExt);
  }
  _stats.incTotExtMtb(nExt);
  _stats.incTotExtRes(ext.getResCount());
  const Nutrients& nutrients = grid.getNutrients(p);
  _stats.incTotO2(nutrients._O2);
  _stats.incTotGlc(nutrients._glucose);
  _stats.incTotTag(nutrients._tag);
}

void YbSimulation::gridStatsMolecules(const YbGrid& grid, const Pos2D& p)
{
  _stats.incTotTNF(grid.getTNF(p));
  _stats.incTotIL10(grid.getIl10(p));
  _stats.incTotCCL2(grid.getCCL2(p));
  _stats.incTotCCL5(grid.getCCL5(p));
  _stats.incTotCXCL9(grid.getCXCL9(p));
  _stats.incTotMacAttractant(grid.getMacAttractant(p));
  gridstatsrules::addOwnMolecules(_stats, grid, p);
}

void YbSimulation::gridStatsPetHotAndArea(const YbGrid& grid, const Pos2D& p)
{
  const double tnf = grid.getTNF(p);
  int score = petHotTnf(tnf);
  for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
    if (const Agent* a = grid.getAgent(p, static_cast<int>(k)))
      score += petHotScore(*a);
  if (score > 1)
  {
    _stats.incTotPethot(score);
    _stats.incNrPethotCompartments(1.0);
  }
  if (tnf >= _areaThresholdTNF)
    _stats.incAreaTNF();
}

void YbSimulation::gridStatsOxygenAndAntiTnf(const YbGrid& grid, const Pos2D& p, bool inGranuloma, bool etanercept,
                                             bool infliximab)
{
  if (_switches.useFba)
  {
    const double o2 = grid.getO2(p);
    _stats.getO2WholeGrid()(o2);
    if (inGranuloma)
      _stats.getO2Granuloma()(o2);
    else
      _stats.getO2NormalTissue()(o2);
  }
  if (etanercept)
  {
    _stats.incFreeEtan(grid.getEtanercept(p));
    _stats.incEtansTNF(grid.getEtanTNF(p));
  }
  if (infliximab)
  {
    _stats.incFreeIfx(grid.getInfliximab(p));
    _stats.incIfx1sTNF(grid.getIfx1TNF(p));
    _stats.incIfx2sTNF(grid.getIfx2TNF(p));
    _stats.incIfx3sTNF(grid.getIfx3TNF(p));
  }
}

void YbSimulation::gridStatsDrugExposure(const YbGrid& grid, const Pos2D& p, bool inGranuloma, bool caseated,
                                         double nExt, const ExposurePass& exposure)
{
  const double interval = _PARAM(Drugs_drugConcentrationStatInterval);
  for (AntibioticSimulationGrid* drug : grid.getAntibioticSimulationGridList())
  {
    const std::size_t i = static_cast<std::size_t>(p.x) * drug->getDim().y + static_cast<std::size_t>(p.y);
    std::vector<double>& aucIntra = drug->getAucIntraGrid();
    std::vector<double>& aucExtra = drug->getAucExtraGrid();
    std::vector<double>& aucTotal = drug->getAucTotalGrid();
    std::vector<double>& cmaxIntra = drug->getCmaxIntraGrid();
    std::vector<double>& cmaxExtra = drug->getCmaxExtraGrid();
    std::vector<double>& cmaxTotal = drug->getCmaxTotalGrid();
    if (exposure.resetExposure)
      aucIntra[i] = aucExtra[i] = aucTotal[i] = cmaxIntra[i] = cmaxExtra[i] = cmaxTotal[i] = 0.0;

    const double c = drug->getTotalGrid()[i];
    const double s = drug->getCurrentGrid()->getFreeConcentration(p);
    const double intra = drug->getIntracellularGrid()[i];
    drug->incTotalWholeGrid(c);
    if (inGranuloma)
      drug->incTotalGran(c);
    else
      drug->incTotalNorm(c);
    if (caseated)
      drug->incTotalCaseum(c);
    drug->getDrugDistStat().add(c);
    if (drug->getMic() <= s)
    {
      drug->incCompOverMIC(1.0);
      drug->incExtMtbOverMIC(nExt);
    }
    aucIntra[i] += intra / 6.0;
    aucExtra[i] += s / 6.0;
    aucTotal[i] += c / 6.0;
    cmaxIntra[i] = std::max(cmaxIntra[i], intra);
    cmaxExtra[i] = std::max(cmaxExtra[i], s);
    cmaxTotal[i] = std::max(cmaxTotal[i], c);
    if (exposure.evaluateRisk)
      gridStatsResistanceRisk(grid, p, *drug, i, caseated, nExt, interval);
  }
}

void YbSimulation::gridStatsResistanceRisk(const YbGrid& grid, const Pos2D& p, AntibioticSimulationGrid& drug,
                                           std::size_t i, bool caseated, double nExt, double interval)
{
  double lower, upper, intraExposure, extraExposure;
  if (drug.getResistRiskIndicatorFlag() == 0)
  {
    lower = interval * (drug.getAucRiskLB() / 144.0);
    upper = interval * (drug.getAucRiskUB() / 144.0);
    intraExposure = drug.getAucIntraGrid()[i];
    extraExposure = drug.getAucExtraGrid()[i];
  }
  else if (drug.getResistRiskIndicatorFlag() == 1)
  {
    lower = drug.getCmaxRiskLB();
    upper = drug.getCmaxRiskUB();
    intraExposure = drug.getCmaxIntraGrid()[i];
    extraExposure = drug.getCmaxExtraGrid()[i];
  }
  else
    return;  // no other risk indicator is defined
  const auto within = [&](double v) { return lower <= v && v <= upper; };
  if (grid.hasAgentType(AgentType::Mac, p) && within(intraExposure / drug.getC50Intra()))
  {
    for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
    {
      const Agent* a = grid.getAgent(p, static_cast<int>(k));
      if (a && a->getAgentType() == AgentType::Mac)
      {
        drug.incIntMtbHighRiskOfResistance(static_cast<const Mac*>(a)->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE));
        break;
      }
    }
    drug.incMacsHighRiskOfResistance(1.0);
  }
  if (!caseated && within(extraExposure / drug.getC50Extra()))
  {
    drug.incExtMtbHighRiskOfResistance(nExt);
    drug.incCompHighRiskOfResistance(1.0);
  }
  else if (caseated && within(extraExposure / drug.getC50Nonrep()))
  {
    drug.incNonrepMtbHighRiskOfResistance(nExt);
    drug.incCompHighRiskOfResistance(1.0);
  }
}

void YbSimulation::updateDrugConcentrationStats()
{
  const std::vector<AntibioticSimulationGrid*>& drugs = getCurrentGrid().getAntibioticSimulationGridList();
  if (drugs.empty() || (_time < _PARAM(Drugs_dosageStartTime) && _time < _PARAM(DDTS_dosageStartTime)))
    return;
  const Pos2D dim = getCurrentGrid().getRange();
  const double n = static_cast<double>(dim.x) * dim.y;
  const double g = granulomaCompartmentCount();
  const double caseated = _stats.getNrCaseated();
  const int interval = _PARAM(Drugs_drugConcentrationStatInterval);
  const std::size_t k = interval > 0 ? static_cast<std::size_t>(_time % interval) : 0;
  // A zero divisor stores 0, as the areas and peaks below treat it.
  const auto ratio = [](double a, double b) { return b != 0.0 ? a / b : 0.0; };
  const double infected = gridstatsrules::monocyteCount(_stats, Mac::MAC_INFECTED) +
                          gridstatsrules::monocyteCount(_stats, Mac::MAC_CINFECTED);
  for (AntibioticSimulationGrid* d : drugs)
  {
    if (k >= d->getDrugConcentration().size())
      continue;
    d->getDrugConcentration()[k] = ratio(d->getTotalWholeGrid(), n);
    d->getDrugConcentrationNorm()[k] = ratio(d->getTotalNorm(), n - g);
    d->getDrugConcentrationCaseum()[k] = ratio(d->getTotalCaseum(), caseated);
    d->getDrugConcentrationGran()[k] = ratio(d->getTotalGran(), g);
    d->getDrugConcentrationblood()[k] = d->getBloodConcentration();
    d->getDrugConcentrationZere()[k] = d->getZereCompConcentration() / d->getDdts_volDistZere();
    d->getDrugConcentrationPeriph()[k] = d->getPerCompConcentration();

    d->setDrugConcentrationArea(areaOf(d->getDrugConcentration()));
    d->setDrugConcentrationAreaNorm(areaOf(d->getDrugConcentrationNorm()));
    double blood = 0.0;
    for (double x : d->getDrugConcentrationblood())
      blood += x / 6.0 * d->getMW();
    d->setDrugConcentrationAreaBlood(blood);
    d->setDrugConcentrationAreaZere(areaOf(d->getDrugConcentrationZere()));
    d->setDrugConcentrationAreaPeriph(areaOf(d->getDrugConcentrationPeriph()));
    d->setCmax(maxOf(d->getDrugConcentration()));
    d->setCmaxNorm(maxOf(d->getDrugConcentrationNorm()));
    d->setCmaxBlood(d->getMW() * maxOf(d->getDrugConcentrationblood()));
    d->setDrugConcentrationAreaGran(g == 0 ? 0.0 : areaOf(d->getDrugConcentrationGran()));
    d->setCmaxGran(g == 0 ? 0.0 : maxOf(d->getDrugConcentrationGran()));
    d->setDrugConcentrationAreaCaseum(caseated == 0 ? 0.0 : areaOf(d->getDrugConcentrationCaseum()));
    d->setCmaxCaseum(caseated == 0 ? 0.0 : maxOf(d->getDrugConcentrationCaseum()));
    d->setAvgConcInfInt(infected > 0 ? d->getAvgConcInfInt() / infected : 0.0);
  }
}

void YbSimulation::updateOtherStats()
{
  _stats.setTotMtb(_stats.getTotExtMtb() + _stats.getTotIntMtb());
  if (_time == 0)
    _stats.setFixedMtbCEQ(1.0);
  const auto total = [&](int s) { return static_cast<double>(gridstatsrules::monocyteTotal(_stats, s)); };
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  // An int in the legacy record: the whole number of steps.
  using AvgTime = decltype(_stats.getAvgIntMtbTime());
  _stats.setAvgIntMtbTime(static_cast<AvgTime>(ratio(_stats.getTotalIntMtbTime(), total(Mac::MAC_INFECTED))));
  for (int s = 0; s < 4; ++s)
    _stats.setNormMacApopTNF(s, ratio(_stats.getMacApoptosisTNF(s), total(s)));
  for (int s = 0; s < 2; ++s)
    _stats.setNormMacNFkBTNF(s, ratio(_stats.getMacNFkBTNF(s), total(s)));

  const double v = granulomaCompartmentCount() * 8e-12 * 1000.0;
  if (v == 0)
  {
    _stats.setAvgGranTNF(0.0);
    _stats.setAvgGranIL10(0.0);
    _stats.setAvgGranCCL2(0.0);
    _stats.setAvgGranCCL5(0.0);
    _stats.setAvgGranCXCL9(0.0);
    return;
  }
  // Molecules to picograms (molecular weight x 1e12 / 6.02e23) per volume.
  _stats.setAvgGranTNF(_stats.getTotTNF() * 2.8903654485049835e-8 / v);
  _stats.setAvgGranIL10(_stats.getTotIL10() * 3.089700996677741e-8 / v);
  _stats.setAvgGranCCL2(_stats.getTotCCL2() * 2.159468438538206e-8 / v);
  _stats.setAvgGranCCL5(_stats.getTotCCL5() * 1.659468438538206e-8 / v);
  _stats.setAvgGranCXCL9(_stats.getTotCXCL9() * 1.9767441860465116e-8 / v);
}

void YbSimulation::updateIntracellularAndTotalGrids()
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  for (AntibioticSimulationGrid* d : grid.getAntibioticSimulationGridList())
  {
    const AntibioticGrid& g = *d->getCurrentGrid();
    std::vector<double>& intra = d->getIntracellularGrid();
    std::vector<double>& total = d->getTotalGrid();
    Pos2D p;
    for (p.x = 0; p.x < dim.x; ++p.x)
      for (p.y = 0; p.y < dim.y; ++p.y)
      {
        const std::size_t i = g.plainIndex(p);
        intra[i] = 0.0;
        total[i] = gridstatsrules::totalDrugAt(g, p, i);
      }
  }
  for (Mac* mac : _agents.macs)
    mac->updateIntracellularAndTotalGrids();
  gridstatsrules::updateOwnCellDrugGrids(*this);
}
