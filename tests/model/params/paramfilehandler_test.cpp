/*
 * Checks how parameters travel from an XML tree into a set and back, and how a tree reaches the
 * disk. Load tests copy the shared shipped tree, edit some attributes, run loadWalk and compare
 * status, messages or values. Save tests load first, because a save depends on the flags that the
 * load leaves in the set. The write tests use a temporary folder and also check what is left in it
 * afterwards.
 */
#include "paramfiletestsupport.h"

#include "model/params/paramfilehandler.h"

#include <gtest/gtest.h>
#include "tests/support/filesizelimit.h"
#include "tests/support/modeltest.h"

#include <cmath>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <locale>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace paramfiletest;

namespace
{
// Boost's property tree keeps XML attributes in a special child of their element, which is
// inserted here between path and name. An empty path addresses an attribute of the root element YB
// itself.
std::string attrPath(const std::string& path, const std::string& name)
{
  return "YB." + (path.empty() ? std::string() : path + ".") + "<xmlattr>." + name;
}

void setAttr(ptree& tree, const std::string& path, const std::string& name, const std::string& text)
{
  // put overwrites an existing value and creates whatever is missing on the way, so a misspelt
  // path adds a new attribute instead of failing.
  tree.put(ptree::path_type(attrPath(path, name), '.'), text);
}

void removeAttr(ptree& tree, const std::string& path, const std::string& name)
{
  const std::string element = "YB." + (path.empty() ? std::string() : path + ".") + "<xmlattr>";
  // erase returns how many children it removed, so this proves that the attribute was there once.
  // The ASSERT leaves only this helper; the calling test carries on with the failure recorded.
  ASSERT_EQ(tree.get_child(ptree::path_type(element, '.')).erase(name), 1u) << path << "." << name;
}

// Sets the attribute to text, or removes it when text is nullptr.
void changeAttr(ptree& tree, const char* path, const char* name, const char* text)
{
  if (text)
    setAttr(tree, path, name, text);
  else
    removeAttr(tree, path, name);
}

std::string attrText(const ptree& tree, const std::string& path, const std::string& name)
{
  return tree.get<std::string>(ptree::path_type(attrPath(path, name), '.'));
}

// Decimal comma and thousands grouping: what a German desktop would give the process.
struct CommaNumpunct : std::numpunct<char>
{
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // One character with the value 3, meaning groups of three digits: 1234567.5 would come out as
  // 1.234.567,5.
  std::string do_grouping() const override { return "\3"; }
};

class CommaLocale
{
public:
  // std::cerr keeps the locale it already has when the global one changes, so it is imbued
  // separately. The locale object owns the new facet and deletes it.
  CommaLocale()
    : _locale(std::locale::classic(), new CommaNumpunct),
      _oldGlobal(std::locale::global(_locale)),
      _oldCerr(std::cerr.imbue(_locale))
  {
  }
  ~CommaLocale()
  {
    std::cerr.imbue(_oldCerr);
    std::locale::global(_oldGlobal);
  }

private:
  // Members are initialised in this order: _locale has to come first, as the two saved locales are
  // obtained by installing it.
  std::locale _locale;
  std::locale _oldGlobal;
  std::locale _oldCerr;
};
}  // namespace

TEST(ParamFileLoad, ShippedTreeLoadsEveryRowSilently)
{
  ptree tree = shippedTree();
  Params p(Pos2D(100, 100));
  const WalkResult r = loadWalk(tree, p);
  EXPECT_EQ(r.status, PARAM_OK);
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(p.Core_Mac_nrIntMtbCInf, 10);
  EXPECT_TRUE(p.Core_Mac_nrIntMtbCInf_desc._fromFile);
  EXPECT_EQ(p.Mod_Etanercept_kOff, 0.0013);  // second run of the path, same element
  // A row with a default that the file leaves out: default, not from the file.
  EXPECT_EQ(p.Mtb_maxGrowthBin, 0.007);
  EXPECT_FALSE(p.Mtb_maxGrowthBin_desc._fromFile);
}

TEST(ParamFileLoad, AbsentRowWithDefaultTakesTheDefault)
{
  ptree tree = shippedTree();
  removeAttr(tree, "Core", "timestepDiffusion");
  Params p(Pos2D(100, 100));
  // A fresh set already holds the default 6, so a different value is planted to show that the walk
  // itself assigns the default.
  p.Core_timestepDiffusion = 99.0;
  const WalkResult r = loadWalk(tree, p);
  EXPECT_EQ(r.status, PARAM_OK);
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(p.Core_timestepDiffusion, 6.0);
  EXPECT_FALSE(p.Core_timestepDiffusion_desc._fromFile);
}

