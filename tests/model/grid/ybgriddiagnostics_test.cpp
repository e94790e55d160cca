/*
 * Pins down the text that the grid writes for people and scripts: layer dumps, antibiotic dumps,
 * the list of group locations and the agent placement file. The expected strings are complete, so
 * a change of separator, order or number format fails a test. Most tests use the fixture's 2 x 3
 * grid, whose unequal sides make the order of the compartments visible.
 */
#include "model/grid/ybgrid.h"

#include "model/core/edition.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/grid/gridtestsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

// The grid's antibiotic list holds plain pointers and TearDown deletes what is on it, so a test
// may push a new object there and must not delete it itself.
class YbGridDiagnosticsTest : public GridParamsTest
{
protected:
  void SetUp() override
  {
    // Must run first, because the grid's constructor reads parameters.
    GridParamsTest::SetUp();
    _grid = std::make_unique<YbGrid>(Pos2D(2, 3), 2, false, false, false);
  }
  void TearDown() override
  {
    for (AntibioticSimulationGrid* r : _grid->getAntibioticSimulationGridList())
      delete r;
    freeGroups(*_grid);
  }

  std::string dumpOf(const std::string& name, int time)
  {
    std::ostringstream out;
    _grid->dump({{name, &out}}, time);
    return out.str();
  }

  std::unique_ptr<YbGrid> _grid;
};

TEST_F(YbGridDiagnosticsTest, DumpLines)
{
  YbGrid& g = *_grid;
  for (int i = 0; i < 6; ++i)
  {
    // With three columns, i / 3 and i % 3 make i the plain index, for example (1, 1) for 4, so
    // values rising with i appear in dump order.
    const Pos2D p(i / 3, i % 3);
    g.setIndexedValue(YbGrid::N_DEATHS, p, static_cast<double>(i));
    g.setIndexedValue(YbGrid::TRAPPED_CASEATION, p, static_cast<double>(i % 2));
    g.setO2(p, 10.0 + i);
  }
  g.molecule(YbGrid::O2)[0] = 99.0;  // border entries are not dumped
  // Shows the number format: six significant digits, and an exponent for very small values.
  g.setNCells(Pos2D(0, 0), 0.0001234567);
  g.setNCells(Pos2D(1, 2), 1.5e-7);
#if !YB_LEGACY
  g.incCollagen(Pos2D(0, 1), 2.5);
#endif

  // The first number is the time and the six after it are the compartments, with y running
  // fastest.
  EXPECT_EQ(dumpOf("nDeaths", 12), "12,0,1,2,3,4,5\n");
  EXPECT_EQ(dumpOf("trappedCaseation", 3), "3,0,1,0,1,0,1\n");
  EXPECT_EQ(dumpOf("O2", 0), "0,10,11,12,13,14,15\n");
  EXPECT_EQ(dumpOf("nCells", 1), "1,0.000123457,0,0,0,0,1.5e-07\n");
#if !YB_LEGACY
  EXPECT_EQ(dumpOf("collagen", 2), "2,0,2.5,0,0,0,0\n");
#endif

  std::ostringstream a, b;
  g.dump({{"nDeaths", &a}, {"O2", &b}}, 4);
  EXPECT_EQ(a.str(), "4,0,1,2,3,4,5\n");
  EXPECT_EQ(b.str(), "4,10,11,12,13,14,15\n");
  // An empty list of outputs is accepted.
  g.dump({}, 4);
}

TEST_F(YbGridDiagnosticsTest, DumpRefusesUnknownLayerNames)
{
  std::ostringstream good, bad;
  try
  {
    // The valid name comes first, and its stream must still be empty afterwards, so the names have
    // to be checked before anything is written.
    _grid->dump({{"nDeaths", &good}, {"nDeath", &bad}}, 1);
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "YbGrid::dump, invalid grid name of nDeath");
  }
  EXPECT_EQ(good.str(), "");
  EXPECT_EQ(bad.str(), "");
  // The name is still unknown afterwards.
  EXPECT_THROW(dumpOf("nDeath", 1), std::runtime_error);
}

