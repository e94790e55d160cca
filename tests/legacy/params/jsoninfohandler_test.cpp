#include "legacy/params/infohandler.h"
#include "legacy/params/jsonhandler.h"
#include "model/params/lungparams.h"
#include "model/params/xmlhandler.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

// The JSON and INFO parameter files: the tree layout (every row a key of its
// own), the writers' forms and the readers' errors.
namespace
{
using boost::property_tree::ptree;
using namespace paramfiletest;

// A tree as the JSON writer takes it: element text beside children (white
// space between tags) and comments dropped.
ptree jsonable(ptree tree)
{
  if (!tree.empty())
    tree.data().clear();
  for (auto it = tree.begin(); it != tree.end();)
  {
    if (it->first == "<xmlcomment>")
    {
      it = tree.erase(it);
      continue;
    }
    it->second = jsonable(it->second);
    ++it;
  }
  return tree;
}

// The shipped set re-keyed for the JSON and INFO layout: each row a key of
// its own, "Init", "Drugs" and "DDTS" records kept as they are.
ptree keyedTree()
{
  auto p = std::make_unique<Params>(Pos2D(100, 100));
  ptree tree = shippedTree();
  loadWalk(tree, *p);
  p->computeParams();
  ptree keyed;
  JSONHandler json("YB");
  json._pTree = &keyed;
  static_cast<const Params&>(*p).visitProperties(json);
  keyed.put_child("YB.Init", jsonable(tree.get_child("YB.Init")));
  return keyed;
}

std::string written(const ParamFileHandler& h, const ptree& tree)
{
  std::ostringstream out;
  h.write(out, tree);
  return out.str();
}

ptree readBack(const ParamFileHandler& h, const std::string& text)
{
  std::istringstream in(text);
  ptree tree;
  h.read(in, tree);
  return tree;
}

std::unique_ptr<Params> loadWith(ParamFileHandler& h, const std::string& text, bool& accepted, std::string& messages)
{
  auto p = std::make_unique<Params>(Pos2D(100, 100));
  std::istringstream in(text);
  ptree tree;
  testing::internal::CaptureStderr();
  accepted = loadParamFile(in, tree, *p, h);
  messages = testing::internal::GetCapturedStderr();
  return p;
}
}  // namespace

TEST(JsonInfoFiles, TheThreeFormsLoadTheSameSet)
{
  const ptree keyed = keyedTree();
  XMLHandler xml("YB");
  JSONHandler json("YB");
  INFOHandler info("YB");
  bool accepted = false;
  std::string messages;
  auto fromXml = loadWith(xml, readBytes(shippedFileName()), accepted, messages);
  ASSERT_TRUE(accepted) << messages;
  auto fromJson = loadWith(json, written(json, keyed), accepted, messages);
  ASSERT_TRUE(accepted) << messages;
  auto fromInfo = loadWith(info, written(info, keyed), accepted, messages);
  ASSERT_TRUE(accepted) << messages;
  expectSameSet(*fromXml, *fromJson);
  expectSameSet(*fromXml, *fromInfo);
}

