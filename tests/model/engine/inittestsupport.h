#ifndef YB_TESTS_MODEL_ENGINE_INITTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_INITTESTSUPPORT_H

// A model on the shipped parameter set, with probabilistic recruitment, and
// a parameter tree whose Init section the test writes.

#include "model/engine/ybsimulation.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

class InitTest : public ModelTest
{
protected:
  using ptree = boost::property_tree::ptree;

  InitTest()
  {
    paramfiletest::LoadResult loaded =
        paramfiletest::loadSet(paramfiletest::shippedTree(), Pos2D(GRID_SIZE, GRID_SIZE));
    params() = *loaded.params;
    params().Core_Mac_initNumber = 0;
    params().Core_nrSources = 0;
    params().Recruit_Prob_timeRecEnabledRange = 0;
  }

  std::unique_ptr<YbSimulation> model(const Pos2D& dim = Pos2D(GRID_SIZE, GRID_SIZE))
  {
    std::unique_ptr<YbSimulation> sim = editionbuild::simulation(dim, 2, ModelSwitches{}, 10, 10, 10);
    sim->setRecruitmentMethod(RECR_PROB, nullptr, 28800, false);
    return sim;
  }

  // The shipped tree with its Init section replaced by the given XML.
  static ptree treeWithInit(const std::string& initXml)
  {
    ptree tree = paramfiletest::shippedTree();
    std::istringstream in("<Init>" + initXml + "</Init>");
    ptree init;
    boost::property_tree::read_xml(in, init);
    tree.get_child("YB").erase("Init");
    tree.get_child("YB").add_child("Init", init.get_child("Init"));
    return tree;
  }

  // What init writes to standard error, and its error text.
  struct Outcome
  {
    std::string err;
    std::string error;
  };
  Outcome runInit(YbSimulation& sim, const ptree& tree, const std::string& drugs = "")
  {
    testing::internal::CaptureStderr();
    const std::string error = errorOf([&] { sim.init(tree, true, drugs); });
    return Outcome{testing::internal::GetCapturedStderr(), error};
  }
};

#endif
