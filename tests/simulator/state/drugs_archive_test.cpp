/*
 * Round-trips the drug records through XML archive text. The first test saves one record through a
 * pointer, reads it back, and pins both its values and the order of its elements. The second saves
 * a holder with one record and two bacterial drug states that refer to it, and checks that the
 * efflux data stays with the state it belongs to. In both, saving the loaded object again must
 * give the same text.
 */
#include "tests/model/state/drugsarchivetestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using archivetest::childNames;
using archivetest::loadText;
using archivetest::saveText;
using drugsarchivetest::Holders;

TEST_F(DrugsArchiveTest, ARecordReadsBackWithEveryElement)
{
  const std::unique_ptr<AntibioticSimulationGrid> saved(record());
  const AntibioticSimulationGrid* p = saved.get();
  const std::string text = saveText("record", p);
  // Loading through a pointer makes the archive allocate the object, so the pointer starts null
  // and is handed to a unique_ptr once the load has returned.
  AntibioticSimulationGrid* read = nullptr;
  loadText(text, "record", read);
  const std::unique_ptr<AntibioticSimulationGrid> loaded(read);

  // The cast gives the second save the same pointer-to-const type as the first. Comparing text
  // also covers the NaN, which would not compare equal as a value.
  EXPECT_EQ(saveText("record", static_cast<const AntibioticSimulationGrid*>(read)), text);
  EXPECT_EQ(loaded->getName(), "INH");
  EXPECT_EQ(loaded->getDim(), Pos2D(3, 4));
  EXPECT_EQ(loaded->getDosageInterval(), 24);
  // NaN is unequal to itself, so EXPECT_EQ could not check this one.
  EXPECT_TRUE(std::isnan(loaded->getBloodConcentration()));
  EXPECT_EQ(loaded->getCmax(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(loaded->getDrugConcentrationblood(), std::vector<double>({0.0, 0.0, 0.75}));
  EXPECT_EQ(loaded->getResistant().getIntMtb(), 4);
  EXPECT_EQ(loaded->getInitvector()[4], 1.5);
  EXPECT_EQ(loaded->getCurrentGrid()->getFreeConcentration(Pos2D(2, 3)), 6.0);
  EXPECT_EQ(loaded->getNextGrid()->_epithBnd_grid[5], -1.0);
  EXPECT_EQ(loaded->getDrugDistStat().getN(), 1);

  const std::vector<std::string> names = childNames(text, "boost_serialization.record");
  // The total and the sampled positions work together: an element inserted in the middle shifts
  // the later names, and one added at the end changes the size.
  ASSERT_EQ(names.size(), 126u);
  EXPECT_EQ(names[0], "_dim");
  EXPECT_EQ(names[1], "_name");
  EXPECT_EQ(names[2], "_vesselActivity");
  EXPECT_EQ(names[47], "_numberOfRandomMonoResistantBugsToAdd");
  EXPECT_EQ(names[48], "_ddts_kAbs");
  EXPECT_EQ(names[56], "_initialLoadMass");
  EXPECT_EQ(names[60], "_pMat");
  EXPECT_EQ(names[61], "_currentGrid");
  EXPECT_EQ(names[69], "_initvector");
  EXPECT_EQ(names[106], "_resistant");
  EXPECT_EQ(names[122], "_drugConcentrationblood");
  EXPECT_EQ(names[125], "_drugDistStat");
  // The nested records are short enough to have their full element lists compared, order included.
  EXPECT_EQ(childNames(text, "boost_serialization.record._currentGrid"),
            std::vector<std::string>({"_grid", "_u_grid", "_v_grid", "_casBnd_grid", "_epithBnd_grid", "_dim"}));
  EXPECT_EQ(childNames(text, "boost_serialization.record._resistant"),
            std::vector<std::string>({"_extMtb", "_nonrepExtMtb", "_intMtb", "_totMtb"}));
  // A valarray: count and items, no item_version.
  EXPECT_NE(text.find("<_initvector>\n\t\t<count>5</count>\n\t\t<item>"), std::string::npos);
}

// The efflux half of the holders' round trip (the shared record is the
// editions' own case).
TEST_F(DrugsArchiveTest, ADrugStateKeepsItsEffluxPumpsAndInducingRangeAcrossALoad)
{
  Holders saved;
  saved.records.push_back(record());
  for (int i = 0; i < 2; ++i)
  {
    // Both states are built on the same record, and their concentrations differ, 0.5 and 1.5, so
    // that the two can be told apart in the text.
    saved.states.push_back(new AntibioticConcentration(saved.records[0]));
    saved.states.back()->setConcentration(i + 0.5);
  }
  // This is a reference into the saved state, so the assignment below fills that state, and the
  // same name serves as the expected value after the load.
  std::vector<bool>& bits = saved.states[1]->getTimeInEffluxInducingRange();
  bits = {true, false, true, true, false};
  // State 0 gets neither pumps nor bits, which makes it the control for the checks on state 1.
  saved.states[1]->setHasEffluxPumps(true);

  const std::string text = saveText("holders", saved);
  EXPECT_EQ(childNames(text, "boost_serialization.holders.states.item"),
            std::vector<std::string>({"_abxgrid", "_concentration", "_releaseTime", "_currentLoadMass",
                                      "_isGeneticallyResistant", "_hasCompensatoryMutation", "_mtbSpecificC50Extra",
                                      "_mtbSpecificC50Intra", "_mtbSpecificC50Nonrep", "_hasEffluxPumps",
                                      "_timeInEffluxInducingRange"}));
  // Bits are written as 1 and 0 items after their count: five entries, of which the first two,
  // true and false, are matched here.
  EXPECT_NE(text.find("<_timeInEffluxInducingRange>\n\t\t\t\t<count>5</count>\n\t\t\t\t<item>1</item>\n\t\t\t\t"
                      "<item>0</item>"),
            std::string::npos);

  Holders loaded;
  loadText(text, "holders", loaded);
  ASSERT_EQ(loaded.states.size(), 2u);
  EXPECT_TRUE(loaded.states[1]->getHasEffluxPumps());
  EXPECT_EQ(loaded.states[1]->getTimeInEffluxInducingRange(), bits);
  // The pumps' induction counts the set bits it was given.
  EXPECT_EQ(loaded.states[1]->getEffluxInducingCount(), 3);
  // State 0 was given no bits, so its count must not pick up the 3 of its neighbour.
  EXPECT_EQ(loaded.states[0]->getEffluxInducingCount(), 0);
  EXPECT_EQ(saveText("holders", loaded), text);
}
