#include "model/mtb/mtbfba.h"

#include "model/mtb/nutrients.h"
#include "tests/model/mtb/mtbfbatestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mtbfbatest;

namespace
{
// Binary spacings: every level on the table and every expected value is exact.
const TableSpec LAYOUT = {{2, 4, 3, 2, 2}, {0.5, 0.25, 0.125, 1.0, 2.0}, false};

class MtbFbaLookupTest : public MtbFbaTest
{
protected:
  MtbFbaLookupTest()
  {
    MtbFba::readLookupTable(write("table.txt", tableText(LAYOUT)));
    params().Fba_sigSlope = 10.0;
    params().Fba_sigHalfSat = 0.5;
  }

  static double growth(double eta, double o2, double glc, double tag, double res)
  {
    const double level[5] = {eta, o2, glc, tag, res};
    return tableValue(0, level);
  }
};
}  // namespace

TEST_F(MtbFbaLookupTest, NearestPointRoundsHalvesUpAndClamps)
{
  struct Case
  {
    double o2;        // level
    double expected;  // level of the point taken
  };
  const Case cases[] = {
      {0.625, 0.75},  // 2.5 spacings: point 3
      {0.3, 0.25},    // 1.2 spacings: point 1
      {-0.2, 0.0},    // negative: point 0
      {40.0, 0.75},   // far beyond: the last point
      {1e300, 0.75},  // beyond any int
      {std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.o2);
    const MtbFba::FbaFluxItem& e = MtbFba::fbaLookup(0.5, c.o2, 0.125, 0.0, 2.0);
    EXPECT_EQ(e.growthRate, growth(0.5, c.expected, 0.125, 0.0, 2.0));
    EXPECT_EQ(e.O2delta, 0.0625 * 0.5 + 0.5 * c.expected);
  }
  // The entry itself, not a copy.
  EXPECT_EQ(&MtbFba::fbaLookup(0, 0, 0, 0, 0), &MtbFba::fbaTable[0]);
  EXPECT_EQ(&MtbFba::fbaLookup(9, 9, 9, 9, 9), &MtbFba::fbaTable[95]);
}

TEST_F(MtbFbaLookupTest, InterpolationIsMultilinearAndExtrapolates)
{
  struct Case
  {
    double o2;
    double glc;
    double expectedO2;  // the level the affine table is evaluated at
    double expectedGlc;
  };
  const Case cases[] = {
      {0.375, 0.0625, 0.375, 0.0625},          // inside a cell
      {0.75, 0.25, 0.75, 0.25},                // exactly on the last points
      {0.75 + 1.5 * 0.25, 0.25, 1.125, 0.25},  // 1.5 spacings beyond: last + 1.5 x last difference
      {-0.125, 0.0, -0.125, 0.0},              // below 0: from the first two points
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.o2);
    const MtbFba::FbaFluxItem e = MtbFba::fbaLookupInterpolate(0.25, c.o2, c.glc, 0.5, 1.0);
    EXPECT_EQ(e.growthRate, growth(0.25, c.expectedO2, c.expectedGlc, 0.5, 1.0));
    EXPECT_EQ(e.GlcDelta, 0.5 * c.expectedGlc);
    EXPECT_EQ(e.reserveConsumption, 0.25 * 1.0);
  }
  // On the last point the value is that point's, and 1.5 beyond is last + 1.5 (last - previous).
  const double last = MtbFba::fbaLookup(0, 0.75, 0, 0, 0).growthRate;
  const double previous = MtbFba::fbaLookup(0, 0.5, 0, 0, 0).growthRate;
  EXPECT_EQ(MtbFba::fbaLookupInterpolate(0, 0.75, 0, 0, 0).growthRate, last);
  EXPECT_EQ(MtbFba::fbaLookupInterpolate(0, 1.125, 0, 0, 0).growthRate, last + 1.5 * (last - previous));
  // A NaN level counts as 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MtbFba::fbaLookupInterpolate(nan, nan, nan, nan, nan).growthRate, MtbFba::fbaTable[0].growthRate);
}

TEST_F(MtbFbaLookupTest, IndexChecksReportAndClamp)
{
  std::stringstream report;
  bool out = false;
  int index = 2;
  MtbFba::checkIndex(index, 3, 0.5, "O2 ", out, report);
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(out);
  EXPECT_EQ(report.str(), "");
  index = 5;
  MtbFba::checkIndex(index, 3, 0.5, "O2 ", out, report);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(out);
  index = -1;
  MtbFba::checkIndex(index, 3, 0.5, "Eta", out, report);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(report.str(), "Lookup bounds O2 : 0.0 - 1, O2  level: 2.5, table index: 5, max table index: 2\n"
                          "Lookup bounds Eta: 0.0 - 1, Eta level: -0.5, table index: -1, max table index: 2\n");

  std::stringstream quiet;
  bool none = false;
  index = 2;
  EXPECT_EQ(MtbFba::checkIndexInterpolation(index, 3, 0.5, "eta", none, quiet), 2);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(none);
}

