/*
 * Runs groups of bacteria through updateMtbStats and checks which histogram bins they land in,
 * with what weight, and what is written to standard error. The fixture sets the parameters first;
 * each test then builds an MtbStat with the bin counts and bounds, a Stats record shaped by it,
 * and a group holding a known rate, reserve or biomass. The location passed with the call, 1 for
 * macrophages and 2 for compartments, picks the place histogram, and the total histogram is filled
 * alongside it. Results are compared as short text made by bins(), so an untouched histogram reads
 * as an empty string.
 */
#include "legacy/stats/mtbstat.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/stats/stats.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A counted group with the lookup table's reserve and TAG lost.
class FbaGroup : public MtbNumberFbaGroup
{
public:
  // Writes the inherited members directly, so a test can pick the state without running the lookup
  // table. The reserve is the whole group's: 2.0 over 4 active bacteria is 0.5 each.
  FbaGroup(double active, double res, double rate, double tagLost)
  {
    mtb[0] = active;
    reserve = res;
    growthRate = rate;
    tagLostMaxReserveCorrection = tagLost;
  }
};

// The positions of the non-zero bins, with their weights ("3:7 9:1").
std::string bins(const std::vector<double>& h)
{
  // An empty histogram and one holding only zeros both give "", so a test that must tell them
  // apart has to check the size as well.
  std::ostringstream out;
  for (std::size_t i = 0; i < h.size(); ++i)
    if (h[i] != 0.0)
      out << (out.tellp() > 0 ? " " : "") << i << ":" << h[i];
  return out.str();
}

class LegacyHistogramsTest : public ModelTest
{
protected:
  // The compartment and macrophage ranges overlap without being equal, so one rate can fall in
  // different bins of the place and total histograms. The total range runs from the lower minimum
  // to the higher maximum.
  LegacyHistogramsTest() : _grid(Pos2D(2, 2), 2, false, true, false), _owner(_grid)
  {
    params().Mtb_Numbers_growthRateExtMtbMin = 1.0005;
    params().Mtb_Numbers_growthRateExtMtbMax = 1.00325;
    params().Mtb_Numbers_growthRateIntMtbMin = 1.001;
    params().Mtb_Numbers_growthRateIntMtbMax = 1.005;
    params().Mtb_minGrowthBin = 0.0;
    params().Mtb_maxGrowthBin = 0.007;
    params().Mtb_Agents_maxReserve = 1.0;
    params().Mtb_Agents_deathThreshold = 0.25;
    params().Mtb_Agents_divisionThreshold = 2.0;
    params().Mtb_Agents_initialBiomass = 1.0;
    params().Mtb_Agents_initialReserve = 0.5;
    params().NFkB_meanNFkB = 0.0;
  }

  // An agent group of bacteria with these reserves, biomasses and rates.
  void addBacteria(MtbAgentGroup& g, double reserve, double biomass, double rate)
  {
    // A new bacterium takes its reserve and biomass from the parameters, so they are set just
    // before inc(). They keep these values afterwards, also for later calls in the same test.
    params().Mtb_Agents_initialReserve = reserve;
    params().Mtb_Agents_initialBiomass = biomass;
    g.inc(MtbStateDef::MTB_ACTIVE, 1, _grid);
    g.getMtbList(MtbStateDef::MTB_ACTIVE).back()->setStoredGrowthRate(rate);
  }

  // Declared before _owner, which is constructed from it; swapping the two would hand _owner a
  // grid that does not exist yet.
  YbGrid _grid;
  GroupsOwner _owner;
};
}  // namespace

