/*
 * Saves a fibroblast to XML text, checks the order of the elements in its own part and in the
 * nested Agent part, then loads the text into a second object and compares. The element checks
 * sample positions.
 */
#include "model/agent/fibroblast.h"
#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

using namespace archivetest;

using AgentArchiveTest = ModelTest;

TEST_F(AgentArchiveTest, AFibroblastWritesItsAgentBaseThenItsOwnElementsAndReadsBackTheSame)
{
  const Fibroblast f(3, Pos2D(4, 5), Fibroblast::FIB_MYO);
  const std::string text = saveText("f", f);
  const std::vector<std::string> names = childNames(text, "boost_serialization.f");
  // The fixed size together with sampled positions catches an element added, dropped or moved
  // between the samples.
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
  // Saving the loaded cell again compares the elements that have no getter check here.
  EXPECT_EQ(saveText("f", loaded), text);
}