// One row changed in an otherwise complete file.
TEST(ParamFileLoad, OneBadRowIsReported)
{
  if (LEGACY_EDITION)
    GTEST_SKIP() << "simulator table only: it reads simulator-only rows";
  struct Case
  {
    const char* path;
    const char* name;
    const char* text;  // nullptr: the attribute is removed
    int status;
    const char* messages;
  };
  // The texts are compared with everything the walk wrote to standard error. A fraction for an
  // int, trailing letters, an empty text and a negative unsigned count as unreadable; blanks
  // around a number do not. Both range ends are allowed: decayRate 0 and 1 pass, 1.0000001 fails,
  // and is shown as 1 because the printed value is rounded. A root attribute has an empty path,
  // hence the leading dot in its key.
  const Case cases[] = {
      {"Core.Mac", "nrIntMtbCInf", nullptr, PARAM_MISSING, "Invalid or missing parameter: Core.Mac.nrIntMtbCInf\n"},
      {"Core.Mac", "nrIntMtbCInf", "1.5", PARAM_MISSING, "Invalid or missing parameter: Core.Mac.nrIntMtbCInf\n"},
      {"Mtb", "growthExtMtbBound", "12abc", PARAM_MISSING, "Invalid or missing parameter: Mtb.growthExtMtbBound\n"},
      {"Mtb", "growthExtMtbBound", "", PARAM_MISSING, "Invalid or missing parameter: Mtb.growthExtMtbBound\n"},
      // Rows with a default: a value that is there but unreadable is not replaced silently.
      {"Core", "timestepDiffusion", "6,0", PARAM_MISSING, "Invalid or missing parameter: Core.timestepDiffusion\n"},
      {"Core", "timestepDiffusion", "abc", PARAM_MISSING, "Invalid or missing parameter: Core.timestepDiffusion\n"},
      {"DDTS", "maxAgentsPerCell", "-1", PARAM_MISSING, "Invalid or missing parameter: DDTS.maxAgentsPerCell\n"},
      {"", "mtbStopppingTimeStep", "x", PARAM_MISSING, "Invalid or missing parameter: .mtbStopppingTimeStep\n"},
      {"Core.Mac", "nrIntMtbCInf", " 12\t", PARAM_OK, ""},
      {"Mtb.Numbers", "decayRate", "1", PARAM_OK, ""},
      {"Mtb.Numbers", "decayRate", "0", PARAM_OK, ""},
      {"Mtb.Numbers", "decayRate", "1.0000001", PARAM_OUT_OF_RANGE,
       "Parameter outside of range: Mtb.Numbers.decayRate\nValue =  1 Range: 0 , 1\n"},
      {"Mtb.Agents", "elongationRateFactor", "2.5", PARAM_OUT_OF_RANGE,
       "Parameter outside of range: Mtb.Agents.elongationRateFactor\nValue =  2.5 Range: 1 , 2\n"},
      {"Drugs.INH", "partitionUsingSteadyState", "2", PARAM_OUT_OF_RANGE,
       "Parameter outside of range: Drugs.INH.partitionUsingSteadyState\nValue =  2 Range: 0 , 1\n"},
  };
  for (const Case& c : cases)
  {
    ptree tree = shippedTree();
    changeAttr(tree, c.path, c.name, c.text);
    Params p(Pos2D(100, 100));
    const WalkResult r = loadWalk(tree, p);
    const std::string what = std::string(c.path) + "." + c.name + " = " + (c.text ? c.text : "(absent)");
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.messages, c.messages) << what;
  }
}

TEST(ParamFileLoad, ValuesAsReadAndOutOfRangeValuesStayInForce)
{
  ptree tree = shippedTree();
  setAttr(tree, "Core.Mac", "nrIntMtbCInf", " 12\t");
  setAttr(tree, "Mtb.Numbers", "decayRate", "1.0000001");
  setAttr(tree, "Core", "kDeg", "-1.5E-3");
  Params p(Pos2D(100, 100));
  loadWalk(tree, p);
  EXPECT_EQ(p.Core_Mac_nrIntMtbCInf, 12);
  // Out of range is only reported: the value is neither clamped to 1 nor replaced by a default,
  // and the row still counts as read from the file.
  EXPECT_EQ(p.Mtb_Numbers_decayRate, 1.0000001);
  EXPECT_TRUE(p.Mtb_Numbers_decayRate_desc._fromFile);
  EXPECT_EQ(p.Core_kDeg, -1.5e-3);
}