TEST_F(LegacyHistogramsTest, ACountedGroupBinsItsRateByItsPlaceAndByAllBacteria)
{
  // Compartments [1.0005, 1.00325], macrophages [1.001, 1.005], all [1.0005, 1.005].
  struct Case
  {
    double rate;
    int location;
    const char* place;
    const char* total;
    // The exact text expected on standard error, so wording, number format and order all count; ""
    // means the call must stay silent.
    const char* warnings;
  };
  // The bin is the rate's share of the range times 10, cut towards zero. For 1.00325 in a
  // compartment this is 0.00275 / 0.00275 * 10 = 10, one past the end, so it warns and counts in
  // bin 9; over the total range it is 0.00275 / 0.0045 * 10 = 6.1, bin 6. For 1.0004 it is -0.36,
  // which cuts to 0 without a warning, while 1.0002 gives -1.09 and index -1.
  const Case cases[] = {
      {1.00325, 2, "9:7", "6:7",
       "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = 1.00325 higher than extra-cellular growth rate "
       "max = 1.00325, idx: 10\n"},
      {1.0005, 2, "0:7", "0:7", ""},
      // Less than one bin below the range: bin 0 silently; a bin or more: the negative index.
      {1.0004, 2, "0:7", "0:7", ""},
      {1.0002, 2, "0:7", "0:7",
       "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = 1.0002 higher than extra-cellular growth rate max "
       "= 1.00325, idx: -1\n"},
      {1.002, 1, "2:7", "3:7", ""},
      {1.006, 1, "9:7", "9:7",
       "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = 1.006 higher than intra-cellular growth rate max "
       "= 1.005, idx: 12\n"
       "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = 1.006 higher than Total growth rate max = 1.005, "
       "idx: 12\n"},
      // No rate at all counts in bin 0, with the warning.
      {NaN, 2, "0:7", "0:7",
       "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = nan higher than extra-cellular growth rate max = "
       "1.00325, idx: -2147483648\n"
       "MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = nan higher than Total growth rate max = 1.005, "
       "idx: -2147483648\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.rate << " at " << c.location);
    // A fresh record for each case, since the weights add up from call to call.
    Stats s(MtbStat(10, false, false, 0, 0));
    MtbNumberGroup g(7, false, 0.0, 0.0, c.rate, c.location == 1 ? MTB_INTRACELLULAR : MTB_EXTRACELLULAR);
    testing::internal::CaptureStderr();
    g.updateMtbStats(s, MtbStat(10, false, false, 0, 0), c.location);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings);
    EXPECT_EQ(bins(c.location == 1 ? s.getGrowthIntRateFreq() : s.getGrowthExtRateFreq()), c.place);
    // The other place's histogram must stay untouched.
    EXPECT_EQ(bins(c.location == 1 ? s.getGrowthExtRateFreq() : s.getGrowthIntRateFreq()), "");
    EXPECT_EQ(bins(s.getGrowthRateFreq()), c.total);
  }
}

TEST_F(LegacyHistogramsTest, TheEleventhWarningIsTheLastWithTheNoticeAfterIt)
{
  const MtbStat stat(10, false, false, 0, 0);
  Stats s(stat);
  // A single bacterium, so the weight in the bin equals the number of calls.
  MtbNumberGroup g(1, false, 0.0, 0.0, 2.0, MTB_EXTRACELLULAR);  // above both ranges: two warnings a call
  testing::internal::CaptureStderr();
  // Six calls with two warnings each make twelve attempts: eleven are printed, the notice follows
  // the eleventh, and the twelfth is dropped, which leaves twelve lines.
  for (int call = 0; call < 6; ++call)
    g.updateMtbStats(s, stat, 2);
  std::istringstream lines(testing::internal::GetCapturedStderr());
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);)
    out.push_back(line);
  ASSERT_EQ(out.size(), 12u);
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(out[i].rfind("MtbNumberGroup::updateMtbStats, Warning: mtb growth rate  = 2 higher than ", 0), 0u)
        << out[i];
  EXPECT_EQ(out[11],
            "The maximum number of warnings for growth rate distribution(10) has been reached. No further warnings "
            "will be displayed");
  // The count stops at 11, one above the limit of 10 named in the notice, and the dropped attempt
  // does not raise it. The test needs the count to start at zero.
  EXPECT_EQ(MtbGroup::warningCount, 11);
  EXPECT_EQ(s.getGrowthExtRateFreq()[9], 6.0);  // the counts go on without the warnings
}

