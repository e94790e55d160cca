/*
 * Loads the parameter file that goes out with the program and checks it as a whole. It must be
 * accepted without messages on several grid sizes, must supply the rows that have no default, and
 * must hold the full key set of five drugs. The first test reads through a stream with XMLHandler
 * and hands the tree to loadSet; the other two take their tree from shippedTree() and only look
 * things up in it.
 */
#include "paramfiletestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

using namespace paramfiletest;

TEST(ShippedParamFile, LoadsAndPassesEveryCheckOnSeveralGridSizes)
{
  for (int dim : {100, 50, 200})
  {
    // Read exactly as start-up does: from a file stream.
    XMLHandler handler("YB");
    std::ifstream in(shippedFileName());
    ptree tree;
    handler.read(in, tree);
    const LoadResult r = loadSet(tree, Pos2D(dim, dim));
    EXPECT_TRUE(r.accepted) << dim;
    EXPECT_EQ(r.status, PARAM_OK) << dim;
    // An empty message text is required besides acceptance, so a load that succeeds but reports
    // something still fails here.
    EXPECT_EQ(r.messages, "") << dim;
  }
}

namespace
{
struct FromFileCheck
{
  int given = 0;
  // A template, so that one visitor object can take rows of different value types and count across
  // the whole table.
  template <class T>
  void visit(const T&, const ParamDescriptor<T>& d)
  {
    // A row without a default has nothing to fall back on and must come from the file; a row with
    // one may be left out.
    if (!d._default)
    {
      EXPECT_TRUE(d._fromFile) << d._fullPath;
    }
    given += d._fromFile;
  }
};
}  // namespace

TEST(ShippedParamFile, GivesEveryRowWithoutDefaultAndNestedTimeSteps)
{
  if (LEGACY_EDITION)
    GTEST_SKIP() << "simulator table only: the legacy edition gives nearly every row a default";
  const LoadResult r = loadSet(shippedTree(), Pos2D(100, 100));
  FromFileCheck c;
  static_cast<const Params&>(*r.params).visitProperties(c);
  // A lower bound: more rows in the file are welcome, fewer than 699 are not.
  EXPECT_GE(c.given, 699);

  const Params& p = *r.params;
  // A remainder of 0 means the steps nest evenly: 600 is a whole number of diffusion steps, and a
  // diffusion step a whole number of molecular ones. A diffusion step of 7 would fail, as 600 = 85
  // x 7 + 5.
  EXPECT_EQ(std::fmod(600.0, p.Core_timestepDiffusion), 0.0);
  EXPECT_EQ(std::fmod(p.Core_timestepDiffusion, p.Core_timestepMolecular), 0.0);
  EXPECT_TRUE(p.Core_Mac_initDensity_desc._fromFile);
  EXPECT_TRUE(p.Core_sourceDensity_desc._fromFile);
}

TEST(ShippedParamFile, DrugRecordsFindEveryKeyOfTheirDrug)
{
  // The drug records read the whole key family of a drug from the tree,
  // also the keys that the table holds for INH and RIF only.
  const char* family[] = {"vesselActivity",
                          "partitionUsingSteadyState",
                          "degRateConst",
                          "degRateConstInt",
                          "diffusivity",
                          "minDiffusivity",
                          "kAbs",
                          "q",
                          "volDistCentral",
                          "volDistPeriph",
                          "clearance",
                          "dose",
                          "dosageInterval",
                          "cellUptake",
                          "vascularPermeability",
                          "permCoeff",
                          "intraActivity",
                          "extraActivity",
                          "c50Extra",
                          "c50Nonrep",
                          "c50Intra",
                          "consumptionRate",
                          "consumptionHalfsat",
                          "MIC",
                          "hillIntra",
                          "hillExtra",
                          "caseumUnboundFraction",
                          "caseumBindingRateConst",
                          "epitheliumBindingKa",
                          "epitheliumBindingRateConst",
                          "cellularKout",
                          "MW",
                          "resistRiskIndicatorFlag",
                          "aucRiskLB",
                          "aucRiskUP",
                          "cmaxRiskLB",
                          "cmaxRiskUP",
                          "numberResistMutations",
                          "relativeFitnessResist",
                          "numberCompensatoryMutations",
                          "foldIncreaseC50FromResistance",
                          "numTimeStepsEffluxInduction",
                          "minEffluxInduction",
                          "maxEffluxInduction",
                          "concentrationChangeByEfflux",
                          "numberOfRandomMonoResistantBugsToAdd"};
  const char* ddts[] = {
      "kAbs",      "q",        "q_Zere",   "volDistCentral",   "volDistPeriph",       "volDistZere",
      "clearance", "elim_ABS", "loadMass", "diff_diffusivity", "diff_intDiffusivity", "bulk_diffusivity"};
  const ptree& tree = shippedTree();
  for (const char* drug : {"INH", "RIF", "MXF", "LVX", "GFX"})
  {
    // The property tree keeps the attributes of an element under <xmlattr>. get_child throws when
    // the path is absent, so a missing drug ends the test here.
    const ptree& drugs = tree.get_child(std::string("YB.Drugs.") + drug + ".<xmlattr>");
    // 46 is the length of family, so together with the lookups below it shows that a drug has
    // exactly these keys. A key added to the file must be added to the list too.
    EXPECT_EQ(drugs.size(), 46u) << drug;
    for (const char* key : family)
      EXPECT_TRUE(drugs.get_child_optional(key)) << drug << " " << key;
    // Only presence is checked for the delivery keys; further attributes would pass.
    const ptree& delivery = tree.get_child(std::string("YB.DDTS.") + drug + ".<xmlattr>");
    for (const char* key : ddts)
      EXPECT_TRUE(delivery.get_child_optional(key)) << drug << " " << key;
  }
  EXPECT_TRUE(tree.get_child_optional("YB.Init.Mac"));
}