TEST(JsonInfoFiles, JsonValuesAreReadBareOrQuotedAndWrittenQuoted)
{
  JSONHandler json("YB");
  const ptree bare = readBack(json, "{\"YB\": {\"Core\": {\"nrSources\": 50, \"sourceDensity\": \"0.005\"},"
                                    " \"Init\": {\"Mac\": {\"<xmlattr>\": {\"pos\": \"(1, 2)\"}},"
                                    " \"Mac\": {\"<xmlattr>\": {\"pos\": \"(3, 4)\"}}}}}");
  EXPECT_EQ(bare.get<std::string>("YB.Core.nrSources"), "50");
  EXPECT_EQ(bare.get<std::string>("YB.Core.sourceDensity"), "0.005");
  const ptree& init = bare.get_child("YB.Init");
  ASSERT_EQ(init.size(), 2u);
  EXPECT_EQ(init.front().second.get<std::string>("<xmlattr>.pos"), "(1, 2)");
  EXPECT_EQ(init.back().second.get<std::string>("<xmlattr>.pos"), "(3, 4)");

  const std::string text = written(json, bare);
  EXPECT_NE(text.find("\n            \"nrSources\": \"50\",\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(": 50"), std::string::npos) << text;
  EXPECT_EQ(readBack(json, text), bare);
}

TEST(JsonInfoFiles, JsonRefusesATreeItCannotWrite)
{
  JSONHandler json("YB");
  ptree tree;
  tree.put_value("root text");
  tree.put("YB.a", "1");
  std::ostringstream out;
  EXPECT_EQ(errorOf([&] { json.write(out, tree); }),
            "<unspecified file>: ptree contains data that cannot be represented in JSON format");
  EXPECT_EQ(out.str(), "");
}

TEST(JsonInfoFiles, TheXmlLayoutInJsonReportsEveryRowWithoutDefault)
{
  // Rows only under "<xmlattr>", as an XML file carries them.
  JSONHandler json("YB");
  ptree tree = readBack(json, written(json, jsonable(shippedTree())));
  auto p = std::make_unique<Params>(Pos2D(100, 100));
  json._status = PARAM_OK;
  json._pTree = &tree;
  testing::internal::CaptureStderr();
  p->visitProperties(json);
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(json._status, PARAM_MISSING);
  int missing = 0;
  for (std::size_t at = messages.find("Invalid or missing parameter: "); at != std::string::npos;
       at = messages.find("Invalid or missing parameter: ", at + 1))
    ++missing;
  EXPECT_EQ(missing, 75);
}

TEST(JsonInfoFiles, InfoQuotesKeysThatNeedItAndReportsAnOpenBlock)
{
  INFOHandler info("YB");
  ptree tree;
  tree.put(ptree::path_type("YB/a b;c", '/'), "x {y}");
  tree.put("YB.Core.nrSources", "50");
  const std::string text = written(info, tree);
  EXPECT_NE(text.find("\"a b;c\" \"x {y}\""), std::string::npos) << text;
  EXPECT_NE(text.find("\n    Core\n    {\n        nrSources 50\n    }\n"), std::string::npos) << text;
  EXPECT_EQ(readBack(info, text), tree);

  EXPECT_EQ(errorOf([&] { readBack(info, "YB\n{\n    Core {"); }), "<unspecified file>(3): unmatched {");
}

TEST(JsonInfoFiles, AFailedReadLeavesTheTreeAsItWas)
{
  ptree tree;
  tree.put("YB.kept", "1");
  const ptree before = tree;
  JSONHandler json("YB");
  INFOHandler info("YB");
  std::istringstream badJson("{\"YB\": ");
  EXPECT_NE(errorOf([&] { json.read(badJson, tree); }), "<no error>");
  EXPECT_EQ(tree, before);
  std::istringstream badInfo("YB {\n");
  EXPECT_NE(errorOf([&] { info.read(badInfo, tree); }), "<no error>");
  EXPECT_EQ(tree, before);
}

// A file that never opened is reported as such by all three readers.
TEST(JsonInfoFiles, AnUnreadableStreamIsAReadErrorForEveryForm)
{
  XMLHandler xml("YB");
  JSONHandler json("YB");
  INFOHandler info("YB");
  for (const ParamFileHandler* h :
       {static_cast<const ParamFileHandler*>(&xml), static_cast<const ParamFileHandler*>(&json),
        static_cast<const ParamFileHandler*>(&info)})
  {
    std::ifstream missing("/nonexistent/params");
    ptree tree;
    tree.put("YB.kept", "1");
    EXPECT_EQ(errorOf([&] { h->read(missing, tree); }), "<unspecified file>: read error");
    EXPECT_EQ(tree.get<std::string>("YB.kept"), "1");
  }
}

namespace
{
std::string readError(const ParamFileHandler& handler, const std::string& text)
{
  return errorOf(
      [&]
      {
    std::istringstream in(text);
    ptree tree;
    handler.read(in, tree);
  });
}
}  // namespace

// The JSON reader recursed per level and overflowed the stack on 80,000; the
// INFO reader does not, but the tree it built was freed the same way (a
// million levels). Deeper than the limit is refused before either reads;
// braces in strings and comments, and inside an INFO word, are no levels.
TEST(JsonInfoFiles, NestingDeeperThanTheLimitIsRefusedBeforeReading)
{
  const std::size_t most = ParamFileHandler::MAX_NESTING;
  const std::string tooDeep = "Parameter file nests deeper than 256 levels";
  const auto json = [](std::size_t depth, const std::string& inside)
  { return repeated("{\"a\": ", depth - 1) + "[" + inside + "]" + repeated("}", depth - 1); };
  const auto info = [](std::size_t depth, const std::string& inside)
  { return repeated("a {\n", depth) + inside + repeated("}\n", depth); };
  const std::string braces = repeated("{[", 300);
  JSONHandler jsonHandler("YB");
  INFOHandler infoHandler("YB");
  struct Case
  {
    const char* what;
    const ParamFileHandler& handler;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"JSON at the limit", jsonHandler, json(most, ""), "<no error>"},
      {"JSON one past it", jsonHandler, json(most + 1, ""), tooDeep},
      {"JSON 80,000 levels", jsonHandler, json(80000, ""), tooDeep},
      {"JSON braces in a string", jsonHandler, json(most, "\"" + braces + "\\\"" + braces + "\""), "<no error>"},
      {"INFO at the limit", infoHandler, info(most, ""), "<no error>"},
      {"INFO one past it", infoHandler, info(most + 1, ""), tooDeep},
      {"INFO a million levels", infoHandler, info(1000000, ""), tooDeep},
      {"INFO braces in a string", infoHandler, info(most, "k \"" + braces + "\\\"" + braces + "\"\n"), "<no error>"},
      {"INFO braces in a comment", infoHandler, info(most, "k 1 ; " + braces + "\n"), "<no error>"},
      {"INFO braces in a word", infoHandler, info(most, "k" + braces + " v" + braces + "\n"), "<no error>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readError(c.handler, c.text), c.error) << c.what;
}

// The INFO reader opens the files #include names itself: each must be a
// regular file (a device was read without end, a FIFO waited for ever), and
// its levels count where it is included.
TEST(JsonInfoFiles, AnInfoIncludeMustBeARegularFileAndCountsWhereItStands)
{
  const std::string dir = testing::TempDir();
  const std::string inner = dir + "yb_inner.info";
  std::ofstream(inner) << repeated("b {\n", 200) + repeated("}\n", 200);
  const auto including = [](const std::string& name, std::size_t depth)
  { return repeated("a {\n", depth) + "#include \"" + name + "\"\n" + repeated("}\n", depth); };
  INFOHandler info("YB");
  EXPECT_EQ(readError(info, including(inner, 56)), "<no error>");
  EXPECT_EQ(readError(info, including(inner, 57)), "Parameter file nests deeper than 256 levels");
  EXPECT_EQ(readError(info, including("/dev/zero", 1)), "'/dev/zero' is not a regular file");
  EXPECT_EQ(readError(info, including(dir, 1)), "'" + dir + "' is not a regular file");
  std::remove(inner.c_str());
}

// Files read by name, as start-up reads them. A UTF-8 byte-order mark, which
// some editors write, is no part of the text: the INFO reader took it for a
// key and reported every row missing. A refusal names the file with the
// fault, an INFO file's #include too, and the reader's reason with its line.
TEST(JsonInfoFiles, FilesReadByNameNameTheFileAndTheReason)
{
  const std::string dir = testing::TempDir() + "yb_jsoninfo_files/";
  std::filesystem::create_directories(dir);
  const ptree keyed = keyedTree();
  JSONHandler json("YB");
  INFOHandler info("YB");
  const std::string bom = "\xEF\xBB\xBF";
  std::ofstream(dir + "bom.info", std::ios::binary) << bom + written(info, keyed);
  std::ofstream(dir + "bom.json", std::ios::binary) << bom + written(json, keyed);
  for (const auto& [name, handler] :
       {std::pair<const char*, ParamFileHandler*>{"bom.info", &info}, {"bom.json", &json}})
  {
    auto p = std::make_unique<Params>(Pos2D(100, 100));
    ptree tree;
    testing::internal::CaptureStderr();
    const bool accepted = loadParamFile(dir + name, tree, *p, *handler);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
    EXPECT_TRUE(accepted) << name;
  }

  std::ofstream(dir + "broken.json") << "{\"YB\":\n {\"a\": }\n}\n";
  std::ofstream(dir + "broken.info") << "YB\n{\n    a 1\n    b {\n";
  std::ofstream(dir + "open-block.info") << "a 1\nb {\n";
  std::ofstream(dir + "includes-open-block.info") << "YB\n{\n#include \"" + dir + "open-block.info\"\n}\n";
  std::ofstream(dir + "nul.info", std::ios::binary) << std::string("YB\n{\n    a 1\0\n}\n", 15);
  std::ofstream(dir + "includes-nul.info") << "YB\n{\n    a 1\n#include \"" + dir + "nul.info\"\n}\n";
  std::ofstream(dir + "huge.json") << written(json, keyed);
  ASSERT_EQ(truncate((dir + "huge.json").c_str(), 3LL << 30), 0);  // sparse: no room on the disk
  std::ofstream(dir + "includes-huge.info") << "YB\n{\n#include \"" + dir + "huge.json\"\n}\n";
  const std::string cannotRead = "Cannot read parameter file '" + dir;
  const struct
  {
    const char* name;
    const ParamFileHandler& handler;
    std::string error;
  } cases[] = {
      {"broken.json", json, cannotRead + "broken.json': line 2: expected value"},
      {"broken.info", info, cannotRead + "broken.info': line 5: unmatched {"},
      {"includes-open-block.info", info, cannotRead + "open-block.info': line 3: unmatched {"},
      {"nul.info", info, cannotRead + "nul.info': it holds a NUL byte on line 3, so it is no text file"},
      {"includes-nul.info", info, cannotRead + "nul.info': it holds a NUL byte on line 3, so it is no text file"},
      {"huge.json", json,
       cannotRead + "huge.json': it is 3221225472 bytes long, more than the limit of 67108864 bytes"},
      {"includes-huge.info", info,
       cannotRead + "huge.json': it is 3221225472 bytes long, more than the limit of 67108864 bytes"},
      {"absent.json", json, cannotRead + "absent.json': No such file or directory"},
      {"absent.info", info, cannotRead + "absent.info': No such file or directory"},
  };
  for (const auto& c : cases)
  {
    ptree tree;
    EXPECT_EQ(errorOf([&] { c.handler.readFile(dir + c.name, tree); }), c.error) << c.name;
    EXPECT_TRUE(tree.empty()) << c.name;
  }
  std::filesystem::remove_all(dir);
}
