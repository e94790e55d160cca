/*
 * Saves groups of bacteria through a base-class pointer and loads them back, which needs the
 * archive to record and recreate the derived class. The tests cover the round trip of four group
 * kinds, the nesting and order of the elements, a single bacterium with a NaN growth rate, and the
 * refusal of edited text. Number groups hold a count for each state, while agent groups hold a
 * list of bacteria for each state.
 */
#include "tests/model/state/mtbarchivetestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using archivetest::anyErrorOf;
using archivetest::childNames;
using archivetest::replaced;
using mtbarchivetest::bacterium;
using mtbarchivetest::loadGroup;
using mtbarchivetest::saveGroup;

TEST_F(MtbArchiveTest, EveryGroupKindReadsBackAsItsOwnClassWithTheSameContent)
{
  // The table has one row for each group kind: a label for failure messages, a factory, and the
  // active and dead counts expected after loading.
  const struct
  {
    const char* kind;
    // The factory returns a new group, which the loop below takes over in a unique_ptr.
    std::function<MtbGroup*()> make;
    // The expected counts are doubles, the form in which number groups write theirs.
    double active, dead;
  } cases[] =
      {
          {"numbers", [] { return new MtbNumberGroup(12, false, 0.0, 0.0, 0.25, MTB_EXTRACELLULAR_NONREP); }, 12, 0},
          {"numbers with metabolism", [] { return new MtbNumberFbaGroup(5, MTB_INTRACELLULAR); }, 5, 0},
          {"agents",
           []
           {
    MtbAgentGroup* g = new MtbAgentGroup(MTB_EXTRACELLULAR);
    // The two arguments of bacterium are the stored growth rate and the decay clock, as the NaN
    // test further down reads them back.
    g->getMtbList(MtbStateDef::MTB_ACTIVE).push_back(bacterium(0.5, 0));
    g->getMtbList(MtbStateDef::MTB_ACTIVE).push_back(bacterium(0.75, 0));
    // A dead bacterium goes into its own list, so this group must report 2 active and 1 dead.
    g->getMtbList(MtbStateDef::MTB_DEAD).push_back(bacterium(0.0, 3));
    return g;
           },
           2, 1},
          {"agents with metabolism",
           []
           {
    MtbAgentFbaGroup* g = new MtbAgentFbaGroup();
    g->getMtbList(MtbStateDef::MTB_ACTIVE).push_back(bacterium(0.125, 0));
    return g;
           },
           1, 0},
    };
  for (const auto& c : cases)
  {
    const std::unique_ptr<MtbGroup> saved(c.make());
    const std::string text = saveGroup(saved.get());
    const std::unique_ptr<MtbGroup> loaded = loadGroup(text);
    // The checks below dereference the group, so a null result has to end the test here.
    ASSERT_TRUE(loaded) << c.kind;
    // typeid on a dereferenced polymorphic object gives its dynamic type. A load that built a base
    // class, say a number group without its metabolism part, would fail here even with equal
    // counts.
    EXPECT_EQ(typeid(*loaded), typeid(*saved)) << c.kind;
    EXPECT_EQ(loaded->getLocation(), saved->getLocation()) << c.kind;
    EXPECT_EQ(loaded->getCount(MtbStateDef::MTB_ACTIVE), c.active) << c.kind;
    EXPECT_EQ(loaded->getCount(MtbStateDef::MTB_DEAD), c.dead) << c.kind;
    EXPECT_EQ(saveGroup(loaded.get()), text) << c.kind;
  }
}