// The walk goes on after a problem and a later one overwrites the status, so the result depends on
// table position, not on which problem is worse.
TEST(ParamFileLoad, SeveralProblemsAreReportedInTableOrderAndTheLastSetsTheStatus)
{
  if (LEGACY_EDITION)
    GTEST_SKIP() << "simulator table only: its missing rows have defaults in the legacy edition";
  struct Edit
  {
    const char* path;
    const char* name;
    const char* text;  // nullptr: the attribute is removed
  };
  struct Case
  {
    std::vector<Edit> edits;
    int status;
    const char* messages;  // nullptr: only the status is compared
  };
  // In the first case decayRate 1.5 is met before the absent nrIntMtbCInf, so the status ends as
  // PARAM_MISSING; the last case runs the other way and ends as PARAM_OUT_OF_RANGE. In the second,
  // Recruit is edited after NFkB but reported before it, which separates table order from edit
  // order.
  const Case cases[] = {
      // Mtb.Numbers.decayRate comes before Core.Mac.nrIntMtbCInf in the table.
      {{{"Core.Mac", "nrIntMtbCInf", nullptr}, {"Mtb.Numbers", "decayRate", "1.5"}},
       PARAM_MISSING,
       "Parameter outside of range: Mtb.Numbers.decayRate\nValue =  1.5 Range: 0 , 1\n"
       "Invalid or missing parameter: Core.Mac.nrIntMtbCInf\n"},
      {{{"Mtb", "growthExtMtbBound", nullptr},
        {"Core", "sourceDensity", "1.5"},
        {"NFkB", "NFkBTimeCoefficient", nullptr},
        {"Recruit.Prob.Tcell.Tgam", "maxRecProb", "-0.5"}},
       PARAM_MISSING,
       "Invalid or missing parameter: Mtb.growthExtMtbBound\n"
       "Parameter outside of range: Core.sourceDensity\nValue =  1.5 Range: 0 , 1\n"
       "Parameter outside of range: Recruit.Prob.Tcell.Tgam.maxRecProb\nValue =  -0.5 Range: 0 , 1\n"
       "Invalid or missing parameter: NFkB.NFkBTimeCoefficient\n"},
      {{{"Mtb", "growthExtMtbBound", nullptr}, {"Core", "sourceDensity", "1.5"}}, PARAM_OUT_OF_RANGE, nullptr},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    ptree tree = shippedTree();
    for (const Edit& e : c.edits)
      changeAttr(tree, e.path, e.name, e.text);
    Params p(Pos2D(100, 100));
    const WalkResult r = loadWalk(tree, p);
    EXPECT_EQ(r.status, c.status);
    if (c.messages)
    {
      EXPECT_EQ(r.messages, c.messages);
    }
  }
}

TEST(ParamFileLoad, NamesAreCaseSensitive)
{
  if (LEGACY_EDITION)
    GTEST_SKIP() << "simulator table only: its row has a default in the legacy edition";
  ptree tree = shippedTree();
  ptree core = tree.get_child("YB.Core");
  tree.get_child("YB").erase("Core");
  tree.get_child("YB").add_child("core", core);
  Params p(Pos2D(100, 100));
  const WalkResult r = loadWalk(tree, p);
  EXPECT_EQ(r.status, PARAM_MISSING);
  // The rename loses the rows below the element, nested ones included, so the messages are
  // searched, not compared whole.
  EXPECT_NE(r.messages.find("Invalid or missing parameter: Core.nrKillingsCaseation\n"), std::string::npos);
  EXPECT_NE(r.messages.find("Invalid or missing parameter: Core.Mac.maxAge\n"), std::string::npos);
}

TEST(ParamFileLoad, NumbersAreReadAndReportedInTheClassicLocaleWhateverTheProcessLocale)
{
  const CommaLocale comma;
  {
    ptree tree = shippedTree();
    setAttr(tree, "Core", "kDeg", "0.00158");
    setAttr(tree, "Mtb.Numbers", "decayRate", "1.25");
    // The comma locale would read this as 6; the classic one stops at the comma, which makes the
    // row unreadable.
    setAttr(tree, "Core", "timestepMolecular", "6,0");
    setAttr(tree, "Mtb", "growthExtMtbBound", "1.000");  // a thousands separator here
    Params p(Pos2D(100, 100));
    const WalkResult r = loadWalk(tree, p);
    EXPECT_EQ(p.Core_kDeg, 0.00158);
    EXPECT_EQ(p.Mtb_growthExtMtbBound, 1.0);
    EXPECT_EQ(r.messages, "Parameter outside of range: Mtb.Numbers.decayRate\nValue =  1.25 Range: 0 , 1\n"
                          "Invalid or missing parameter: Core.timestepMolecular\n");
  }
  {
    Params p(Pos2D(100, 100));
    ptree tree = shippedTree();
    loadWalk(tree, p);
    // Large enough to show grouping as well as the decimal sign: the process locale would write
    // 1.234.567,5.
    p.Core_kDeg = 1234567.5;
    saveWalk(p, tree);
    EXPECT_EQ(attrText(tree, "Core", "kDeg"), "1234567.5");
  }
}

