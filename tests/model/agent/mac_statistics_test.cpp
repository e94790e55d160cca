/*
 * Feeds one macrophage at a time to updateStatistics and reads the tallies it leaves. The call
 * adds to the Stats object without clearing it, so a second call in a test counts on top of the
 * first. Infection totals depend on the state, while signalling flags, deactivation and mTNF are
 * tallied for dead cells too. The drug results are read from the drug's own grid, not from Stats.
 */
#include "model/agent/mac.h"

#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/agent/macstatisticstestsupport.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using mactest::FakeGroup;
using mactest::MacProbe;

TEST_F(MacStatisticsTest, RestingMacrophageWithoutFlags)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(1, 1));
  m->updateStatistics(stats());
  EXPECT_EQ(stats().getNrOfAgents(0), 1);
  EXPECT_EQ(stats().getNrOfMacs(Mac::MAC_RESTING), 1);
#if !YB_LEGACY
  EXPECT_EQ(stats().getMacIntMtbByState(Mac::MAC_RESTING).count(), 1u);
#endif
  EXPECT_EQ(stats().getMacStat1Stat3All().count(), 1u);
  EXPECT_EQ(stats().getMacStat1Stat3NotResting().count(), 1u) << "counters 0, not all 1";
  EXPECT_EQ(stats().getMacM1Phenotype() + stats().getMacM2Phenotype(), 0) << "q = 1 is neither";
  EXPECT_EQ(stats().getIntMtbFreq()[0], 0u) << "only infected cells enter the histogram";
  EXPECT_EQ(stats().getMacNFkB(Mac::MAC_RESTING), 0);

  // This second tally adds to the first: the statistic over all cells goes from 1 to 2, while the
  // one for cells not at rest stays at 1.
  m->stat1Counter = m->stat3Counter = m->nfkbCounter = 1;
  m->updateStatistics(stats());
  EXPECT_EQ(stats().getMacStat1Stat3All().count(), 2u);
  EXPECT_EQ(stats().getMacStat1Stat3NotResting().count(), 1u) << "all three counters at 1: at rest";
}

TEST_F(MacStatisticsTest, DeadMacrophageKeepsItsFlagsNotItsBacteria)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(1, 1), Mac::MAC_INFECTED, 4.0);
  FakeGroup* g = new FakeGroup(4.0);
  g->reserve = 2.0;
  m->setGroup(g);
  m->state = Mac::MAC_DEAD;
  m->NFkB = true;
  m->deactivationTime = 3;
  m->stat3Genes = 4.0;
  m->mTNF = 1.5;
  m->updateStatistics(stats());
  EXPECT_EQ(stats().getTotIntMtb(), 0.0);
  EXPECT_EQ(stats().getTotIntRes(), 0.0);
  EXPECT_EQ(g->callList(), "") << "no resistance or efflux counts";
  EXPECT_EQ(stats().getMacNFkB(Mac::MAC_DEAD), 1);
  EXPECT_EQ(stats().getMacDeact(Mac::MAC_DEAD), 1);
  EXPECT_EQ(stats().getTotmTNF(), 1.5);
  EXPECT_EQ(stats().getMacM2Phenotype(), 1);

  // The same cell and group, with only the state changed, now yield the 4 bacteria and the 2 in
  // reserve, so it was being dead that kept them out.
  m->state = Mac::MAC_INFECTED;
  m->updateStatistics(stats());
  EXPECT_EQ(stats().getTotIntMtb(), 4.0);
  EXPECT_EQ(stats().getTotIntRes(), 2.0);
  // The simulator's resistance and efflux counts; the legacy edition has none.
  EXPECT_EQ(g->callList(), LEGACY_EDITION ? "" : "updateResistantCounts updateEffluxCounts");
}

TEST_F(MacStatisticsTest, HistogramOverflow)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(1, 1), Mac::MAC_INFECTED, 1.0);
  // The bins end at index 9, so 12.7 gives a warning and is counted in the last bin instead of
  // being dropped.
  m->setGroup(new FakeGroup(12.7));
  testing::internal::CaptureStderr();
  m->updateStatistics(stats());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Mac::updateMonocyteStatistics: id: " + std::to_string(m->getID()) +
                     ", state: Infected\nThe number of intMtb, 12.7, is greater than the number of histogram bins for "
                     "the intMtb stat, 9.\n");
  EXPECT_EQ(stats().getIntMtbFreq()[9], 1u);

  m->setGroup(new FakeGroup(1e12));  // compared as a double, never cast
  testing::internal::CaptureStderr();
  m->updateStatistics(stats());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(stats().getIntMtbFreq()[9], 2u);

  // With no bins the highest index is 0 - 1 = -1, which the warning reports; writing to the last
  // bin would then be out of range.
  stats().getIntMtbFreq().clear();
  testing::internal::CaptureStderr();
  m->updateStatistics(stats());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("histogram bins for the intMtb stat, -1."), std::string::npos);
  EXPECT_TRUE(stats().getIntMtbFreq().empty()) << "without bins nothing is tallied";
}

TEST_F(MacStatisticsTest, DrugOverTheMIC)
{
  AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(5, 5));
  grid().getAntibioticSimulationGridList().push_back(drug);
  sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  drug->setMic(1.0);
  // Made after the drug grid is listed, since the test needs entry 0 of the cell's concentration
  // list.
  std::unique_ptr<MacProbe> m = mac(Pos2D(1, 1), Mac::MAC_INFECTED, 5.0);
  m->getAbxConcentrationList()[0]->setConcentration(1.0);
  m->updateStatistics(stats());
  EXPECT_EQ(drug->getMacsOverMIC(), 0.0) << "at the MIC is not over it";
  m->getAbxConcentrationList()[0]->setConcentration(1.5);
  m->updateStatistics(stats());
  // Neither total was touched by the call at 1.0, so 1 cell and its 5 bacteria come from the call
  // at 1.5 alone.
  EXPECT_EQ(drug->getMacsOverMIC(), 1.0);
  EXPECT_EQ(drug->getIntMtbOverMIC(), 5.0);
}
