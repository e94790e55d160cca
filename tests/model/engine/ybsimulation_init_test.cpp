/*
 * Runs the initialisation of a model from a parameter tree and a text of drug names, then checks
 * what it leaves behind: drug records, the recruitment time, placed cells and the first
 * statistics. Parameters are changed before model() and runInit() are called, so each case starts
 * from a fresh model. The outcome holds error, which reads "<no error>" on success, and err, the
 * text reported beside it. The last test goes round runInit and creates cells directly in a
 * caseated compartment.
 */
#include "model/agent/mac.h"
#include "model/core/edition.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "tests/model/engine/inittestsupport.h"
#include "tests/support/errorof.h"

#if !YB_LEGACY
#include "model/agent/fibroblast.h"
#endif

#include <gtest/gtest.h>

TEST_F(InitTest, DrugNamesSplitOnCommasAndBlanks)
{
  // Blanks next to a comma belong to that one separator, so "INH , RIF" gives two names and no
  // empty one between them. Blanks at either end are dropped.
  for (const char* text : {"INH,RIF", "INH , RIF", "INH RIF", " INH RIF "})
  {
    auto sim = model();
    ASSERT_EQ(runInit(*sim, treeWithInit(""), text).error, "<no error>") << text;
    const auto& drugs = sim->getCurrentGrid().getAntibioticSimulationGridList();
    ASSERT_EQ(drugs.size(), 2u) << text;
    EXPECT_EQ(drugs[0]->getName(), "INH");
    EXPECT_EQ(drugs[1]->getName(), "RIF");
  }
  // A text of no characters means no drugs and is accepted, unlike the single blank that the next
  // test has refused.
  auto sim = model();
  runInit(*sim, treeWithInit(""), "");
  EXPECT_TRUE(sim->getCurrentGrid().getAntibioticSimulationGridList().empty());
}

// A name given twice would build two records of one drug (and repeated CSV
// columns); an empty one none. Either is refused before any record is built.
TEST_F(InitTest, AnEmptyOrRepeatedDrugNameIsRefused)
{
  // A comma demands a name on both sides, so a leading, trailing or doubled one leaves a name
  // empty. The last case repeats RIF with INH between, so comparing neighbours alone would miss
  // it.
  const struct
  {
    const char* text;
    const char* error;
  } cases[] = {
      {"INH,", "Antibiotics to include 'INH,': a name is empty"},
      {",INH", "Antibiotics to include ',INH': a name is empty"},
      {"INH,,RIF", "Antibiotics to include 'INH,,RIF': a name is empty"},
      {"INH ,", "Antibiotics to include 'INH ,': a name is empty"},
      {" ", "Antibiotics to include ' ': a name is empty"},
      {"INH,INH", "Antibiotics to include 'INH,INH': INH is named twice"},
      {"RIF INH , RIF", "Antibiotics to include 'RIF INH , RIF': RIF is named twice"},
  };
  for (const auto& c : cases)
  {
    auto sim = model();
    const Outcome outcome = runInit(*sim, treeWithInit(""), c.text);
    EXPECT_EQ(outcome.error, c.error) << c.text;
    EXPECT_EQ(outcome.err, "") << c.text;
    EXPECT_TRUE(sim->getCurrentGrid().getAntibioticSimulationGridList().empty()) << c.text;
  }
}

TEST_F(InitTest, RecruitmentTimeIsDrawnOnlyWithARange)
{
  {
    auto sim = model();
    // A copy of the generator's state: if it still compares equal afterwards, the whole
    // initialisation drew no random number, and runs with the same seed stay the same.
    const Rand before = g_Rand;
    testing::internal::CaptureStdout();
    runInit(*sim, treeWithInit(""));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(g_Rand == before);
    EXPECT_EQ(sim->getTcellActualRecEnabled(), params().Recruit_Prob_timeRecEnabled);
  }
  params().Recruit_Prob_timeRecEnabled = 4032;
  params().Recruit_Prob_timeRecEnabledRange = 144;
  auto sim = model();
  testing::internal::CaptureStdout();
  runInit(*sim, treeWithInit(""));
  const std::string out = testing::internal::GetCapturedStdout();
  // 4032 - 144 = 3888 and 4032 + 144 = 4176. Searching backwards from position 0 tests the prefix
  // only, because the drawn time that follows varies.
  EXPECT_EQ(out.rfind("minTCell Rec Time: 3888  maxTCell Rec Time: 4176\nTCell Rec Time: ", 0), 0u) << out;
  EXPECT_GE(sim->getTcellActualRecEnabled(), 3888);
  EXPECT_LT(sim->getTcellActualRecEnabled(), 4176);
}

