// The statistics the end of a step takes from the compartments: the PET-hot
// score and the drug exposure windows with their resistance-risk evaluation.

#include "model/agent/mac.h"
#include "model/core/edition.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "tests/model/engine/gridstatstestsupport.h"
#include "tests/support/editionbuild.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(GridStatsTest, PetHotScoreIsTruncatedClampedTnfPlusTheCellsAndCountsFromTwo)
{
  const struct
  {
    const char* what;
    double tnf;
    std::vector<Kind> cells;
    double score;  // what the compartment adds to TotPethot (0: not counted)
  } cases[] = {
    // The legacy edition weighs a T cell twice: Tgam 6.
    {"TNF clamped to 30, chronically infected 9, Tgam 3", 45.7, {CInfectedMac, Tgam}, LEGACY_EDITION ? 45.0 : 42.0},
    {"TNF 1.9 alone scores 1: not counted", 1.9, {}, 0.0},
    {"TNF 2.0 alone scores 2: counted", 2.0, {}, 2.0},
    {"active macrophage 6, TNF truncated", 12.7, {ActiveMac}, 18.0},
    {"negative TNF adds nothing", -0.4, {ActiveMac}, 6.0},
    {"a resting macrophage alone scores 1", 0.0, {RestingMac}, 0.0},
#if !YB_LEGACY
    {"a dendritic cell adds by its state", 0.0, {ActiveDCell}, 6.0},
    {"fibroblasts add nothing", 1.0, {ActiveFibroblast}, 0.0},
#endif
  };
  for (const auto& c : cases)
  {
    sim = editionbuild::simulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 0, 0);
    sim->setAreaThresholdCellDensity(1e9);
    const Pos2D p(2, 3);
    grid().setTNF(p, c.tnf);
    for (Kind k : c.cells)
      add(k, p);
    walk();
    EXPECT_EQ(stats().getTotPethot(), c.score) << c.what;
    EXPECT_EQ(stats().getNrPethotCompartments(), c.score > 0 ? 1.0 : 0.0) << c.what;
  }
}

// The exposure of a compartment sums a sixth of each step's concentration and
// keeps its peak; both restart every interval counted from the start of
// dosing, and nothing is gathered before it.
TEST_F(GridStatsTest, ExposureWindowsRestartEveryIntervalFromTheStartOfDosing)
{
  params().Drugs_dosageStartTime = 100;
  params().Drugs_drugConcentrationStatInterval = 4;
  AntibioticSimulationGrid* drug = addDrug();
  const std::size_t i = plain(Pos2D(1, 2));
  drug->getAucIntraGrid()[i] = 99.0;
  drug->getCmaxIntraGrid()[i] = 99.0;
  const struct
  {
    int time;
    double auc;
    double cmax;
  } steps[] = {
      {99, 99.0, 99.0},                                                           // before dosing: untouched
      {100, 10.0, 60.0},                                                          // restart
      {101, 19.0, 60.0}, {102, 27.0, 60.0}, {103, 34.0, 60.0}, {104, 6.0, 36.0},  // restart: the peak too
      {105, 11.0, 36.0},
  };
  for (const auto& s : steps)
  {
    sim->setTime(s.time);
    drug->getIntracellularGrid()[i] = 6.0 * (110 - s.time);  // 60, 54, 48, ...
    walk();
    EXPECT_DOUBLE_EQ(drug->getAucIntraGrid()[i], s.auc) << "time " << s.time;
    EXPECT_DOUBLE_EQ(drug->getCmaxIntraGrid()[i], s.cmax) << "time " << s.time;
  }
}

// At the last step of an interval a compartment whose exposure over C50 lies
// within the drug's bounds (both ends included) is at risk of resistance: its
// first macrophage by the intracellular exposure, its bacteria outside cells
// by the extracellular one (over C50 of non-replicating bacteria in caseum).
TEST_F(GridStatsTest, ResistanceRiskWithinTheBoundsOfTheDrugsIndicator)
{
  params().Drugs_dosageStartTime = 0;
  params().Drugs_drugConcentrationStatInterval = 144;
  const struct
  {
    const char* what;
    int flag;  // 0: AUC bounds scaled to the interval, 1: peak bounds
    bool caseated;
    double intra, extra;  // exposures of the indicator's grids
    bool macAtRisk, compAtRisk;
  } cases[] = {
      {"AUC at the lower bounds", 0, false, 20.0, 40.0, true, true},
      {"AUC at the upper bounds", 0, false, 40.0, 80.0, true, true},
      {"AUC just outside", 0, false, 19.9, 80.1, false, false},
      {"peak within", 1, false, 3.0, 6.0, true, true},
      {"peak outside", 1, false, 4.1, 3.9, false, false},
      {"caseum: over C50 of non-replicating bacteria", 0, true, 0.0, 160.0, false, true},
      {"caseum: within by C50 outside cells only", 0, true, 0.0, 40.0, false, false},
  };
  for (const auto& c : cases)
  {
    sim = editionbuild::simulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 0, 0);
    sim->setAreaThresholdCellDensity(1e9);
    sim->setTime(143);  // the interval's last step
    AntibioticSimulationGrid* drug = addDrug();
    drug->setResistRiskIndicatorFlag(c.flag);
    drug->setAucRiskLB(10.0);  // x 144 / 144
    drug->setAucRiskUB(20.0);
    drug->setCmaxRiskLB(1.0);
    drug->setCmaxRiskUB(2.0);
    drug->setC50Intra(2.0);
    drug->setC50Extra(4.0);
    drug->setC50Nonrep(8.0);
    drug->setMic(1e30);
    const Pos2D p(1, 2);
    const std::size_t i = plain(p);
    if (c.caseated)
      grid().setIndexedValue(YbGrid::N_KILLINGS, p, 10.0);
    else
      sim->createMac(p, 0, Mac::MAC_INFECTED, 7);
    grid().getExtMtb(p)->inc(MtbStateDef::MTB_ACTIVE, 5.0, grid());
    // The indicator's grids hold the exposure; the other's would be far out.
    std::vector<double>& intra = c.flag == 0 ? drug->getAucIntraGrid() : drug->getCmaxIntraGrid();
    std::vector<double>& extra = c.flag == 0 ? drug->getAucExtraGrid() : drug->getCmaxExtraGrid();
    (c.flag == 0 ? drug->getCmaxIntraGrid() : drug->getAucIntraGrid())[i] = 1000.0;
    (c.flag == 0 ? drug->getCmaxExtraGrid() : drug->getAucExtraGrid())[i] = 1000.0;
    intra[i] = c.intra;
    extra[i] = c.extra;
    walk();
    EXPECT_EQ(drug->getMacsHighRiskOfResistance(), c.macAtRisk ? 1.0 : 0.0) << c.what;
    EXPECT_EQ(drug->getIntMtbHighRiskOfResistance(), c.macAtRisk ? 7.0 : 0.0) << c.what;
    EXPECT_EQ(drug->getCompHighRiskOfResistance(), c.compAtRisk ? 1.0 : 0.0) << c.what;
    EXPECT_EQ(drug->getExtMtbHighRiskOfResistance(), c.compAtRisk && !c.caseated ? 5.0 : 0.0) << c.what;
    EXPECT_EQ(drug->getNonrepMtbHighRiskOfResistance(), c.compAtRisk && c.caseated ? 5.0 : 0.0) << c.what;
  }
}
