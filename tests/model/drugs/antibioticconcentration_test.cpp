#include "model/drugs/antibioticconcentration.h"
#include "model/grid/ybgrid.h"
#include "tests/model/drugs/drugtestsupport.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/errorof.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
TEST_F(AntibioticConcentrationTest, AFreshEntryTakesTheRecordsValues)
{
  params().DDTS_Surf_lagTime = 12.5;
  std::unique_ptr<AntibioticSimulationGrid> inh = shippedRecord("INH", Pos2D(3, 3));
  const AntibioticConcentration e(inh.get());
  EXPECT_EQ(inh.get(), e.getAbxgrid());
  EXPECT_EQ(0.0, e.getConcentration());
  EXPECT_EQ(-12.5, e.getReleaseTime());
  EXPECT_EQ(4.1632e-09, e.getCurrentLoadMass());
  EXPECT_EQ(0.04, e.getMtbSpecificC50Extra());
  EXPECT_EQ(0.1, e.getMtbSpecificC50Intra());
  EXPECT_EQ(5.0, e.getMtbSpecificC50Nonrep());

  const AntibioticConcentration empty;
  EXPECT_EQ(nullptr, empty.getAbxgrid());
  EXPECT_EQ(0.0, empty.getReleaseTime());
  EXPECT_EQ(0.0, empty.getCurrentLoadMass());
#if !YB_LEGACY  // a legacy entry reads its drug's C50s, and an empty one has no drug
  EXPECT_EQ(0.0, empty.getMtbSpecificC50Nonrep());
#endif
}

TEST_F(AntibioticConcentrationTest, TheGridGivesOneEntryPerRecordInOrder)
{
  std::unique_ptr<AntibioticSimulationGrid> inh = shippedRecord("INH", Pos2D(3, 3));
  std::unique_ptr<AntibioticSimulationGrid> rif = shippedRecord("RIF", Pos2D(3, 3));
  YbGrid grid(Pos2D(3, 3), 2, false, false, false);
  const GroupsOwner groups(grid);
  std::vector<AntibioticConcentration*> list;
  grid.defineAntibioticConcentrationList(list);
  EXPECT_TRUE(list.empty());
  grid.getAntibioticSimulationGridList() = {inh.get(), rif.get()};
  AntibioticConcentration kept;
  list.push_back(&kept);
  grid.defineAntibioticConcentrationList(list);
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ(&kept, list[0]);
  EXPECT_EQ(inh.get(), list[1]->getAbxgrid());
  EXPECT_EQ(rif.get(), list[2]->getAbxgrid());
  EXPECT_EQ(0.2, list[2]->getMtbSpecificC50Extra());
  delete list[1];
  delete list[2];
  grid.getAntibioticSimulationGridList().clear();
}

TEST_F(AntibioticConcentrationTest, KillingRateConstant)
{
  const struct
  {
    double emax, c, hill, c50, expected;
  } cases[] = {
      {0.15, 0.04, 1.0, 0.04, 0.075},   {0.15, 0.3, 2.5, 0.3, 0.075}, {0.15, 0.0, 1.0, 0.04, 0.0},
      {0.15, 0.0, 1.0, 0.0, 0.0},       {0.15, 0.0, 2.0, 0.0, 0.0},   {0.2, 3.0, 1.0, 1.0, 0.15},
      {0.2, 2.0, 2.0, 2.0 / 3.0, 0.18},
  };
  for (const auto& k : cases)
  {
    SCOPED_TRACE(testing::Message() << k.emax << " " << k.c << " " << k.hill << " " << k.c50);
    const double r = AntibioticConcentration::killingRateConstFromEmax(k.emax, k.c, k.hill, k.c50);
    EXPECT_FALSE(std::isnan(r));
    EXPECT_DOUBLE_EQ(k.expected, r);
  }
}

