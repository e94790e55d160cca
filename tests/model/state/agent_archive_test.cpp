#include "model/agent/fibroblast.h"
#include "model/agent/tgam.h"
#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

using namespace archivetest;

namespace
{
class AgentArchiveTest : public ModelTest
{
};
}  // namespace

TEST_F(AgentArchiveTest, AFibroblastWritesItsAgentBaseThenItsOwnElementsAndReadsBackTheSame)
{
  const Fibroblast f(3, Pos2D(4, 5), Fibroblast::FIB_MYO);
  const std::string text = saveText("f", f);
  const std::vector<std::string> names = childNames(text, "boost_serialization.f");
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names[0], "Agent");
  EXPECT_EQ(names[1], "state");
  EXPECT_EQ(names[6], "cumulativeBoundTGFB");
  EXPECT_EQ(names[14], "IL10int");
  const std::vector<std::string> agent = childNames(text, "boost_serialization.f.Agent");
  ASSERT_EQ(agent.size(), 69u);
  EXPECT_EQ(agent[0], "id");
  EXPECT_EQ(agent[3], "pos");
  EXPECT_EQ(agent[7], "cumulativeBoundTGFB");
  EXPECT_EQ(agent[67], "ifx3sTNF");
  EXPECT_EQ(agent[68], "_lasttimestep");
  Fibroblast loaded;
  loadText(text, "f", loaded);
  EXPECT_EQ(loaded.getPosition(), Pos2D(4, 5));
  EXPECT_EQ(loaded.getState(), Fibroblast::FIB_MYO);
  EXPECT_EQ(saveText("f", loaded), text);
}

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
  Tgam loaded;
  loadText(text, "t", loaded);
  EXPECT_EQ(saveText("t", loaded), text);
}

TEST_F(AgentArchiveTest, TheGeneratorReadsBackAndContinuesWithTheSameNumbers)
{
  for (int i = 0; i < 100; ++i)
    g_Rand.getInt(0, 10);
  g_Rand.getReal();
  const std::string text = saveText("r", g_Rand);
  EXPECT_EQ(childNames(text, "boost_serialization.r"),
            (std::vector<std::string>{"boost_version", "_seed", "_eng", "_realEng", "_lastReal", "_lastInt"}));
  Rand loaded(3);
  loadText(text, "r", loaded);
  Rand reference = g_Rand;
  for (int i = 0; i < 1000; ++i)
  {
    ASSERT_EQ(loaded.getInt(0, 1 << 30), reference.getInt(0, 1 << 30));
    ASSERT_EQ(loaded.getReal(), reference.getReal());
  }
}
