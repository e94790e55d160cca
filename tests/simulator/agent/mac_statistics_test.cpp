#include "model/agent/mac.h"

#include "tests/model/agent/macstatisticstestsupport.h"
#include "tests/model/agent/mactestsupport.h"

#include <gtest/gtest.h>

#include <memory>

using mactest::DCellProbe;

TEST_F(MacStatisticsTest, InfectedDendriticCellCountsAsBoth)
{
  std::unique_ptr<DCellProbe> d(
      new DCellProbe(0, Pos2D(1, 1), Mac::MAC_INFECTED, 3.0, true, true, ModelSwitches{}, 0, 0, 0, grid()));
  d->stat1Genes = 3.0;
  d->mTNF = 2.5;
  d->updateStatistics(stats());
  EXPECT_EQ(stats().getNrOfAgents(1), 1);
  EXPECT_EQ(stats().getNrOfAgents(0), 0);
  EXPECT_EQ(stats().getNrOfDCells(Mac::MAC_INFECTED), 1);
  EXPECT_EQ(stats().getNrOfMacs(Mac::MAC_INFECTED), 0);
  EXPECT_EQ(stats().getIntMtbFreq()[3], 1u);
  EXPECT_EQ(stats().getMacNFkB(Mac::MAC_INFECTED), 1);
  EXPECT_EQ(stats().getMacStat1(Mac::MAC_INFECTED), 1);
  EXPECT_EQ(stats().getTotIntMtb(), 3.0);
  EXPECT_EQ(stats().getTotmTNF(), 2.5);
  EXPECT_EQ(stats().getMacM1Phenotype(), 1) << "q = (3 + 1) / 2 > 1";

  Stats totals(10, false, false, 0, 0);
  d->incTotalMonocyteStat(totals, Mac::MAC_ACTIVE);
  EXPECT_EQ(totals.getTotalDCell(Mac::MAC_ACTIVE), 1);
  EXPECT_EQ(totals.getTotalMac(Mac::MAC_ACTIVE), 0);
}
