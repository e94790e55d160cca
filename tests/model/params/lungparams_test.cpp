#include "paramfiletestsupport.h"

#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>

using namespace paramfiletest;

namespace
{
// A complete, accepted set to break one relation at a time.
class CheckLoadedParams : public ModelTest
{
protected:
  void SetUp() override
  {
    _loaded = loadSet(shippedTree(), Pos2D(100, 100));
    ASSERT_TRUE(_loaded.accepted) << _loaded.messages;
  }

  struct Outcome
  {
    bool accepted;
    int status;
    std::string messages;
  };

  Outcome check(int statusBefore = PARAM_OK)
  {
    XMLHandler handler("YB");
    handler._status = statusBefore;
    testing::internal::CaptureStderr();
    const bool accepted = checkLoadedParams(params(), handler);
    return {accepted, handler._status, testing::internal::GetCapturedStderr()};
  }

  Params& params() { return *_loaded.params; }

  LoadResult _loaded;
};
}  // namespace

TEST_F(CheckLoadedParams, ConsistencyChecks)
{
  struct Case
  {
    const char* what;
    std::function<void(Params&)> change;
    const char* messages;
  };
  const Case cases[] =
      {
          {"nothing wrong", [](Params&) {}, ""},
          {"bonus factors of exactly 1 pass",
           [](Params& p)
           {
    p.Core_Mac_movementBonusFactor = 1.0;
    p.Core_Tcell_movementBonusFactor = 1.0;
           },
           ""},
          {"the Mac factor ends the checks, whatever else is wrong",
           [](Params& p)
           {
    p.Core_Mac_movementBonusFactor = 0.5;
    p.Core_Tcell_movementBonusFactor = 0.5;
    p.Core_Mac_nrIntMtbCInf = 30;
    p.Mtb_Numbers_growthRateExtMtbCaseatedFrac = 0.5;
           },
           "The Core Mac movement bonus factor of 0.5 is < 1.0.\n"},
             {"the Tcell factor ends the checks",
              [](Params& p)
              {
    p.Core_Tcell_movementBonusFactor = 0.99;
    p.Core_Mac_nrIntMtbCInf = 30;
              },
              "The Core Tcell movement bonus factor of 0.99 is < 1.0.\n"},
      {"checks 3 to 5 each report",
       [](Params& p)
       {
    p.Core_Mac_nrIntMtbCInf = 10;
    p.Core_Mac_nrIntMtbBurstCInf = 10;
    p.Mtb_Numbers_growthRateExtMtbCaseatedFrac = 0.5;
    p.Mtb_Numbers_noGrowthExtMtbCaseatedFrac = 0.5;
    p.Mtb_Numbers_growthRateExtMtbCaseated = 4;
    p.Mtb_Numbers_noGrowthExtMtbCaseated = 4;
       },
       " nrIntMtbCInf, 10, is >= nrIntMtbBurstCInf, 10\n"
       " noGrowthExtMtbCaseatedFrac, 0.5, is < growthRateExtMtbCaseatedFrac, 0.5\n"
       " noGrowthExtMtbCaseated, 4, is < growthRateExtMtbCaseated, 4\n"},
      {"a zero fraction switches its check off",
       [](Params& p)
       {
    p.Mtb_Numbers_growthRateExtMtbCaseatedFrac = 0.3;
    p.Mtb_Numbers_noGrowthExtMtbCaseatedFrac = 0.0;
    p.Mtb_Numbers_growthRateExtMtbCaseated = 2;
    p.Mtb_Numbers_noGrowthExtMtbCaseated = 0;
       },
       ""},
      {"fractions that differ can give equal counts",
       [](Params& p)
       {
    p.Mtb_Numbers_growthRateExtMtbCaseatedFrac = 0.23;
    p.Mtb_Numbers_noGrowthExtMtbCaseatedFrac = 0.24;
    p.Mtb_Numbers_growthRateExtMtbCaseated = 2;
    p.Mtb_Numbers_noGrowthExtMtbCaseated = 2;
       },
       " noGrowthExtMtbCaseated, 2, is < growthRateExtMtbCaseated, 2\n"},
      {"a failed range test ends the checks",
       [](Params& p)
       {
    p.Mtb_Agents_elongationRateFactor = 0.0;
    p.Core_sourceDensity = std::numeric_limits<double>::quiet_NaN();
    p.Core_Mac_movementBonusFactor = 0.5;
       },
       "Invalid parameter for Mtb.Agents.elongationRateFactor\nInvalid parameter for Core.sourceDensity\n"},
      };
  for (const Case& c : cases)
  {
    SetUp();
    c.change(params());
    const Outcome o = check();
    const bool wantAccepted = std::string(c.messages).empty();
    EXPECT_EQ(o.accepted, wantAccepted) << c.what;
    EXPECT_EQ(o.status, wantAccepted ? PARAM_OK : PARAM_INVALID) << c.what;
    EXPECT_EQ(o.messages, c.messages) << c.what;
  }
}