TEST_F(MtbFbaLookupTest, AmountsBecomeLevelsAndStepValues)
{
  setUptakeParameters();
  // Zero amounts: levels 0 and eta = 1 / (1 + exp(sigSlope)).
  EXPECT_EQ(MtbFba::getO2switch(0.0, 8000.0), 4.5397868702434395e-05);
  MtbFba::FbaQuantityItem q = MtbFba::quantityLookup(0.0, 0.0, 0.0, 0.0, false, 8e-12);
  EXPECT_EQ(q.growthRate, MtbFba::fbaTable[0].growthRate / 6.0);
  q = MtbFba::quantityLookup(0.0, 0.0, 0.0, 0.0, true, 8e-12);
  EXPECT_EQ(q.growthRate, growth(4.5397868702434395e-05, 0, 0, 0, 0) / 6.0);

  // 8000 fmol of each in 8e-12 L: concentrations 1, levels max / 2; the
  // reserve amount 1 is used as given.
  const Nutrients n(8000.0, 8000.0, 8000.0);
  const double eta = MtbFba::getO2switch(8000.0, 8000.0);
  q = MtbFba::quantityLookup(n, 1.0, true, 8e-12);
  EXPECT_DOUBLE_EQ(q.growthRate, growth(eta, 0.25, 0.125, 1.0, 2.0) / 6.0);  // eta is not dyadic
  const double level[5] = {eta, 0.25, 0.125, 1.0, 2.0};
  EXPECT_DOUBLE_EQ(q.reserveProduction, tableValue(1, level) / 6.0);
  EXPECT_DOUBLE_EQ(q.TAGdelta, tableValue(4, level) / 6.0);
  EXPECT_DOUBLE_EQ(q.reserveConsumption, 0.5 / 6.0);

  // A zero volume makes the levels NaN: they count as 0, nothing undefined.
  q = MtbFba::quantityLookup(0.0, 0.0, 0.0, 0.0, false, 0.0);
  EXPECT_EQ(q.growthRate, MtbFba::fbaTable[0].growthRate / 6.0);

  const MtbFba::FbaQuantityItem c = MtbFba::convertFromFluxToQuantity({6.0, 12.0, 3.0, -6.0, 0.6, 1.5});
  EXPECT_EQ(c.growthRate, 1.0);
  EXPECT_EQ(c.reserveProduction, 2.0);
  EXPECT_EQ(c.O2delta, 0.5);
  EXPECT_EQ(c.GlcDelta, -1.0);
  EXPECT_EQ(c.TAGdelta, 0.6 / 6.0);
  EXPECT_EQ(c.reserveConsumption, 0.25);
}

TEST_F(MtbFbaLookupTest, DegradationFollowsTheO2Switch)
{
  params().Mtb_Agents_degRateBiomass = 1e-4;
  params().Mtb_Agents_degRateBiomassMin = 1e-5;
  // c(O2) = Fba.sigHalfSat: halfway.
  EXPECT_DOUBLE_EQ(MtbFba::calculateActualDegRateBiomass(0.5 * 8000.0, 8e-12), 5.5e-05);
  EXPECT_DOUBLE_EQ(MtbFba::calculateActualDegRateBiomass(0.0, 8e-12), 1e-5 + 9e-5 * 4.5397868702434395e-05);
  EXPECT_NEAR(MtbFba::calculateActualDegRateBiomass(1e6, 8e-12), 1e-4, 1e-12);
}

TEST_F(MtbFbaLookupTest, GrowthRateRangeOfTheTable)
{
  EXPECT_EQ(MtbFba::getTableMinGrowthRate(), growth(0, 0, 0, 0, 0));
  EXPECT_EQ(MtbFba::getTableMaxGrowthRate(), growth(0.5, 0.75, 0.25, 1.0, 2.0));
}

TEST_F(MtbFbaTest, LookupsNeedATable)
{
  EXPECT_EQ(errorOf([] { MtbFba::fbaLookup(0, 0, 0, 0, 0); }),
            "ERROR: MtbFba::fbaLookup, tableAddr of -1 is either < 0 or >= array fbaTable size of 0\n");
  EXPECT_EQ(errorOf([] { MtbFba::getTableMinGrowthRate(); }),
            "ERROR: MtbFba::getTableMinGrowthRate, the lookup table is empty\n");
  EXPECT_EQ(errorOf([] { MtbFba::getTableMaxGrowthRate(); }),
            "ERROR: MtbFba::getTableMaxGrowthRate, the lookup table is empty\n");
  const std::string twoPoints =
      "ERROR: MtbFba::fbaLookupInterpolate, the lookup table needs at least 2 points in every dimension\n";
  EXPECT_EQ(errorOf([] { MtbFba::fbaLookupInterpolate(0, 0, 0, 0, 0); }), twoPoints);

  // One point in the TAG dimension: nearest lookups work, interpolation does not.
  const TableSpec flat = {{2, 2, 2, 1, 2}, {1.0, 1.0, 1.0, 1.0, 1.0}, false};
  MtbFba::readLookupTable(write("flat.txt", tableText(flat)));
  EXPECT_EQ(&MtbFba::fbaLookup(1, 1, 1, 5, 1), &MtbFba::fbaTable[15]);
  EXPECT_EQ(errorOf([] { MtbFba::fbaLookupInterpolate(0, 0, 0, 0, 0); }), twoPoints);
  EXPECT_EQ(errorOf([] { MtbFba::requireInterpolationTable(); }), twoPoints);
}