TEST(ParamFileSave, SavingTheShippedFileUnchangedGivesItBackByteForByte)
{
  // Values in the %.16g form, comments and attributes that name no parameter
  // (the drug keys of MXF, LVX and GFX, the Init section) all survive.
  ptree tree = shippedTree();
  Params p(Pos2D(100, 100));
  ASSERT_EQ(loadWalk(tree, p).status, PARAM_OK);
  // Runs between load and save, so a derived value written back to the tree would show up as a
  // changed byte.
  p.computeParams();
  saveWalk(p, tree);
  EXPECT_EQ(writeTree(tree), readBytes(shippedFileName()));
}

TEST(ParamFileSave, OnlyRowsThatCameFromTheFileAreWritten)
{
  ptree tree = shippedTree();
  removeAttr(tree, "Core", "timestepDiffusion");
  Params p(Pos2D(100, 100));
  loadWalk(tree, p);
  p.Core_timestepDiffusion = 3.0;  // an edit of a row the file did not give
  p.Core_kDeg = 0.5;               // and of one it did
  saveWalk(p, tree);
  // Editing a value does not make its row part of the file: the save goes by _fromFile, which the
  // load left false here.
  EXPECT_FALSE(tree.get_optional<std::string>(ptree::path_type(attrPath("Core", "timestepDiffusion"), '.')));
  EXPECT_EQ(attrText(tree, "Core", "kDeg"), "0.5");
}

TEST(ParamFileSave, ValuesAreWrittenWithSixteenSignificantDigits)
{
  struct Case
  {
    double value;
    const char* text;
  };
  // 0.30000000000000004 needs 17 digits and becomes 0.3 at 16, so a save can change the last bits
  // of a value. Trailing zeros are dropped, and very large or tiny values take the exponent form.
  const Case cases[] = {{0.30000000000000004, "0.3"}, {0.1, "0.1"},        {1e-10, "1e-10"},
                        {2.5e16, "2.5e+16"},          {-40.0, "-40"},      {1.0 / 3.0, "0.3333333333333333"},
                        {5.2e-08, "5.2e-08"},         {123456.0, "123456"}};
  ptree tree = shippedTree();
  Params p(Pos2D(100, 100));
  loadWalk(tree, p);
  for (const Case& c : cases)
  {
    p.Core_kDeg = c.value;
    saveWalk(p, tree);
    EXPECT_EQ(attrText(tree, "Core", "kDeg"), c.text) << c.value;
  }
  p.Core_Mac_maxAge = -7;
  saveWalk(p, tree);
  EXPECT_EQ(attrText(tree, "Core.Mac", "maxAge"), "-7");
}

TEST(ParamFileSave, AMissingElementIsCreatedAtTheEndOfItsParent)
{
  if (LEGACY_EDITION)
    GTEST_SKIP() << "simulator table only: it ends with a simulator-only group";
  ptree tree = shippedTree();
  Params p(Pos2D(100, 100));
  loadWalk(tree, p);
  // Removed after the load: the rows are already marked as coming from the file, so the save still
  // writes them and has to rebuild the element.
  tree.get_child("YB.Core").erase("DCellZere");
  saveWalk(p, tree);
  const ptree& core = tree.get_child("YB.Core");
  ASSERT_EQ(core.back().first, "DCellZere");
  EXPECT_EQ(attrText(tree, "Core.DCellZere", "lymphaticsExitInterval"), "144");
  // The attributes in table order, as the walk put them.
  std::vector<std::string> names;
  for (const auto& a : core.back().second.get_child("<xmlattr>"))
    names.push_back(a.first);
  // Alphabetical order would put lymphaticsExitInterval first, so this list can tell the two
  // orders apart.
  EXPECT_EQ(names, (std::vector<std::string>{"percentOfMacInitNumber", "zereExitInterval", "lymphaticsExitInterval"}));
}

