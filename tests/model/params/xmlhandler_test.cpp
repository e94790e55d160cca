/*
 * Pins what XMLHandler writes, reads and refuses. The writer tests turn short XML texts or
 * hand-made trees into text with writeTree and compare it byte for byte, so blanks and line ends
 * count. The reader tests cover duplicates, the byte order mark, nesting depth and file size, and
 * check that a failed read leaves the caller's tree as it was. Streams go through read and names
 * through readFile, and the two word their errors differently.
 */
#include "paramfiletestsupport.h"

#include "tests/support/errorof.h"

#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace paramfiletest;

namespace
{
// The writer puts this line first even for an empty tree, so the expected texts below hold only
// what follows it.
const std::string HEADER = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
}

TEST(XMLWriter, WorkedExampleByteForByte)
{
  const ptree tree = readTree(
      "<?xml version=\"1.0\"?>\n<YB>\n<!-- c -->\n<Core a=\"1\" b=\"2\" c=\"3\">\n  <Mac x=\"5\"/>\n</Core>\n</YB>\n");
  // Core has three attributes, so each gets its own line and the closing > stands alone; Mac has
  // one and stays on a single line.
  EXPECT_EQ(writeTree(tree), HEADER + "<YB>\n"
                                      "    <!-- c -->\n"
                                      "    <Core\n"
                                      "        a = \"1\"\n"
                                      "        b = \"2\"\n"
                                      "        c = \"3\"\n"
                                      "        >\n"
                                      "        <Mac x = \"5\"             />\n"
                                      "    </Core>\n"
                                      "</YB>\n");
}