TEST_F(LegacyHistogramsTest, EachRepresentationWeighsItsBacteriaAsItHoldsThem)
{
  // Growth bins over [0, 0.007] (the lookup table's bounds), 5 biomass bins
  // over [0.25, 2] and 7 reserve bins over [0, 1]; a compartment's groups.
  const MtbStat stat(10, true, true, 5, 7);
  MtbNumberGroup counted(4, false, 0.0, 0.0, 0.0035, MTB_EXTRACELLULAR);
  // Growth and reserve take the weight of all 4 bacteria, but biomass takes 1 for the whole group.
  // The bins are 0.5 * 7 = 3.5, bin 3, for reserve and 0.75 / 1.75 * 5 = 2.1, bin 2, for biomass.
  FbaGroup table(4.0, 2.0, 0.0035, 0.25);  // reserve 0.5 and biomass 1 a bacterium
  MtbAgentGroup agents(MTB_EXTRACELLULAR);
  addBacteria(agents, 1.0, 1.0, 0.0035);  // reserve at the maximum: the last bin
  addBacteria(agents, 0.0, 0.1, 0.0035);  // biomass below the death threshold: bin 0
  struct Case
  {
    const char* kind;
    MtbGroup* group;
    const char* growth;
    const char* biomass;
    const char* reserve;
    double tagLost;
  };
  // A counted group holds no reserve or biomass, so it fills the growth histograms alone. The rate
  // 0.0035 is half of the growth range and gives bin 5 for all three.
  const Case cases[] = {
      {"counted", &counted, "5:4", "", "", 1.0},
      {"lookup table", &table, "5:4", "2:1", "3:4", 1.25},
      {"agents", &agents, "5:2", "0:1 2:1", "0:1 6:1", 1.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.kind);
    Stats s(stat);
    // Starting from 1.0 shows that the lost TAG is added to the total and does not replace it: 1.0
    // + 0.25 = 1.25.
    s.setTotTagLost(1.0);
    c.group->updateMtbStats(s, stat, 2);
    EXPECT_EQ(bins(s.getGrowthExtRateFreq()), c.growth);
    EXPECT_EQ(bins(s.getBiomassExtRateFreq()), c.biomass);
    EXPECT_EQ(bins(s.getReserveExtRateFreq()), c.reserve);
    // With a single group in one place, the total histograms must equal the extracellular ones.
    EXPECT_EQ(s.getGrowthRateFreq(), s.getGrowthExtRateFreq());
    EXPECT_EQ(s.getBiomassRateFreq(), s.getBiomassExtRateFreq());
    EXPECT_EQ(s.getReserveRateFreq(), s.getReserveExtRateFreq());
    // Joining the three texts gives "" only if each of them is empty.
    EXPECT_EQ(bins(s.getGrowthIntRateFreq()) + bins(s.getBiomassIntRateFreq()) + bins(s.getReserveIntRateFreq()), "");
    EXPECT_EQ(s.getTotTagLost(), c.tagLost);
  }
  // Without active bacteria nothing moves, TotTagLost included.
  FbaGroup none(0.0, 0.0, 0.0035, 0.25);
  Stats s(stat);
  none.updateMtbStats(s, stat, 1);
  EXPECT_EQ(bins(s.getGrowthRateFreq()) + bins(s.getBiomassRateFreq()) + bins(s.getReserveRateFreq()), "");
  EXPECT_EQ(s.getTotTagLost(), 0.0);
}

