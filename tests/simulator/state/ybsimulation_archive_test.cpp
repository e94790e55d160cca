/*
 * Pins the layout of a whole saved simulation and of its current grid, reading the XML as a
 * property tree. The first test runs one step of the shipped model and checks the root's version,
 * its elements and the random generator's part. The second places two agents in an empty model,
 * checks how grid slots record their class, and loads the text to see the agent lists and the
 * slots share the same objects.
 */
#include "model/agent/dcellzere.h"
#include "model/agent/mac.h"
#include "tests/model/state/savedstatetestsupport.h"

#include <boost/version.hpp>

using namespace savedstatetest;

using RootElementsTest = SavedStateTest;

TEST_F(RootElementsTest, RootIsYbVersion4386WithItsFortyTwoElementsInOrder)
{
  auto sim = shippedModel();
  sim->solve(false);
  const ptree doc = parse(saveText(*sim));
  const ptree& yb = root(doc);
  EXPECT_EQ(attribute(yb, "version"), "4386");
  EXPECT_EQ(attribute(yb, "class_id"), "0");
  const std::vector<std::string> names = childNames(yb);
  // Sampled names and the total fix the order of the root's elements.
  ASSERT_EQ(names.size(), 42u);
  EXPECT_EQ(names[0], "_time");
  EXPECT_EQ(names[1], "_grid");
  EXPECT_EQ(names[11], "diffusionMethod");
  EXPECT_EQ(names[37], "_stats");
  EXPECT_EQ(names[38], "nextID");
  EXPECT_EQ(names[41], "g_Rand");
  // The diffusion method is stored as its enumeration number, so reordering that enumeration would
  // change what a saved state means.
  EXPECT_EQ(yb.get<int>("diffusionMethod"), int(DIFF_ADE_SWAP));
  EXPECT_EQ(childNames(yb.get_child("_grid")), (std::vector<std::string>{"CurrentGrid", "NextGrid"}));
  EXPECT_EQ(childNames(yb.get_child("g_Rand")),
            (std::vector<std::string>{"boost_version", "_seed", "_eng", "_realEng", "_lastReal", "_lastInt"}));
  // The generator's part records the Boost version the program is compiled with.
  EXPECT_EQ(yb.get<long>("g_Rand.boost_version"), long(BOOST_VERSION));
  EXPECT_EQ(childNames(yb.get_child("center")), (std::vector<std::string>{"x", "y"}));
}

TEST_F(RootElementsTest, GridElementsInOrderAndSlotAgentsCarryTheirRegisteredClass)
{
  auto sim = emptyModel(5);
  Mac* mac = sim->createMac(Pos2D(1, 1), 0, Mac::MAC_RESTING, 0);
  sim->createDCellZere(Pos2D(2, 2), 0, Mac::MAC_RESTING);
  ASSERT_NE(mac, nullptr);
  const std::string text = saveText(*sim);
  const ptree doc = parse(text);
  const ptree& grid = root(doc).get_child("_grid.CurrentGrid");
  const std::vector<std::string> names = childNames(grid);
  ASSERT_EQ(names.size(), 70u);
  EXPECT_EQ(names[0], "_dim");
  EXPECT_EQ(names[1], "_nKillings");
  EXPECT_EQ(names[13], "_TNF");
  EXPECT_EQ(names[14], "_u_TNF");
  EXPECT_EQ(names[60], "_v_TGFBActive");
  EXPECT_EQ(names[61], "_collagen");
  EXPECT_EQ(names[64], "_agents");
  EXPECT_EQ(names[69], "_ddtsDynamics");
  std::vector<std::string> classes;
  // Slots without an agent are null pointers, which Boost writes with class_id -1. The check on
  // the name skips children that are not items, such as the count.
  for (const auto& item : grid.get_child("_agents"))
    if (item.first == "item" && attribute(item.second, "class_id") != "-1")
      classes.push_back(attribute(item.second, "class_id"));
  // Ids are given in order of first appearance: the root has 0, the macrophage at (1, 1) gets 1
  // and the dendritic cell at (2, 2) gets 2. A second agent of either class would carry
  // class_id_reference instead, so one of each keeps this simple.
  EXPECT_EQ(classes, (std::vector<std::string>{"1", "2"}));

  auto loaded = emptyModel(5);
  loadText(*loaded, text);
  ASSERT_EQ(loaded->getDcellList().size(), 1u);
  // The list and the grid slot must hold the same object, not two equal copies.
  EXPECT_EQ(loaded->getCurrentGrid().getAgent(Pos2D(2, 2), 0), loaded->getDcellList()[0]);
  EXPECT_NE(dynamic_cast<const DCellZere*>(loaded->getCurrentGrid().getAgent(Pos2D(2, 2), 0)), nullptr);
  EXPECT_EQ(loaded->getMacList().size(), 1u);
}
