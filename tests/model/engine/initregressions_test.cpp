// Inputs the Init-section fuzz target found faults with (tests/fuzz/
// regressions/init: the antibiotic list on the first line, then the
// parameter file), run through a new run's initialisation on the shipped
// parameter set as the target runs them: each must end with its message.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

using namespace paramfiletest;

namespace
{
struct InitRegression
{
  const char* file;
  std::string err;
  std::string error;
};

// A position plus its offset beyond the int range overflowed before the
// bounds check (undefined behaviour); now the sum is checked as it stands. A
// drug's position error was not shown at all: the run's drug list reports
// only "Fatal error".
const InitRegression cases[] = {
    {"mac-offset-beyond-int", "Init Mac X Coordinate out of bounds,  x + offset = 2147483652\n", "Fatal error"},
    {"layer-offset-beyond-int", "YbGrid::initNonAgentGrid: TNFY Coordinate out of bounds,  y + offset = 2147483652\n",
     "Fatal error"},
    {"drug-offset-beyond-int",
     "DrugSimulationGrid::initFromParameterFile: INHX Coordinate out of bounds,  x + offset = -2147483643\n",
     "Fatal error"},
};

std::ostream& operator<<(std::ostream& os, const InitRegression& c)
{
  return os << c.file;
}

class InitRegressionTest : public ModelTest, public ::testing::WithParamInterface<InitRegression>
{
protected:
  InitRegressionTest() { params() = *loadSet(shippedTree(), Pos2D(GRID_SIZE, GRID_SIZE)).params; }
};

TEST_P(InitRegressionTest, EndsWithItsMessage)
{
  const InitRegression& c = GetParam();
  std::ifstream in(std::string(YB_SOURCE_DIR) + "/tests/fuzz/regressions/init/" + c.file, std::ios::binary);
  ASSERT_TRUE(in) << c.file;
  std::string antibiotics;
  std::getline(in, antibiotics);
  std::ostringstream rest;
  rest << in.rdbuf();
  const ptree tree = readTree(rest.str());

  const std::unique_ptr<YbSimulation> sim = editionbuild::simulation(
      Pos2D(GRID_SIZE, GRID_SIZE), YbGrid::defineMaxAgentsPerCell(false), ModelSwitches{}, 10, 10, 10);
  sim->setRecruitmentMethod(RECR_PROB, nullptr, 28800, false);
  testing::internal::CaptureStderr();
  const std::string error = errorOf([&] { sim->init(tree, true, antibiotics); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, c.error);
  // Messages of the drug record's missing keys come first.
  ASSERT_GE(err.size(), c.err.size()) << err;
  EXPECT_EQ(err.substr(err.size() - c.err.size()), c.err);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, InitRegressionTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<InitRegression>& info)
                         {
  std::string name = info.param.file;
  for (char& ch : name)
    if (ch == '-')
      ch = '_';
  return name;
});
}  // namespace
