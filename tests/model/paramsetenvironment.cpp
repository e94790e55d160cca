// The test program starts as the simulator does: the parameter set is made
// with the program's default grid size before any test reads it (a read
// before the set exists is an error). Fixtures derived from ModelTest reset
// and restore its values around each test.
#include "model/params/zereparam.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

namespace
{
class ParamSetEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { ZereParam::getInstance(Pos2D(ModelTest::GRID_SIZE, ModelTest::GRID_SIZE)); }
};

::testing::Environment* const paramSetEnvironment = ::testing::AddGlobalTestEnvironment(new ParamSetEnvironment);
}  // namespace