TEST_F(InitTest, PlacementErrorsNameTheirKind)
{
  struct Case
  {
    const char* init;
    const char* err;
  };
  // The error is "Fatal error" in both cases, so only the text in err tells which element was
  // wrong.
  const Case cases[] = {
      {"<Source pos=\"center\"/><Source pos=\"center\"/>",
       "Already <init> Source at: (50, 50)\ninit Source Fatal error\n"},
      {"<Mac pos=\"center\" row=\"3\"/>", "Init Mac Row error - can't have row with pos\n"},
  };
  for (const Case& c : cases)
  {
    auto sim = model();
    const Outcome o = runInit(*sim, treeWithInit(c.init));
    EXPECT_EQ(o.err, c.err) << c.init;
    EXPECT_EQ(o.error, "Fatal error") << c.init;
  }
  auto sim = model();
  const Outcome o = runInit(*sim, treeWithInit("<Mac/>"));
  EXPECT_EQ(o.err.rfind("Init Mac ", 0), 0u) << o.err;
  EXPECT_EQ(o.error, "Fatal error");
}

TEST_F(InitTest, TooManyRandomMacrophagesAreRefusedBeforeAnyIsPlaced)
{
  // One more than the 100 x 100 = 10000 compartments of the default grid.
  params().Core_Mac_initNumber = 10001;
  auto sim = model();
  const Outcome o = runInit(*sim, treeWithInit(""));
  EXPECT_EQ(o.err, "The number of initial resting macrophages to place on the grid, 10001, is > the number of "
                   "grid compartments, 10000.\n");
  EXPECT_EQ(o.error, "Fatal error");
  EXPECT_TRUE(sim->getMacList().empty());
}

// Every compartment is taken: the drawing must end with a message, not loop.
TEST_F(InitTest, ImpossibleRandomPlacementEndsWithAMessage)
{
  // The grid has 4 x 4 = 16 compartments and the <Mac> element takes one, so 15 of the 16 random
  // macrophages find a place and the last has none.
  params().Core_Mac_initNumber = 16;
  auto sim = model(Pos2D(4, 4));
  const Outcome o = runInit(*sim, treeWithInit("<Mac pos=\"(1, 1)\"/>"));
  EXPECT_EQ(o.error, "YbSimulation::initSectionInit: no compartment can take another macrophage after 15 were "
                     "placed");
}

TEST_F(InitTest, InitMacIsInfectedAndCountedOnce)
{
  auto sim = model();
  // Two <ExtMtb> elements at one position add up, whereas a second <Source> at the same place is
  // an error.
  ASSERT_EQ(runInit(*sim, treeWithInit("<Mac pos=\"center\"/><ExtMtb pos=\"(3, 4)\"/><ExtMtb pos=\"(3, 4)\"/>")).error,
            "<no error>");
  ASSERT_EQ(sim->getMacList().size(), 1u);
  EXPECT_EQ(sim->getMacList()[0]->getState(), Mac::MAC_INFECTED);
  EXPECT_EQ(sim->getMacList()[0]->getPosition(), Pos2D(50, 50));
  EXPECT_EQ(sim->getStats().getTotalMac(Mac::MAC_INFECTED), 1);
  EXPECT_EQ(sim->getStats().getMacExposedToMtb(), 1);
  // Two bacteria placed, each counted once by the grid walk; the legacy
  // edition's first record leaves their totals to the first step.
  EXPECT_DOUBLE_EQ(sim->getStats().getTotExtMtb(), LEGACY_EDITION ? 0.0 : 2.0);
  EXPECT_DOUBLE_EQ(sim->getStats().getFixedMtbCEQ(), LEGACY_EDITION ? 0.0 : 1.0);
}

TEST_F(InitTest, CreatingACellWhereThereIsNoRoomNamesKindAndPosition)
{
  auto sim = model(Pos2D(10, 10));
  const Pos2D p(3, 7);
  sim->getCurrentGrid().setIndexedValue(YbGrid::N_KILLINGS, p, 1e6);  // caseum takes no cell
  EXPECT_EQ(errorOf([&] { sim->createMac(p, 0, Mac::MAC_RESTING, 0); }),
            "Attempt to add mac to position (3, 7), which has no room.");
#if !YB_LEGACY
  EXPECT_EQ(errorOf([&] { sim->createDCellZere(p, 0, Mac::MAC_RESTING); }),
            "Attempt to add a DCell to position (3, 7), which has no room.");
  EXPECT_EQ(errorOf([&] { sim->createFibroblast(p, 0, Fibroblast::FIB_ACTIVE); }),
            "Attempt to add Fibroblast to position (3, 7), which has no room.");
#endif
}