TEST_F(CheckLoadedParams, AStatusFromTheLoadWalkRejectsTheSetAndStays)
{
  for (int status : {PARAM_OUT_OF_RANGE, PARAM_MISSING})
  {
    const Outcome o = check(status);
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.status, status);
    EXPECT_EQ(o.messages, "");
  }
}

TEST(LoadSequence, AValueOutOfRangeIsReportedTwiceAndEndsInvalid)
{
  ptree tree = shippedTree();
  tree.put("YB.Mtb.Numbers.<xmlattr>.decayRate", "1.5");
  const LoadResult r = loadSet(tree, Pos2D(100, 100));
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.status, PARAM_INVALID);
  EXPECT_EQ(r.messages, "Parameter outside of range: Mtb.Numbers.decayRate\nValue =  1.5 Range: 0 , 1\n"
                        "Invalid parameter for Mtb.Numbers.decayRate\n");
}

TEST(LoadSequence, AMissingRowFailsTheLoadAlthoughEveryCheckPasses)
{
  ptree tree = shippedTree();
  tree.get_child("YB.Core.Mac.<xmlattr>").erase("kNFkB");
  const LoadResult r = loadSet(tree, Pos2D(100, 100));
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.status, PARAM_MISSING);
  EXPECT_EQ(r.messages, "Invalid or missing parameter: Core.Mac.kNFkB\n");
}

TEST(LoadSequence, AMissingRowOutsideItsRangeAtZeroEndsInvalid)
{
  if (LEGACY_EDITION)
    GTEST_SKIP() << "simulator table only: its row has a default in the legacy edition";
  ptree tree = shippedTree();
  tree.get_child("YB.Mtb.Agents.<xmlattr>").erase("elongationRateFactor");
  const LoadResult r = loadSet(tree, Pos2D(100, 100));
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.status, PARAM_INVALID);
  EXPECT_EQ(r.messages, "Invalid or missing parameter: Mtb.Agents.elongationRateFactor\n"
                        "Invalid parameter for Mtb.Agents.elongationRateFactor\n");
}

TEST(LoadSequence, ARejectedWalkIsNotCompleted)
{
  if (LEGACY_EDITION)
    GTEST_SKIP() << "simulator table only: its row has a default in the legacy edition";
  // Without its particle size the set cannot be completed; the walk's own
  // report is what the user sees, not an error of the derived values.
  ptree tree = shippedTree();
  tree.get_child("YB.DDTS.<xmlattr>").erase("particleSize");
  const LoadResult r = loadSet(tree, Pos2D(100, 100));
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.status, PARAM_MISSING);
  EXPECT_EQ(r.messages, "Invalid or missing parameter: DDTS.particleSize\n");
}

TEST(LoadSequence, APairGivenInNeitherFormIsReportedAfterTheWalk)
{
  // The walk rejects the set for its missing row, and the user still learns
  // which pair the file lacks.
  struct Case
  {
    const char* group;
    const char* first;
    const char* second;
    const char* error;
  } const cases[] = {
      {"YB.Core.Mac.<xmlattr>", "initDensity", "initNumber", "Initial resting macs not specified in parameter file"},
      {"YB.Core.<xmlattr>", "sourceDensity", "nrSources", "Sources not specified in parameter file"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.error);
    ptree tree = shippedTree();
    tree.get_child("YB.Core.<xmlattr>").erase("nrKillingsCaseation");
    tree.get_child(c.group).erase(c.first);
    tree.get_child(c.group).erase(c.second);
    Params set(Pos2D(100, 100));
    XMLHandler handler("YB");
    std::istringstream in(writeTree(tree));
    ptree read;
    testing::internal::CaptureStderr();
    EXPECT_EQ(errorOf([&] { loadParamFile(in, read, set, handler); }), c.error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid or missing parameter: Core.nrKillingsCaseation\n");
    EXPECT_EQ(handler._status, PARAM_MISSING);
  }
}
