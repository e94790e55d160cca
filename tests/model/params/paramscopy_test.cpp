/*
 * Checks that assigning a parameter set or a descriptor carries over everything, including
 * optional fields that must be emptied. Both tests make source and target differ first, so that
 * leftovers in the target would be noticed.
 */
#include "paramfiletestsupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace paramfiletest;

TEST(ParamsCopy, AssignmentCopiesEveryValueDescriptorFlagAndTheGridSize)
{
  const LoadResult loaded = loadSet(shippedTree(), Pos2D(100, 100));
  ASSERT_TRUE(loaded.accepted) << loaded.messages;
  Params& source = *loaded.params;
  // Descriptors that differ from the table's, so that a copy of the table alone would not do.
  source.Core_kDeg_desc._range = Range<double>{0.0, 0.01, 0};
  source.Mtb_maxGrowthBin_desc._default = boost::none;
  source.Core_Mac_maxAge_desc._description = "edited";

  auto target = std::make_unique<Params>(Pos2D(7, 9));
  // The target now lacks a range that the source has, so the assignment must restore it, not just
  // overwrite its limits.
  target->Mtb_Numbers_decayRate_desc._range = boost::none;
  target->Core_Mac_initDensity_desc._default = 0.5;
  target->Core_timestepDiffusion_desc._fromFile = true;
  *target = source;
  expectSameSet(*target, source);

  // Assigning a set to itself leaves it as it was.
  Params& alias = *target;
  *target = alias;
  expectSameSet(*target, source);
}

TEST(ParamsCopy, ADescriptorGainsAndLosesRangeAndDefault)
{
  const ParamDescriptor<double> ranged(0.0, 1.0, "a", boost::none, "u", "P.Q", "with range");
  const ParamDescriptor<double> defaulted(0.0, 0.0, "b", 0.25, "", "", "with default");
  ParamDescriptor<double> d = defaulted;
  // Here the range appears and the default goes; the later assignment back does the reverse, so
  // each optional is both filled and emptied.
  d = ranged;
  ASSERT_TRUE(d._range);
  EXPECT_EQ(d._range->_max, 1.0);
  EXPECT_FALSE(d._default);
  EXPECT_EQ(d._fullPath, "P.Q.a");
  d = defaulted;
  EXPECT_FALSE(d._range);
  ASSERT_TRUE(d._default);
  EXPECT_EQ(*d._default, 0.25);
  EXPECT_EQ(d._fullPath, ".b");
  EXPECT_EQ(d._description, "with default");
}