TEST_F(AntibioticConcentrationTest, ACloneIsIndependentAndKeepsTheSourcesRecords)
{
  AntibioticSimulationGrid a(Pos2D(1, 1));
  AntibioticSimulationGrid b(Pos2D(1, 1));
  std::vector<AntibioticConcentration*> src = {new AntibioticConcentration(&a), new AntibioticConcentration(&b)};
  src[0]->setConcentration(3.0);
  src[0]->setReleaseTime(7.0);
  src[0]->setCurrentLoadMass(2.0);
  src[1]->setConcentration(5.0);

  std::vector<AntibioticConcentration*> dst = src;
  AntibioticConcentration::cloneAntibioticConcentrationList(src, dst);
  for (std::size_t i = 0; i < 2; ++i)
  {
    ASSERT_NE(src[i], dst[i]);
    EXPECT_EQ(src[i]->getAbxgrid(), dst[i]->getAbxgrid());
    EXPECT_EQ(src[i]->getConcentration(), dst[i]->getConcentration());
    EXPECT_EQ(src[i]->getReleaseTime(), dst[i]->getReleaseTime());
    EXPECT_EQ(src[i]->getCurrentLoadMass(), dst[i]->getCurrentLoadMass());
    EXPECT_EQ(src[i]->getMtbSpecificC50Extra(), dst[i]->getMtbSpecificC50Extra());
    EXPECT_EQ(src[i]->getMtbSpecificC50Intra(), dst[i]->getMtbSpecificC50Intra());
    EXPECT_EQ(src[i]->getMtbSpecificC50Nonrep(), dst[i]->getMtbSpecificC50Nonrep());
  }
  dst[0]->setConcentration(9.0);
  dst[1]->setConcentration(1.0);
  EXPECT_EQ(3.0, src[0]->getConcentration());
  EXPECT_EQ(5.0, src[1]->getConcentration());

  AntibioticSimulationGrid c(Pos2D(1, 1));
  AntibioticSimulationGrid d(Pos2D(1, 1));
  AntibioticConcentration::updateAntibioticConcentrationList(dst, {&c, &d}, AgentType::Mac, 1);
  EXPECT_EQ(&c, dst[0]->getAbxgrid());
  EXPECT_EQ(&d, dst[1]->getAbxgrid());
  EXPECT_EQ(&a, src[0]->getAbxgrid());
  for (AntibioticConcentration* e : src)
    delete e;
  for (AntibioticConcentration* e : dst)
    delete e;
}

TEST_F(AntibioticConcentrationTest, RePointingNeedsListsOfOneLength)
{
  std::vector<AntibioticConcentration*> none;
  testing::internal::CaptureStderr();
  AntibioticConcentration::updateAntibioticConcentrationList(none, {}, AgentType::Mac, 1);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());

  AntibioticSimulationGrid record(Pos2D(1, 1));
  const struct
  {
    AgentType type;
    std::uint64_t id;
    const char* named;
  } cases[] = {
    {AgentType::Mtb, 7, "Mtb 7"},
    {AgentType::Delivery, (std::uint64_t(1) << 40) + 3, "Delivery 1099511627779"},
#if !YB_LEGACY
    {AgentType::Fibroblast, 0, "Fibroblast 0"},
#endif
  };
  for (const auto& c : cases)
  {
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        "Fatal error",
        errorOf([&] { AntibioticConcentration::updateAntibioticConcentrationList(none, {&record}, c.type, c.id); }));
    EXPECT_EQ(std::string("YbSimulation::clone:\nThe antibiotic concentration list for ") + c.named +
                  " has size 0, which does not match the antibiotic simulation grid list size of 1.\n",
              testing::internal::GetCapturedStderr());
  }
}

TEST(AgentTypeName, EveryTypeHasItsPrintedName)
{
  // The legacy edition numbers its kinds without dendritic cells and fibroblasts.
  const std::vector<std::string> names =
      LEGACY_EDITION
          ? std::vector<std::string>{"Mac", "Tgam", "Tcyt", "Treg", "Mtb", "Delivery"}
          : std::vector<std::string>{"Mac", "DCellZere", "Tgam", "Tcyt", "Treg", "Mtb", "Delivery", "Fibroblast"};
  ASSERT_EQ(static_cast<int>(names.size()), AGENT_TYPE_COUNT);
  for (int i = 0; i < AGENT_TYPE_COUNT; ++i)
    EXPECT_EQ(names[static_cast<std::size_t>(i)], agentTypeName(static_cast<AgentType>(i)));
  EXPECT_STREQ("", agentTypeName(static_cast<AgentType>(AGENT_TYPE_COUNT)));
}
}  // namespace
