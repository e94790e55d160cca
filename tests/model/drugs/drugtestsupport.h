#ifndef YB_TESTS_MODEL_DRUGS_DRUGTESTSUPPORT_H
#define YB_TESTS_MODEL_DRUGS_DRUGTESTSUPPORT_H

#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/modeltest.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// Sets every parameter a drug record or entry reads (ModelTest puts the
// whole set back afterwards).
class DrugTest : public ModelTest
{
protected:
  DrugTest()
  {
    Params& p = params();
    p.Drugs_drugConcentrationStatInterval = 144;
#if !YB_LEGACY
    p.Drugs_effluxInductionStatInterval = 144;
#endif
    p.DDTS_Surf_lagTime = 0.0;
    p.Core_timestepDiffusion = 6.0;
  }

  static const boost::property_tree::ptree& shippedTree()
  {
    return paramfiletest::shippedTree();
  }
  static boost::property_tree::ptree treeOf(const std::string& xml)
  {
    return paramfiletest::readTree(xml);
  }

  // A record of the shipped file's drug name on a grid of dim, diffused by FTCS.
  static std::unique_ptr<AntibioticSimulationGrid> shippedRecord(const std::string& name, const Pos2D& dim)
  {
    YbDiffusionFTCS_Swap ftcs;
    return std::unique_ptr<AntibioticSimulationGrid>(new AntibioticSimulationGrid(name, dim, shippedTree(), &ftcs));
  }
};

// A drug record built or copied.
class DrugRecordTest : public DrugTest
{
};

// A drug entry of a carrier (bacterium or macrophage).
class AntibioticConcentrationTest : public DrugTest
{
};

// The drug record's parameter reading and initial values, from the shipped
// file as the user guide has legacy runs complete it: with each drug's
// caseumUnbindingRateConst, a key only the legacy edition reads, so that the
// messages pinned here are the same in both editions (that edition's message
// for the shipped file itself is pinned in tests/legacy/agent/).
class DrugParamsTest : public DrugTest
{
protected:
  static const boost::property_tree::ptree& shippedTree()
  {
    static const boost::property_tree::ptree tree = completed(DrugTest::shippedTree());
    return tree;
  }

  static std::unique_ptr<AntibioticSimulationGrid> shippedRecord(const std::string& name, const Pos2D& dim)
  {
    YbDiffusionFTCS_Swap ftcs;
    return std::unique_ptr<AntibioticSimulationGrid>(new AntibioticSimulationGrid(name, dim, shippedTree(), &ftcs));
  }

private:
  static boost::property_tree::ptree completed(boost::property_tree::ptree tree)
  {
    if constexpr (LEGACY_EDITION)
      for (auto& drug : tree.get_child("YB.Drugs"))
        if (drug.second.count("<xmlattr>") && !drug.second.get_child("<xmlattr>").count("caseumUnbindingRateConst"))
          drug.second.get_child("<xmlattr>").put("caseumUnbindingRateConst", "1e-10");
    return tree;
  }
};

#endif
