#ifndef YB_TESTS_MODEL_STATE_SAVEDSTATETESTSUPPORT_H
#define YB_TESTS_MODEL_STATE_SAVEDSTATETESTSUPPORT_H

// Models to save and load, and the saved text taken apart as a tree (states
// are compared by parsing, element by element, never by library bytes).

#include "model/core/edition.h"
#include "model/engine/ybsimulation.h"
#include "model/recruitment/recruitmentmethod.h"
#include "model/state/randtext.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace savedstatetest
{
using boost::property_tree::ptree;

inline std::string saveText(const YbSimulation& sim)
{
  std::ostringstream out;
  sim.save(out);
  return out.str();
}

inline void loadText(YbSimulation& sim, const std::string& text,
                     const std::function<void(const YbSimulation&)>& check = {})
{
  std::istringstream in(text);
  sim.load(in, check);
}

// The generator as the saved state writes it: equal texts continue with the
// same numbers, whatever block position each generator stores.
inline std::string randText(const Rand::State& s)
{
  return std::to_string(s.seed) + "|" + RandText::engToText(s) + "|" + RandText::realEngToText(s) + "|" +
         std::to_string(s.lastReal) + "|" + std::to_string(s.lastInt);
}

inline ptree parse(const std::string& text)
{
  std::istringstream in(text);
  ptree tree;
  boost::property_tree::read_xml(in, tree);
  return tree;
}

// The element names below node, in order, without the attributes.
inline std::vector<std::string> childNames(const ptree& node)
{
  std::vector<std::string> names;
  for (const auto& child : node)
    if (child.first != "<xmlattr>")
      names.push_back(child.first);
  return names;
}

inline const ptree& root(const ptree& doc)
{
  return doc.get_child("boost_serialization.YB");
}

inline std::string attribute(const ptree& node, const char* name)
{
  return node.get<std::string>(std::string("<xmlattr>.") + name, "");
}

// The first "<count>" after the first occurrence of element; -1 without it.
inline long countAfter(const std::string& text, const std::string& element)
{
  const std::size_t at = text.find("<" + element + ">");
  if (at == std::string::npos)
    return -1;
  const std::size_t count = text.find("<count>", at);
  return std::stol(text.substr(count + 7));
}

// The text with the first occurrence of from replaced by to (which must exist).
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

class SavedStateTest : public ModelTest
{
protected:
  static constexpr int SIDE = 20;

  SavedStateTest()
  {
    paramfiletest::LoadResult loaded = paramfiletest::loadSet(paramfiletest::shippedTree(), Pos2D(SIDE, SIDE));
    params() = *loaded.params;
  }

  // An empty model of the fixture's size, as the program constructs one.
  static std::unique_ptr<YbSimulation> emptyModel(int side = SIDE)
  {
    return editionbuild::simulation(Pos2D(side, side), 2, ModelSwitches{}, 10, 10, 10);
  }

  // The shipped model initialised on the fixture's grid.
  static std::unique_ptr<YbSimulation> shippedModel(DiffusionMethod method = DIFF_ADE_SWAP,
                                                    RecruitmentMethod recruitment = RECR_PROB,
                                                    const std::string& antibiotics = "")
  {
    auto sim = emptyModel();
    sim->setDiffusionMethod(method);
    sim->setRecruitmentMethod(recruitment, nullptr, 28800, false);
    sim->init(paramfiletest::shippedTree(), true, antibiotics);
    return sim;
  }
};
}  // namespace savedstatetest

#endif
