#include "model/drugs/antibioticconcentration.h"
#include "tests/model/drugs/drugtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A fresh entry's resistance and efflux state.
TEST_F(AntibioticConcentrationTest, AFreshEntryIsSusceptibleWithAnEmptyHistory)
{
  params().Drugs_effluxInductionStatInterval = 70;
  std::unique_ptr<AntibioticSimulationGrid> inh = shippedRecord("INH", Pos2D(3, 3));
  const AntibioticConcentration e(inh.get());
  EXPECT_FALSE(e.getIsGeneticallyResistant());
  EXPECT_FALSE(e.getHasCompensatoryMutation());
  EXPECT_FALSE(e.getHasEffluxPumps());
  EXPECT_EQ(std::vector<bool>(70, false), e.getTimeInEffluxInducingRange());

  params().Drugs_effluxInductionStatInterval = 0;
  EXPECT_TRUE(AntibioticConcentration(inh.get()).getTimeInEffluxInducingRange().empty());

  const AntibioticConcentration empty;
  EXPECT_TRUE(empty.getTimeInEffluxInducingRange().empty());
}

TEST_F(AntibioticConcentrationTest, TheSeenConcentrationFollowsThePumps)
{
  AntibioticSimulationGrid record(Pos2D(1, 1));
  record.setConcentrationChangeByEfflux(0.25);
  AntibioticConcentration e(&record);
  const double c = 0.123456789;
  EXPECT_EQ(c, e.effectiveConcentration(c));
  e.setHasEffluxPumps(true);
  EXPECT_EQ(c / 4.0, e.effectiveConcentration(c));
}

// The copies keep the resistance and efflux state too.
TEST_F(AntibioticConcentrationTest, ACloneKeepsTheResistanceAndEffluxState)
{
  AntibioticSimulationGrid a(Pos2D(1, 1));
  AntibioticSimulationGrid b(Pos2D(1, 1));
  std::vector<AntibioticConcentration*> src = {new AntibioticConcentration(&a), new AntibioticConcentration(&b)};
  src[0]->setConcentration(3.0);
  src[0]->setReleaseTime(7.0);
  src[0]->setCurrentLoadMass(2.0);
  src[0]->setIsGeneticallyResistant(true);
  src[0]->setHasCompensatoryMutation(true);
  src[0]->setMtbSpecificC50Extra(1.0);
  src[0]->setMtbSpecificC50Intra(2.0);
  src[0]->setMtbSpecificC50Nonrep(3.0);
  src[1]->setHasEffluxPumps(true);
  src[1]->getTimeInEffluxInducingRange()[5] = true;

  std::vector<AntibioticConcentration*> dst = src;
  AntibioticConcentration::cloneAntibioticConcentrationList(src, dst);
  for (std::size_t i = 0; i < 2; ++i)
  {
    ASSERT_NE(src[i], dst[i]);
    EXPECT_EQ(src[i]->getAbxgrid(), dst[i]->getAbxgrid());
    EXPECT_EQ(src[i]->getConcentration(), dst[i]->getConcentration());
    EXPECT_EQ(src[i]->getReleaseTime(), dst[i]->getReleaseTime());
    EXPECT_EQ(src[i]->getCurrentLoadMass(), dst[i]->getCurrentLoadMass());
    EXPECT_EQ(src[i]->getIsGeneticallyResistant(), dst[i]->getIsGeneticallyResistant());
    EXPECT_EQ(src[i]->getHasCompensatoryMutation(), dst[i]->getHasCompensatoryMutation());
    EXPECT_EQ(src[i]->getMtbSpecificC50Extra(), dst[i]->getMtbSpecificC50Extra());
    EXPECT_EQ(src[i]->getMtbSpecificC50Intra(), dst[i]->getMtbSpecificC50Intra());
    EXPECT_EQ(src[i]->getMtbSpecificC50Nonrep(), dst[i]->getMtbSpecificC50Nonrep());
    EXPECT_EQ(src[i]->getHasEffluxPumps(), dst[i]->getHasEffluxPumps());
    EXPECT_EQ(src[i]->getTimeInEffluxInducingRange(), dst[i]->getTimeInEffluxInducingRange());
  }
  dst[0]->setConcentration(9.0);
  dst[1]->getTimeInEffluxInducingRange()[5] = false;
  EXPECT_EQ(3.0, src[0]->getConcentration());
  EXPECT_TRUE(src[1]->getTimeInEffluxInducingRange()[5]);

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
}  // namespace
