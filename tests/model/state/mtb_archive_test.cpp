#include "model/mtb/nutrients.h"

#include "tests/model/state/mtbarchivetestsupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using archivetest::anyErrorOf;
using archivetest::childNames;
using archivetest::loadText;
using archivetest::saveText;
using mtbarchivetest::registerGroups;
using mtbarchivetest::saveGroup;

// The library checks a pointer of an abstract type against the class the
// file names only once the pointer holds the object, made for it or read
// before: a refused pointer must not keep it.
TEST_F(MtbArchiveTest, AGroupPointerToAnotherClassIsRefusedAndKeepsNoObject)
{
  // Read with Nutrients registered first, the file's class 0 is Nutrients.
  const auto nutrientsFirst = [](yb_archive::IArchive& ar)
  {
    ar.template register_type<Nutrients>();
    registerGroups(ar);
  };
  MtbNumberGroup numbers(1, false, 0.0, 0.0, 0.0, MTB_EXTRACELLULAR);
  MtbGroup* made = nullptr;
  EXPECT_NE(anyErrorOf([&] { loadText(saveGroup(&numbers), "group", made, nutrientsFirst); }), "<no error>");
  EXPECT_EQ(made, nullptr);

  // The second pointer names the object the first one read.
  Nutrients n(1.0, 2.0, 3.0);
  const std::pair<Nutrients*, Nutrients*> same(&n, &n);
  const std::string text =
      saveText("pair", same, [](yb_archive::OArchive& ar) { ar.template register_type<Nutrients>(); });
  std::pair<Nutrients*, MtbGroup*> read(nullptr, nullptr);
  EXPECT_NE(anyErrorOf([&] { loadText(text, "pair", read, nutrientsFirst); }), "<no error>");
  ASSERT_NE(read.first, nullptr);
  EXPECT_EQ(read.first->_O2, 1.0);
  EXPECT_EQ(read.second, nullptr);
  delete read.first;
}

TEST_F(MtbArchiveTest, NutrientsWriteTheirThreeAmounts)
{
  const Nutrients saved(1.5, std::numeric_limits<double>::infinity(), 0.25);
  const std::string text = saveText("n", saved);
  EXPECT_EQ(childNames(text, "boost_serialization.n"), std::vector<std::string>({"_O2", "_glucose", "_tag"}));
  Nutrients loaded;
  loadText(text, "n", loaded);
  EXPECT_EQ(loaded._O2, 1.5);
  EXPECT_EQ(loaded._glucose, std::numeric_limits<double>::infinity());
  EXPECT_EQ(loaded._tag, 0.25);
}