TEST(ParamFileSave, SaveThenLoadGivesTheSameSet)
{
  const LoadResult first = loadSet(shippedTree(), Pos2D(100, 100));
  ASSERT_TRUE(first.accepted) << first.messages;
  ptree tree = shippedTree();
  saveWalk(*first.params, tree);
  // Going through text instead of handing the tree over puts the writer and the parser into the
  // round trip too.
  const LoadResult second = loadSet(readTree(writeTree(tree)), Pos2D(100, 100));
  ASSERT_TRUE(second.accepted) << second.messages;
  expectSameSet(*first.params, *second.params);
}

TEST(ParamFileSave, ASavedFileReloadsToTheSameSetOnAnyGridSize)
{
  // The dose fraction is rescaled to the grid when a set is completed; a save
  // writes it as the file gave it.
  const LoadResult small = loadSet(shippedTree(), Pos2D(100, 100));
  ASSERT_TRUE(small.accepted) << small.messages;
  // On a 100 by 100 grid the factor is 0.25. Multiplying by a power of two is exact, so the
  // doubles can be compared for equality.
  EXPECT_EQ(small.params->DDTS_doseFraction, 1.17647e-06 * 0.25);
  ptree tree = shippedTree();
  saveWalk(*small.params, tree);
  // Had the save written the scaled value, about 2.94e-07, the next load would scale it again, to
  // about 7.35e-08 on the same grid.
  EXPECT_EQ(attrText(tree, "DDTS", "doseFraction"), "1.17647e-06");

  const LoadResult fromSaved = loadSet(readTree(writeTree(tree)), Pos2D(300, 300));
  const LoadResult fromShipped = loadSet(shippedTree(), Pos2D(300, 300));
  ASSERT_TRUE(fromSaved.accepted) << fromSaved.messages;
  expectSameSet(*fromSaved.params, *fromShipped.params);
}

namespace
{
// A folder of its own for each test, removed with everything in it.
class ParamFileWrite : public ModelTest
{
protected:
  void SetUp() override
  {
    char name[] = "/tmp/paramfilewrite.XXXXXX";
    // mkdtemp fills in the X characters in place, hence the writable array instead of a string
    // literal.
    ASSERT_NE(::mkdtemp(name), nullptr);
    _dir = name;
    _file = _dir + "/params.xml";
  }
  void TearDown() override
  {
    // rmdir removes only an empty folder, so the files go first, including a temporary one that a
    // failed write might leave.
    for (const std::string& f : entries())
      ::unlink((_dir + "/" + f).c_str());
    ::rmdir(_dir.c_str());
  }

  std::vector<std::string> entries() const
  {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(_dir.c_str()))
    {
      while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          names.push_back(e->d_name);
      ::closedir(d);
    }
    return names;
  }

  void writeOld(const std::string& text)
  {
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the mode is changed.
    std::ofstream(_file, std::ios::binary) << text;
    ::chmod(_file.c_str(), 0640);
  }

  std::string _dir;
  std::string _file;
};
}  // namespace

TEST_F(ParamFileWrite, ReplacesTheFileWithTheWholeTree)
{
  writeOld("old text");
  XMLHandler("YB").writeFile(_file, shippedTree());
  EXPECT_EQ(readBytes(_file), readBytes(shippedFileName()));
  EXPECT_EQ(entries(), std::vector<std::string>{"params.xml"});
  struct stat st;
  ASSERT_EQ(::stat(_file.c_str(), &st), 0);
  // The mask drops the file type bits. writeOld set 0640, so the replacement has to carry over the
  // old file's permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ParamFileWrite, AFailedWriteLeavesTheOldFileIntact)
{
  writeOld("old text");
  std::string error;
  try
  {
    // Destroyed as the exception leaves the try block, so it no longer exists when the checks
    // below read the files.
    const FileSizeLimit full(64);
    XMLHandler("YB").writeFile(_file, shippedTree());
  }
  catch (const std::runtime_error& e)
  {
    error = e.what();
  }

  EXPECT_EQ(error, "Unable to save parameter file '" + _file + "': write failed: File too large");
  EXPECT_EQ(readBytes(_file), "old text");
  EXPECT_EQ(entries(), std::vector<std::string>{"params.xml"});
}

TEST_F(ParamFileWrite, AFolderThatDoesNotExistIsReported)
{
  const std::string name = _dir + "/none/params.xml";
  try
  {
    XMLHandler("YB").writeFile(name, shippedTree());
    FAIL() << "no error";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_EQ(std::string(e.what()), "Unable to save parameter file '" + name +
                                         "': cannot create a file beside it: No such file or directory");
  }
  // Neither the folder none nor a temporary file may have been created on the way to the error.
  EXPECT_TRUE(entries().empty());
}