TEST_F(MtbArchiveTest, GroupsWriteTheirBaseElementsFirst)
{
  MtbNumberGroup numbers(12, false, 0.0, 0.0, 0.25, MTB_EXTRACELLULAR);
  // With 12 active bacteria from the constructor, this makes the saved pair 12 then 3: the active
  // count comes first, the dead count second.
  numbers.inc(MtbStateDef::MTB_DEAD, 3);
  const std::string text = saveGroup(&numbers);
  EXPECT_EQ(childNames(text, "boost_serialization.group"), std::vector<std::string>({"MtbGroup", "mtb", "growthRate"}));
  EXPECT_EQ(childNames(text, "boost_serialization.group.MtbGroup"),
            std::vector<std::string>({"_groupType", "_location"}));
  // Type 0 marks a number group, where agent groups carry 1, and location 1 is the extracellular
  // one. Both are plain integers in the text, so renumbering either enumeration would change the
  // meaning of saved states.
  EXPECT_NE(text.find("<_groupType>0</_groupType>\n\t\t<_location>1</_location>"), std::string::npos);
  EXPECT_NE(text.find("<mtb>\n\t\t<count>2</count>\n\t\t<item>1.20000000000000000e+01</item>\n\t\t"
                      "<item>3.00000000000000000e+00</item>\n\t</mtb>"),
            std::string::npos);
  // The first registered class.
  EXPECT_NE(text.find("<group class_id=\"0\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">"), std::string::npos);

  MtbNumberFbaGroup fba(1, MTB_INTRACELLULAR);
  // A derived group nests its direct parent as its first element. MtbGroup therefore lies one
  // level deeper here, inside MtbNumberGroup.
  EXPECT_EQ(childNames(saveGroup(&fba), "boost_serialization.group"),
            std::vector<std::string>({"MtbNumberGroup", "reserve", "tagLostMaxReserveCorrection"}));

  MtbAgentFbaGroup agents;
  agents.getMtbList(MtbStateDef::MTB_ACTIVE).push_back(bacterium(0.5, 0));
  const std::string agentText = saveGroup(&agents);
  // The agent group with metabolism adds no elements of its own, so the parent is its single
  // child.
  EXPECT_EQ(childNames(agentText, "boost_serialization.group"), std::vector<std::string>({"MtbAgentGroup"}));
  EXPECT_EQ(childNames(agentText, "boost_serialization.group.MtbAgentGroup"),
            std::vector<std::string>({"MtbGroup", "mtb"}));
  // No dead bacteria: an empty second list.
  EXPECT_NE(agentText.find("</item>\n\t\t\t<item>\n\t\t\t\t<count>0</count>\n\t\t\t\t<item_version>0</item_version>\n"
                           "\t\t\t</item>\n\t\t</mtb>"),
            std::string::npos);
}

TEST_F(MtbArchiveTest, ABacteriumKeepsItsElementsAndANaNRate)
{
  MtbAgentGroup group(MTB_EXTRACELLULAR);
  // The decay clock of 7 is a value that can be recognised after the load, next to a growth rate
  // that cannot be compared with ==.
  group.getMtbList(MtbStateDef::MTB_ACTIVE).push_back(bacterium(std::numeric_limits<double>::quiet_NaN(), 7));
  const std::string text = saveGroup(&group);
  // NaN has to be written in a form the reader accepts again, which the load below confirms.
  EXPECT_NE(text.find("<storedGrowthRate>nan</storedGrowthRate>"), std::string::npos);
  const std::unique_ptr<MtbGroup> loaded = loadGroup(text);
  // at() throws if the list came back empty, where operator[] would be undefined.
  const Mtb* m = loaded->getMtbList(MtbStateDef::MTB_ACTIVE).at(0);
  EXPECT_TRUE(std::isnan(m->getStoredGrowthRate()));
  EXPECT_EQ(m->getDecayClock(), 7);
  EXPECT_TRUE(m->getMtbTracking());
  EXPECT_EQ(m->getState(), MtbStateDef::MTB_ACTIVE);

  // In this path the outer item is the list for one state and the inner item is a bacterium in it.
  const std::vector<std::string> names = childNames(text, "boost_serialization.group.mtb.item.item");
  EXPECT_EQ(names, std::vector<std::string>({"Agent",
                                             "state",
                                             "nextState",
                                             "biomass",
                                             "reserve",
                                             "storedGrowthRate",
                                             "mtbTracking",
                                             "reserveProduction",
                                             "reserveConsumption",
                                             "O2delta",
                                             "GlcDelta",
                                             "TAGdelta",
                                             "biomassDegRate",
                                             "effectiveGrowthRate",
                                             "tagLostMaxReserveCorrection",
                                             "generationTime",
                                             "nrDivisions",
                                             "parentID",
                                             "abxConcentrationList",
                                             "_decayClock"}));
}

// Starts from valid text and changes one value at a time, so each refusal can be traced to that
// value.
TEST_F(MtbArchiveTest, BadGroupAndBacteriumContentIsRefused)
{
  MtbAgentGroup group(MTB_EXTRACELLULAR);
  group.getMtbList(MtbStateDef::MTB_ACTIVE).push_back(bacterium(0.5, 0));
  const std::string text = saveGroup(&group);
  const struct
  {
    // Here from is the element as saved, to is its replacement, and message is the full error
    // expected.
    const char *from, *to, *message;
  } cases[] = {
      {"<_location>1</_location>", "<_location>3</_location>",
       "Invalid saved state: MtbGroup _location is 3, expected 0 to 2"},
      {"<_groupType>1</_groupType>", "<_groupType>-1</_groupType>",
       "Invalid saved state: MtbGroup _groupType is -1, expected 0 to 1"},
      {"<state>0</state>", "<state>2</state>", "Invalid saved state: Mtb state is 2, expected 0 to 1"},
      {"<nextState>0</nextState>", "<nextState>9</nextState>",
       "Invalid saved state: Mtb nextState is 9, expected 0 to 1"},
  };
  // The accepted ranges include both ends: location 3 fails against 0 to 2, and group type -1
  // shows that the lower bound is checked too. The replacement text labels a failure, since it
  // names the element and the bad value.
  for (const auto& c : cases)
    EXPECT_EQ(anyErrorOf([&] { loadGroup(replaced(text, c.from, c.to)); }), c.message) << c.to;

  // A number group has exactly two counts, active and dead. Text that claims three is stopped by
  // Boost's own check on fixed-size arrays, hence a message without the "Invalid saved state"
  // prefix.
  MtbNumberGroup numbers(1, false, 0.0, 0.0, 0.0, MTB_EXTRACELLULAR);
  const std::string three = replaced(saveGroup(&numbers), "<count>2</count>", "<count>3</count>");
  EXPECT_EQ(anyErrorOf([&] { loadGroup(three); }), "array size too short");
}