TEST_F(LegacyHistogramsTest, BinsStayInsideTheHistogramsWhateverTheirLengthsAndBounds)
{
  // Built once, before the cases change the reserve and biomass limits, so the expected bins hold
  // only if the update reads those limits from the current parameters.
  const MtbStat stat(10, true, true, 5, 7);
  struct Case
  {
    const char* what;
    double maxReserve, death, division;
    double reserve, biomass, rate;
    std::size_t growthLength, reserveLength;
    const char* growth;
    const char* biomassBins;
    const char* reserveBins;
  };
  // A zero-width range divides by zero: 0.5 / 0 is infinite and goes to the last bin, 6 of 7,
  // while 0 / 0 is no number and goes to bin 0. Equal biomass bounds work alike, with bin 4 above
  // them and bin 0 at them. In the short histogram, 0.0069 would be bin 9 of 10 and is held to
  // index 2.
  const Case cases[] = {
      // A loaded state's shorter growth histogram takes the top bin at its own end; an empty one takes nothing.
      {"short and empty histograms", 1.0, 0.25, 2.0, 0.5, 1.0, 0.0069, 3, 0, "2:1", "2:1", ""},
      {"no reserve room", 0.0, 0.25, 2.0, 0.5, 1.0, 0.0035, 10, 7, "5:1", "2:1", "6:1"},
      {"no reserve room, no reserve", 0.0, 0.25, 2.0, 0.0, 1.0, 0.0035, 10, 7, "5:1", "2:1", "0:1"},
      {"equal biomass bounds", 1.0, 0.25, 0.25, 0.5, 1.0, 0.0035, 10, 7, "5:1", "4:1", "3:1"},
      {"equal biomass bounds at them", 1.0, 0.25, 0.25, 0.5, 0.25, 0.0035, 10, 7, "5:1", "0:1", "3:1"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    params().Mtb_Agents_maxReserve = c.maxReserve;
    params().Mtb_Agents_deathThreshold = c.death;
    params().Mtb_Agents_divisionThreshold = c.division;
    MtbAgentGroup g(MTB_EXTRACELLULAR);
    addBacteria(g, c.reserve, c.biomass, c.rate);
    Stats s(stat);
    // The place and the total histogram are both resized after construction, so their lengths no
    // longer match the bin counts in stat.
    for (std::vector<double>* h : {&s.getGrowthExtRateFreq(), &s.getGrowthRateFreq()})
      h->assign(c.growthLength, 0.0);
    for (std::vector<double>* h : {&s.getReserveExtRateFreq(), &s.getReserveRateFreq()})
      h->assign(c.reserveLength, 0.0);
    g.updateMtbStats(s, stat, 2);
    EXPECT_EQ(bins(s.getGrowthExtRateFreq()), c.growth);
    EXPECT_EQ(bins(s.getGrowthRateFreq()), c.growth);
    EXPECT_EQ(bins(s.getBiomassRateFreq()), c.biomassBins);
    EXPECT_EQ(bins(s.getReserveRateFreq()), c.reserveBins);
    // The update must not grow the histogram to fit the bin.
    EXPECT_EQ(s.getGrowthExtRateFreq().size(), c.growthLength);
  }

  // Equal growth-rate bounds: at them 0 / 0, above them an infinite bin;
  // both warn and stay inside.
  MtbStat flat(10, false, false, 0, 0);
  // Only the extracellular and total bounds are flattened, as the group below is counted at
  // location 2.
  flat.minExtGrowthRate = flat.maxExtGrowthRate = flat.minTotGrowthRate = flat.maxTotGrowthRate = 0.003;
  for (double rate : {0.003, 0.004})
  {
    SCOPED_TRACE(rate);
    Stats s(flat);
    MtbNumberGroup g(3, false, 0.0, 0.0, rate, MTB_EXTRACELLULAR);
    testing::internal::CaptureStderr();
    g.updateMtbStats(s, flat, 2);
    const std::string warnings = testing::internal::GetCapturedStderr();
    // Comparing doubles with == is exact here, because rate comes from the same literal.
    EXPECT_EQ(bins(s.getGrowthExtRateFreq()), rate == 0.003 ? "0:3" : "9:3");
    EXPECT_EQ(bins(s.getGrowthRateFreq()), rate == 0.003 ? "0:3" : "9:3");
    EXPECT_NE(warnings.find(rate == 0.003 ? "idx: -2147483648" : "idx: 2147483647"), std::string::npos) << warnings;
  }
}