TEST(XMLWriter, LayoutRules)
{
  struct Case
  {
    const char* what;
    const char* in;
    const char* out;
  };
  // The gap before the end of a one-line tag is the indentation of the next level, plus one blank
  // after an attribute: 4 blanks for a bare YB, 8 for E inside it, 1 + 4 for YB with two
  // attributes. A tag without attributes that has children gets no gap.
  const Case cases[] = {
      {"no children at all", "", ""},
      {"comment at the top level", "<!--top--><YB/>", "<!--top-->\n<YB    />\n"},
      {"empty element", "<YB><E/></YB>", "<YB>\n    <E        />\n</YB>\n"},
      {"two attributes stay on the start line, no children", "<YB a='1' b='2'/>", "<YB a = \"1\" b = \"2\"     />\n"},
      {"two attributes with children", "<YB a='1' b='2'><E/></YB>",
       "<YB a = \"1\" b = \"2\"     >\n    <E        />\n</YB>\n"},
      {"three attributes, no children", "<YB a='1' b='2' c='3'/>",
       "<YB\n    a = \"1\"\n    b = \"2\"\n    c = \"3\"\n    />\n"},
      {"only child a comment", "<YB><E><!--x--></E></YB>", "<YB>\n    <E>\n        <!--x-->\n    </E>\n</YB>\n"},
      {"element text is not written", "<YB><E>text</E></YB>", "<YB>\n    <E        />\n</YB>\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(writeTree(readTree(c.in)), HEADER + c.out) << c.what;
}

TEST(XMLWriter, TextChildrenAreWrittenWithoutLineEnd)
{
  ptree tree;
  // Text stored as an element's own data is dropped by the writer, but an <xmltext> child is
  // written. It gets the indentation of a child and no line end, so the four blanks before </E>
  // are that tag's own indentation.
  tree.put("YB.E.<xmltext>", "a<b");
  EXPECT_EQ(writeTree(tree), HEADER + "<YB>\n    <E>\n        a&lt;b    </E>\n</YB>\n");
}

TEST(XMLWriter, KeptTextIsEscapedSoTheFileStaysWellFormed)
{
  // The reader has replaced the entities by their characters.
  const ptree tree = readTree("<YB note='say &quot;a&lt;b&quot; &amp; &#9;tab&#10;line'><!-- a -- b -->"
                              "<!-- ends with --->\n</YB>");
  // Asserted, because the escaping below proves nothing unless the tree holds the plain
  // characters.
  ASSERT_EQ(tree.get<std::string>("YB.<xmlattr>.note"), "say \"a<b\" & \ttab\nline");
  const std::string text = writeTree(tree);
  // Tab and line feed go out as character references, since XML lets a reader turn raw ones in an
  // attribute into blanks. XML also forbids two hyphens in a row inside a comment, so they are
  // parted by a blank, and a comment ending in a hyphen gets a blank before its end mark.
  EXPECT_EQ(text, HEADER + "<YB note = \"say &quot;a&lt;b&quot; &amp; &#9;tab&#10;line\"     >\n"
                           "    <!-- a - - b -->\n"
                           "    <!-- ends with - -->\n"
                           "</YB>\n");
  // Only the attribute is compared after the second reading; the comments were changed by the
  // writer.
  const ptree again = readTree(text);
  EXPECT_EQ(again.get<std::string>("YB.<xmlattr>.note"), "say \"a<b\" & \ttab\nline");
}

TEST(XMLWriter, WrittenFileReadsBackToTheSameTree)
{
  const ptree& tree = shippedTree();
  // Tree equality covers keys, values and the order of children, so a reordered or lost entry
  // fails as well.
  EXPECT_EQ(readTree(writeTree(tree)), tree);
}

TEST(XMLReader, FirstOccurrenceOfAnElementOrAttributeIsTheOneRead)
{
  // The property tree keeps duplicates side by side instead of merging them. The lookup must give
  // 1, not the 2 of the second attribute or the 3 of the second Core.
  ptree tree = readTree("<YB><Core kDeg='1' kDeg='2'/><Core kDeg='3'/></YB>");
  EXPECT_EQ(tree.get<std::string>("YB.Core.<xmlattr>.kDeg"), "1");
}

TEST(XMLReader, ByteOrderMarkIsSkipped)
{
  // The last hex escape ends at the < sign. A hex digit right after it would be taken into the
  // escape and change the bytes.
  const ptree tree = readTree("\xEF\xBB\xBF<YB a='1'/>");
  EXPECT_EQ(tree.get<std::string>("YB.<xmlattr>.a"), "1");
}

TEST(XMLReader, ReadErrorsLeaveTheTreeUnchanged)
{
  XMLHandler handler("YB");
  const ptree before = readTree("<YB a='1'/>");
  {
    ptree tree = before;
    std::ifstream missing("/nonexistent/dir/params.xml");
    try
    {
      handler.read(missing, tree);
      FAIL() << "no error for a stream that failed to open";
    }
    catch (const boost::property_tree::xml_parser_error& e)
    {
      // A stream carries no file name, so the parser's error shows its placeholder instead.
      EXPECT_STREQ(e.what(), "<unspecified file>: read error");
    }
    EXPECT_EQ(tree, before);
  }
  {
    ptree tree = before;
    std::istringstream bad("<YB>\n<Core a='1'>\n</YB");
    try
    {
      handler.read(bad, tree);
      FAIL() << "no error for a malformed document";
    }
    catch (const boost::property_tree::xml_parser_error& e)
    {
      // Only the start is compared: the line number and the parser's wording after the bracket are
      // left open.
      EXPECT_EQ(std::string(e.what()).rfind("<unspecified file>(", 0), 0u) << e.what();
    }
    EXPECT_EQ(tree, before);
  }
}

TEST(XMLHandlerKeys, EveryParameterIsAnAttributeOfTheElementAtItsPath)
{
  const XMLHandler handler("YB");
  EXPECT_EQ(handler.getFullPath("YB", "movementBonusFactor", "Core.Mac"), "YB.Core.Mac.<xmlattr>.movementBonusFactor");
  EXPECT_EQ(handler.getFullPath("YB", "mtbStoppingThreshold", ""), "YB.<xmlattr>.mtbStoppingThreshold");
  // The qualified calls reach the base class version, which joins root, path and name with dots;
  // the override adds <xmlattr> before the name. An empty path leaves no empty segment in either.
  EXPECT_EQ(handler.ParamFileHandler::getFullPath("YB", "movementBonusFactor", "Core.Mac"),
            "YB.Core.Mac.movementBonusFactor");
  EXPECT_EQ(handler.ParamFileHandler::getFullPath("YB", "mtbStoppingThreshold", ""), "YB.mtbStoppingThreshold");
  EXPECT_EQ(handler._root, "YB");
  EXPECT_EQ(handler._settings.indentChar, ' ');
  EXPECT_EQ(handler._settings.indentCount, 4u);
  EXPECT_EQ(handler._settings.encoding, "utf-8");
}

namespace
{
// <YB> and depth - 1 levels of <a> inside it: depth elements in all.
std::string nestedElements(std::size_t depth, const std::string& inside = "")
{
  // depth must be at least 1, as depth - 1 is unsigned and would wrap around at 0.
  return "<YB>" + repeated("<a>", depth - 1) + inside + repeated("</a>", depth - 1) + "</YB>";
}

std::string readError(const std::string& text)
{
  // Gives the message of the error, or "<no error>" when the text was read. Handler and tree are
  // new in each call, so cases cannot affect one another.
  return errorOf(
      [&]
      {
    std::istringstream in(text);
    ptree tree;
    XMLHandler("YB").read(in, tree);
  });
}
}  // namespace

// The reader recursed once per element and overflowed the stack on 30,000
// levels; deeper than the limit is refused before it reads. Only elements
// count: text that merely looks like tags in comments, CDATA, declarations
// and attribute values does not, nor does a self-closing element.
TEST(XMLReader, NestingDeeperThanTheLimitIsRefusedBeforeReading)
{
  const std::size_t most = ParamFileHandler::MAX_NESTING;
  // The cases follow the constant but the message spells out 256, so a new limit needs a change
  // here too.
  const std::string tooDeep = "Parameter file nests deeper than 256 levels";
  // 400 tags exceed the limit by themselves, so counting them as elements by mistake would turn an
  // accepted case into a refusal.
  const std::string tags = repeated("<b>", 400);
  struct Case
  {
    const char* what;
    std::string text;
    std::string error;
  };
  // At the limit there are YB and 255 levels of a, 256 in all. The self-closing c sits one level
  // deeper still and is accepted.
  const Case cases[] = {
      {"at the limit", nestedElements(most), "<no error>"},
      {"one past it", nestedElements(most + 1), tooDeep},
      {"30,000 levels", nestedElements(30000), tooDeep},
      {"self-closing at the limit", nestedElements(most, "<c/>"), "<no error>"},
      {"self-closing with attributes", nestedElements(most, "<c x='1' y=\"2\"/>"), "<no error>"},
      {"tags in a comment", nestedElements(most, "<!--" + tags + "-->"), "<no error>"},
      {"tags in CDATA", nestedElements(most, "<![CDATA[" + tags + "]]>"), "<no error>"},
      {"tags in an attribute value", nestedElements(most, "<c v='" + tags + ">'/>"), "<no error>"},
      {"tags in a declaration", "<?xml version='1.0'?><!DOCTYPE x>" + nestedElements(most), "<no error>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readError(c.text), c.error) << c.what;
}

// Start-up and the editor read by name: each refusal names the file and its
// reason (the reader's, with the line; the system's), and a name that is not
// a regular file, or a file past the limit, is refused before it is read.
TEST(XMLReader, AFileReadByNameIsNamedInTheRefusal)
{
  const std::string dir = testing::TempDir();
  const std::string deep = dir + "yb_deep_params.xml";
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads the file.
  std::ofstream(deep) << nestedElements(1000);
  const std::string broken = dir + "yb_broken_params.xml";
  std::ofstream(broken) << "<YB>\n<Core a='1'>\n</YB";
  // The limit's worth of NUL bytes after a good text, in a sparse file that
  // takes no room on the disk; the reader took it for the text alone.
  const std::string padded = dir + "yb_padded_params.xml";
  const std::string huge = dir + "yb_huge_params.xml";
  std::ofstream(padded) << "<YB a='1'/>\n";
  std::ofstream(huge) << "<YB a='1'/>\n";
  ASSERT_EQ(truncate(padded.c_str(), ParamFileHandler::MAX_FILE_BYTES), 0);
  ASSERT_EQ(truncate(huge.c_str(), ParamFileHandler::MAX_FILE_BYTES + 1), 0);
  const std::string absent = dir + "yb_absent_folder/params.xml";
  // A path component of 2100 characters is over the system's limit for a name, and the message
  // must still show the whole name.
  const std::string tooLong = std::string(2100, '.') + "/" + deep;
  const std::string cannotRead = "Cannot read parameter file '";
  // /dev/zero never ends, so it has to be refused by its kind, before any reading.
  const struct
  {
    std::string name;
    std::string error;
  } cases[] = {
      {deep, "Parameter file '" + deep + "' nests deeper than 256 levels"},
      {broken, cannotRead + broken + "': line 3: expected >"},
      {padded, cannotRead + padded + "': it holds a NUL byte on line 2, so it is no text file"},
      {huge, cannotRead + huge + "': it is 67108865 bytes long, more than the limit of 67108864 bytes"},
      {absent, cannotRead + absent + "': No such file or directory"},
      {tooLong, cannotRead + tooLong + "': File name too long"},
      {"/dev/zero", "'/dev/zero' is not a regular file"},
  };
  XMLHandler handler("YB");
  for (const auto& c : cases)
  {
    ptree tree;
    EXPECT_EQ(errorOf([&] { handler.readFile(c.name, tree); }), c.error);
    EXPECT_TRUE(tree.empty());
  }
  for (const std::string& name : {deep, broken, padded, huge})
    std::remove(name.c_str());
}
