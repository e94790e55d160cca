/*
 * Saves a T cell and the random generator as XML text and checks the names and order of the
 * elements. The reloaded cell is judged by saving it again, the reloaded generator by the numbers
 * it draws next.
 */
#include "model/agent/tgam.h"
#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace archivetest;

// Also the fixture of the simulator's own agents' archive cases.
using AgentArchiveTest = ModelTest;

TEST_F(AgentArchiveTest, ATgamWritesTcellThenItsEightElementsUnderTheirNames)
{
  const Tgam t(2, Pos2D(1, 1), Tgam::TGAM_ACTIVE, true, true);
  const std::string text = saveText("t", t);
  EXPECT_EQ(childNames(text, "boost_serialization.t"),
            (std::vector<std::string>{"Tcell", "state", "nextState", "transitionTime", "AntigenStim", "DownRegulated",
                                      "ICOS", "IFN-gProducer", "TNFProducer"}));
  EXPECT_EQ(childNames(text, "boost_serialization.t.Tcell"),
            (std::vector<std::string>{"Agent", "proliferationTime", "divisionCount", "cognate", "macInteractionStat",
                                      "exposedMacInteractionStat", "totalExposedMacInteractions"}));
  // Comparing the two texts covers every saved element at once, including those without an
  // accessor.
  Tgam loaded;
  loadText(text, "t", loaded);
  EXPECT_EQ(saveText("t", loaded), text);
}

// The agent's numbers go into the saved state as their table's savedIn column
// says; the derived distance from the centre, a property but no member, never.
TEST_F(AgentArchiveTest, AnAgentSavesItsNumbersButNotItsDistanceFromTheCenter)
{
  const Tgam t(2, Pos2D(1, 1), Tgam::TGAM_ACTIVE, true, true);
  const std::vector<std::string> agent = childNames(saveText("t", t), "boost_serialization.t.Tcell.Agent");
  const auto has = [&](const char* name) { return std::find(agent.begin(), agent.end(), name) != agent.end(); };
  EXPECT_TRUE(has("mTNF"));
  EXPECT_TRUE(has("ifx3sTNF"));
  EXPECT_FALSE(has("DistanceFromCenter"));
  // Pins the end of the list, so an element appended after it shows up here.
  EXPECT_EQ(agent.back(), "_lasttimestep");
}

TEST_F(AgentArchiveTest, TheGeneratorReadsBackAndContinuesWithTheSameNumbers)
{
  // Moves the generator away from its seeded start: a load that restored the seed alone would then
  // draw other numbers.
  for (int i = 0; i < 100; ++i)
    g_Rand.getInt(0, 10);
  g_Rand.getReal();
  const std::string text = saveText("r", g_Rand);
  EXPECT_EQ(childNames(text, "boost_serialization.r"),
            (std::vector<std::string>{"boost_version", "_seed", "_eng", "_realEng", "_lastReal", "_lastInt"}));
  // Starts from a seed of its own, which the load has to replace.
  Rand loaded(3);
  loadText(text, "r", loaded);
  // A copy, so the comparison leaves g_Rand where it was saved.
  Rand reference = g_Rand;
  for (int i = 0; i < 1000; ++i)
  {
    // Integer and real draws alternate, so a state lost for either kind breaks the sequence.
    ASSERT_EQ(loaded.getInt(0, 1 << 30), reference.getInt(0, 1 << 30));
    ASSERT_EQ(loaded.getReal(), reference.getReal());
  }
}
