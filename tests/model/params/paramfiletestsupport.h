/*
 * Builds trees from the shipped parameter file and runs the load and save walks for the tests.
 * loadWalk does the bare walk on a given set, while loadSet goes through loadParamFile on a new
 * one; both capture standard error so that tests can compare messages. expectSameSet then checks
 * two sets row by row. The shipped tree is parsed once and shared as a const object, so tests edit
 * copies.
 */
#ifndef YB_TESTS_MODEL_PARAMS_PARAMFILETESTSUPPORT_H
#define YB_TESTS_MODEL_PARAMS_PARAMFILETESTSUPPORT_H

#include "model/params/lungparams.h"
#include "model/params/params.h"
#include "model/params/xmlhandler.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace paramfiletest
{
using boost::property_tree::ptree;

inline std::string shippedFileName()
{
  return std::string(YB_SOURCE_DIR) + "/simulation/params.xml";
}

// Binary mode keeps line ends as they are for byte comparisons. A file that cannot be opened gives
// an empty string, not an error.
inline std::string readBytes(const std::string& fileName)
{
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// text times times over, as deeply nested files are made.
inline std::string repeated(const std::string& text, std::size_t times)
{
  std::string all;
  for (std::size_t i = 0; i < times; ++i)
    all += text;
  return all;
}

inline ptree readTree(const std::string& text)
{
  std::istringstream in(text);
  ptree tree;
  XMLHandler("YB").read(in, tree);
  return tree;
}

// The tree of the parameter file shipped with the program, read once.
inline const ptree& shippedTree()
{
  static const ptree tree = readTree(readBytes(shippedFileName()));
  return tree;
}

inline std::string writeTree(const ptree& tree)
{
  std::ostringstream out;
  XMLHandler("YB").write(out, tree);
  return out.str();
}

// What one load walk did: the handler's status and everything it wrote to standard error.
struct WalkResult
{
  int status;
  std::string messages;
};

// A non-const set makes visitProperties fill it from the tree; saveWalk passes a const one and
// writes the tree instead. The handler only borrows the tree, which has to outlive the walk.
inline WalkResult loadWalk(ptree& tree, Params& params)
{
  XMLHandler handler("YB");
  handler._status = PARAM_OK;
  handler._pTree = &tree;
  testing::internal::CaptureStderr();
  params.visitProperties(handler);
  return {handler._status, testing::internal::GetCapturedStderr()};
}

// The whole load sequence of start-up and the editor, on a fresh set.
struct LoadResult
{
  std::unique_ptr<Params> params;
  int status;
  bool accepted;
  std::string messages;
};

inline LoadResult loadSet(ptree tree, const Pos2D& dim)
{
  LoadResult r{std::make_unique<Params>(dim), PARAM_OK, false, {}};
  XMLHandler handler("YB");
  // loadParamFile reads a stream, so the tree is turned back into text first and parsed again.
  std::istringstream in(writeTree(tree));
  ptree read;
  testing::internal::CaptureStderr();
  try
  {
    r.accepted = loadParamFile(in, read, *r.params, handler);
  }
  catch (...)
  {
    // The capture must end on this path too: googletest allows one at a time, and the next
    // CaptureStderr would abort.
    testing::internal::GetCapturedStderr();
    throw;
  }
  r.messages = testing::internal::GetCapturedStderr();
  r.status = handler._status;
  return r;
}

// The save walk of a set into tree.
inline void saveWalk(const Params& params, ptree& tree)
{
  XMLHandler handler("YB");
  handler._status = PARAM_OK;
  handler._pTree = &tree;
  params.visitProperties(handler);
}

// Expects two sets to be equal in every value, every descriptor field and the grid size.
inline void expectSameSet(const Params& a, const Params& b)
{
  EXPECT_EQ(a.getDim(), b.getDim());
  auto same = [](const auto& va, const auto& vb, const auto& da, const auto& db)
  {
    const std::string& key = da._fullPath;
    EXPECT_EQ(va, vb) << key;
    // Leaves the lambda only, so a mismatch skips the dereferences below and the next rows are
    // still compared.
    ASSERT_EQ(bool(da._range), bool(db._range)) << key;
    if (da._range)
    {
      EXPECT_EQ(da._range->_min, db._range->_min) << key;
      EXPECT_EQ(da._range->_max, db._range->_max) << key;
      EXPECT_EQ(da._range->_distribution, db._range->_distribution) << key;
    }
    EXPECT_EQ(da._default, db._default) << key;
    EXPECT_EQ(da._fromFile, db._fromFile) << key;
    EXPECT_EQ(da._name, db._name) << key;
    EXPECT_EQ(da._units, db._units) << key;
    EXPECT_EQ(da._path, db._path) << key;
    EXPECT_EQ(da._description, db._description) << key;
    EXPECT_EQ(da._fullPath, db._fullPath) << key;
  };
  for (std::size_t i = 0; i < Params::rowCount(); ++i)
  {
    const Params::ParamRow& r = Params::row(i);
    switch (r.type)
    {
      // r.type tells which member pointers of the row apply to the two sets. Doubles are compared
      // exactly, without a tolerance.
      case Params::ParamType::Double: same(a.*r.dValue, b.*r.dValue, a.*r.dDesc, b.*r.dDesc); break;
      case Params::ParamType::Int: same(a.*r.iValue, b.*r.iValue, a.*r.iDesc, b.*r.iDesc); break;
      case Params::ParamType::Unsigned: same(a.*r.uValue, b.*r.uValue, a.*r.uDesc, b.*r.uDesc); break;
      case Params::ParamType::Bool: same(a.*r.bValue, b.*r.bValue, a.*r.bDesc, b.*r.bDesc); break;
    }
  }
}
}  // namespace paramfiletest

#endif
