/*
 * Builds one parameter set and pins the table at 799 rows.
 */
#include "model/params/zereparam.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { Params p(Pos2D(100,100)); EXPECT_EQ(Params::rowCount(), 799u); }
