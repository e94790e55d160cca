#ifndef YB_TESTS_MODEL_DRUGS_DRUGTESTSUPPORT_H
#define YB_TESTS_MODEL_DRUGS_DRUGTESTSUPPORT_H

#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/modeltest.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <array>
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
protected:
  // Gives every column source of r (a record of 20 compartments) a value of
  // its own, for the tests of its statistics columns.
  static void fillColumnSources(AntibioticSimulationGrid& r)
  {
    r.setMW(1000.0);
    r.setDdts_volDistZere(0.5);
    r.setBloodConcentration(0.002);
    r.setTotalNorm(30.0);
    r.setTotalGran(8.0);
    r.setTotalCaseum(9.0);
    r.setTotalWholeGrid(40.0);
    r.setZereCompConcentration(3.0);
    r.setPerCompConcentration(7.0);
    r.setIntMacConcentration(8.0);
    double area = 100.0;
    for (auto set :
         {&AntibioticSimulationGrid::setDrugConcentrationAreaBlood,
          &AntibioticSimulationGrid::setDrugConcentrationAreaNorm,
          &AntibioticSimulationGrid::setDrugConcentrationAreaGran,
          &AntibioticSimulationGrid::setDrugConcentrationAreaCaseum,
          &AntibioticSimulationGrid::setDrugConcentrationArea, &AntibioticSimulationGrid::setDrugConcentrationAreaZere,
          &AntibioticSimulationGrid::setDrugConcentrationAreaPeriph, &AntibioticSimulationGrid::setCmaxBlood,
          &AntibioticSimulationGrid::setCmaxNorm, &AntibioticSimulationGrid::setCmaxGran,
          &AntibioticSimulationGrid::setCmaxCaseum, &AntibioticSimulationGrid::setCmax})
      (r.*set)(area++);
    r.getDrugDistStat().add(4.0);
    r.getDrugDistStat().add(1.5);
    r.setCompOverMIC(5.0);
    r.setExtMtbOverMIC(6.0);
    r.setMacsOverMIC(3.0);
    r.setIntMtbOverMIC(2.0);
    r.setAvgConcInfInt(0.7);
    r.setAvgConcExtMtb(0.8);
    r.setAvgConcNonMtb(0.9);
    r.setIntMtbHighRiskOfResistance(31.0);
    r.setExtMtbHighRiskOfResistance(32.0);
    r.setNonrepMtbHighRiskOfResistance(33.0);
    r.setMacsHighRiskOfResistance(34.0);
    r.setCompHighRiskOfResistance(35.0);
  }

  // The first 34 columns of that record with the divisors
  // {10, 4, 3, 12, 4, 8, 6}.
  static void expectColumnHead(const std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT>& v)
  {
    const double head[] = {2.0,   3.0,   2.0,   3.0,   2.0,   6.0,   7.0,   8.0,   100.0, 101.0, 102.0, 103.0,
                           104.0, 105.0, 106.0, 107.0, 108.0, 109.0, 110.0, 111.0, 1.5,   4.0,   0.25,  0.5,
                           0.5,   0.25,  0.7,   0.8,   0.9,   31.0,  32.0,  33.0,  34.0,  35.0};
    for (int i = 0; i < 34; ++i)
      EXPECT_EQ(head[i], v[i]) << AntibioticSimulationGrid::antibioticStatHeaders[i];
  }

  // The averages where a divisor is 0 or the outside bacteria are of one
  // kind alone (v is the record's columns, overwritten).
  static void expectDivisorRules(AntibioticSimulationGrid& r,
                                 std::array<double, AntibioticSimulationGrid::STAT_COLUMN_COUNT>& v)
  {
    // No divisor: 0; the normal-tissue average also below one compartment.
    r.getStatValues({0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, v);
    for (int i : {1, 2, 3, 23, 24, 25, 26, 27, 28})
      EXPECT_EQ(0.0, v[i]) << AntibioticSimulationGrid::antibioticStatHeaders[i];
    EXPECT_EQ(2.0, v[4]);
    // Only replicating bacteria outside: their average stays, the non-replicating one does not.
    r.getStatValues({10.0, 4.0, 3.0, 5.0, 0.0, 0.0, 6.0}, v);
    EXPECT_EQ(0.8, v[27]);
    EXPECT_EQ(0.0, v[28]);
    EXPECT_EQ(0.0, v[26]);
    // All outside bacteria non-replicating: no replicating average.
    r.getStatValues({10.0, 4.0, 3.0, 5.0, 5.0, 1.0, 6.0}, v);
    EXPECT_EQ(0.0, v[27]);
    EXPECT_EQ(0.9, v[28]);
  }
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