TEST_F(YbGridDiagnosticsTest, DumpAntibiotics)
{
  auto* drug = new AntibioticSimulationGrid(Pos2D(2, 3));
  _grid->getAntibioticSimulationGridList().push_back(drug);
  // Entry 4 is compartment (1, 1), the fifth value after the time.
  drug->getTotalGrid()[4] = 0.5;

  std::ostringstream one, two;
  _grid->dumpAntibiotics({&one}, 7);
  EXPECT_EQ(one.str(), "7,0,0,0,0,0.5,0\n");

  // The exception says no more than "Fatal error"; the two counts go to standard error, so that
  // has to be captured as well.
  testing::internal::CaptureStderr();
  EXPECT_THROW(
      {
        try
        {
          _grid->dumpAntibiotics({&one, &two}, 8);
        }
        catch (const std::runtime_error& e)
        {
          EXPECT_STREQ(e.what(), "Fatal error");
          // Rethrown so that the surrounding EXPECT_THROW still sees the exception after its text
          // has been checked.
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "YbGrid::dumpAntibiotics, the number of output streams to dump to, 2, does not match the number of "
            "antibiotics to dump, 1.\n");
  // The mismatch is noticed before any output, so the first stream still holds just its earlier
  // line.
  EXPECT_EQ(one.str(), "7,0,0,0,0,0.5,0\n");
  EXPECT_EQ(two.str(), "");
}

TEST_F(YbGridDiagnosticsTest, PrintMtbLocations)
{
  YbGrid grid(Pos2D(2, 2), 2, false, false, false);
  // One group differs from the rest, so the expected text shows that the location is read for each
  // compartment: 2 at index 1 * 2 + 0 = 2, and 1 elsewhere.
  grid.getExtMtb(Pos2D(1, 0))->setLocation(MTB_EXTRACELLULAR_NONREP);
  testing::internal::CaptureStdout();
  grid.printMtbLocations();
  const std::string out = testing::internal::GetCapturedStdout();
  freeGroups(grid);
  EXPECT_EQ(out, "======================= Printing Mtb locations =========================\n"
                 "-------\nlinear position index: 0\npos: (0, 0)\ngroup: 0\nlocation: 1\n"
                 "-------\nlinear position index: 1\npos: (0, 1)\ngroup: 0\nlocation: 1\n"
                 "-------\nlinear position index: 2\npos: (1, 0)\ngroup: 0\nlocation: 2\n"
                 "-------\nlinear position index: 3\npos: (1, 1)\ngroup: 0\nlocation: 1\n");
}

TEST_F(YbGridDiagnosticsTest, CheckAgentPlacement)
{
  SlotAgent mac(AgentType::Mac), mac2(AgentType::Mac), tgam(AgentType::Tgam);
  _grid->setAgent(Pos2D(1, 2), 0, &mac);
  _grid->setAgent(Pos2D(0, 0), 1, &mac2);
  // Shares a compartment with a Mac but has another type, so it must not be counted; that Mac sits
  // in slot 1, so the second slot has to be searched too.
  _grid->setAgent(Pos2D(0, 0), 0, &tgam);

  const std::string file = testing::TempDir() + "ybgrid_placement.txt";
  {
    // The inner block closes this stream, so the old text is on disk before the call that must
    // replace it.
    std::ofstream old(file);
    old << "previous contents that must go\n";
  }
  _grid->checkAgentPlacement(AgentType::Mac, "Mac", "initial", file);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Rows run from the highest x down to 0 and y runs from left to right, so the agent at (1, 2) is
  // the last figure of the first row.
  EXPECT_EQ(text.str(), "\ninitial Mac placement:\nx:1 0,0,1\nx:0 1,0,0\ninitial Mac placement, total: 2\n\n");
  std::remove(file.c_str());

  // A file that cannot be opened is passed over in silence.
  _grid->checkAgentPlacement(AgentType::Mac, "Mac", "initial", testing::TempDir() + "no/such/dir/placement.txt");
}
