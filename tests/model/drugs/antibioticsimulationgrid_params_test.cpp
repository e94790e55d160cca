#include "model/core/edition.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "tests/model/drugs/drugtestsupport.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/errorof.h"

#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <string>

namespace
{
using boost::property_tree::ptree;

// What building a record wrote to standard error, and its error.
struct Built
{
  std::string messages;
  std::string error;
};

Built build(const std::string& name, const ptree& tree, const Pos2D& dim = Pos2D(5, 6))
{
  YbDiffusionFTCS_Swap ftcs;
  testing::internal::CaptureStderr();
  const std::string error = errorOf([&] { AntibioticSimulationGrid record(name, dim, tree, &ftcs); });
  return {testing::internal::GetCapturedStderr(), error};
}

// How the "not found" messages name INH's elements: the simulator by their
// paths, the legacy edition by the drug.
const std::string INH_DRUGS = LEGACY_EDITION ? "INH" : "YB.Drugs.INH";
const std::string INH_DDTS = LEGACY_EDITION ? "INH" : "YB.DDTS.INH";

ptree& drugAttributes(ptree& tree, const std::string& name)
{
  return tree.get_child("YB.Drugs." + name + ".<xmlattr>");
}

TEST_F(DrugParamsTest, ShippedFileGivesTwoRecordsWithItsValues)
{
  testing::internal::CaptureStderr();
  std::unique_ptr<AntibioticSimulationGrid> inh = shippedRecord("INH", Pos2D(5, 6));
  std::unique_ptr<AntibioticSimulationGrid> rif = shippedRecord("RIF", Pos2D(5, 6));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());

  EXPECT_EQ("INH", inh->getName());
  EXPECT_EQ(Pos2D(5, 6), inh->getDim());
  EXPECT_EQ(5.52e-09, inh->getDegRateConst());
  EXPECT_EQ(3e-07, inh->getDiffusivity());
  EXPECT_EQ(144, inh->getDosageInterval());
  EXPECT_EQ(0.04, inh->getC50Extra());
  EXPECT_EQ(0.1, inh->getC50Intra());
  EXPECT_EQ(5.0, inh->getC50Nonrep());
  EXPECT_EQ(0.1, inh->getConsumptionHalfSat());
  EXPECT_EQ(0.05, inh->getMic());
  EXPECT_EQ(0.9, inh->getCaseumUnboundFraction());
  EXPECT_EQ(137139.0, inh->getMW());
  EXPECT_EQ(6.3, inh->getAucRiskUB());
  EXPECT_EQ(10.0, inh->getCmaxRiskUB());
  EXPECT_EQ(0.008750000000000001, inh->getDdts_volDistZere());
  EXPECT_EQ(11.0, inh->getDdts_elim_ABS());
  EXPECT_EQ(4.1632e-09, inh->getInitialLoadMass());
  EXPECT_EQ(1.85e-06, inh->getDdts_bulk_diffusivity());

  EXPECT_EQ("RIF", rif->getName());
  EXPECT_EQ(1.5e-07, rif->getDiffusivity());
  EXPECT_EQ(4.0, rif->getCellUptake());
  EXPECT_EQ(0.1, rif->getMic());
  EXPECT_EQ(822940.0, rif->getMW());
  EXPECT_EQ(0.25, rif->getDdts_q_Zere());
}

TEST_F(DrugParamsTest, MissingSectionsThrowAfterTheirMessage)
{
  const Built noDrug = build("XYZ", shippedTree());
  EXPECT_EQ("Antibiotic name XYZ does not exist in the Drug section of the parameter file.\n", noDrug.messages);
  EXPECT_EQ("Fatal error reading Drug parameters", noDrug.error);

  ptree tree = shippedTree();
  tree.get_child("YB.DDTS").erase("INH");
  const Built noDDTS = build("INH", tree);
  EXPECT_EQ("Antibiotic name INH does not exist in the DDTS section of the parameter file.\n", noDDTS.messages);
  EXPECT_EQ("Fatal error reading DDTS drug parameters", noDDTS.error);

  // An empty name (",INH" or "INH,,RIF" on the command line) is no drug: the
  // path "YB.Drugs." must not find the Drugs element itself.
  const Built unnamed = build("", shippedTree());
  EXPECT_EQ("Antibiotic name  does not exist in the Drug section of the parameter file.\n", unnamed.messages);
  EXPECT_EQ("Fatal error reading Drug parameters", unnamed.error);
}

TEST_F(DrugParamsTest, AnElementWithoutAttributesIsNamedBeforeTheLookupFails)
{
  struct Case
  {
    const char* element;
    const char* message;
  };
  const Case cases[] = {
      {"YB.Drugs.INH",
       "\n*** ERROR: Antibiotic INH has no parameters in the Drug section of the parameter file: YB.Drugs.INH has no "
       "attributes.\n\n"},
      // Every Drugs key is read first.
      {"YB.DDTS.INH",
       "\n*** ERROR: Antibiotic INH has no parameters in the DDTS section of the parameter file: YB.DDTS.INH has no "
       "attributes.\n\n"},
  };
  for (const Case& c : cases)
  {
    ptree tree = shippedTree();
    tree.get_child(c.element).erase("<xmlattr>");
    const Built b = build("INH", tree);
    EXPECT_EQ(c.message, b.messages) << c.element;
    EXPECT_EQ("No such node (<xmlattr>)", b.error) << c.element;
  }
}

TEST_F(DrugParamsTest, AMissingOrUnreadableKeyOnlyPrintsAndKeepsTheField)
{
  const struct
  {
    const char* key;
    const char* text;  // nullptr: the key is removed
    std::function<double(const AntibioticSimulationGrid&)> field;
  } cases[] = {
    {"MIC", nullptr, [](const AntibioticSimulationGrid& r) { return r.getMic(); }},
#if !YB_LEGACY
    {"partitionUsingSteadyState", "1.0",
     [](const AntibioticSimulationGrid& r) { return r.getPartitionUsingSteadyState(); }},
#endif
    {"resistRiskIndicatorFlag", "1.0",
     [](const AntibioticSimulationGrid& r) { return r.getResistRiskIndicatorFlag(); }},
    {"dosageInterval", "", [](const AntibioticSimulationGrid& r) { return r.getDosageInterval(); }},
    {"diffusivity", "3e-07x", [](const AntibioticSimulationGrid& r) { return r.getDiffusivity(); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.key);
    ptree tree = shippedTree();
    if (c.text)
      drugAttributes(tree, "INH").put(c.key, c.text);
    else
      drugAttributes(tree, "INH").erase(c.key);
    YbDiffusionFTCS_Swap ftcs;
    testing::internal::CaptureStderr();
    AntibioticSimulationGrid record("INH", Pos2D(5, 6), tree, &ftcs);
    EXPECT_EQ(std::string("Parameter ") + c.key + " not found for antibiotic " + INH_DRUGS + "\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(0.0, c.field(record));
    EXPECT_EQ(5.52e-09, record.getDegRateConst());
  }
}

TEST_F(DrugParamsTest, GetDrugParamReadsWholeNumbersInTheCLocale)
{
  ptree attributes;
  attributes.put("d", " 2.5e-3 ");
  attributes.put("i", "-7");
  double d = 1.0;
  int i = 1;
  EXPECT_TRUE(AntibioticSimulationGrid::getDrugParam(attributes, "S", "d", d));
  EXPECT_TRUE(AntibioticSimulationGrid::getDrugParam(attributes, "S", "i", i));
  EXPECT_EQ(2.5e-3, d);
  EXPECT_EQ(-7, i);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(AntibioticSimulationGrid::getDrugParam(attributes, "S", "d", i));
  EXPECT_FALSE(AntibioticSimulationGrid::getDrugParam(attributes, "S", "none", d));
  EXPECT_EQ("Parameter d not found for antibiotic S\nParameter none not found for antibiotic S\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(-7, i);
  EXPECT_EQ(2.5e-3, d);
}

TEST_F(DrugParamsTest, ReloadingKeepsTheValueOfAMissingKey)
{
  std::unique_ptr<AntibioticSimulationGrid> record = shippedRecord("INH", Pos2D(5, 6));
  YbGrid grid(Pos2D(5, 6), 2, false, false, false);
  const GroupsOwner groups(grid);
  grid.getAntibioticSimulationGridList().push_back(record.get());
  ptree tree = shippedTree();
  drugAttributes(tree, "INH").erase("dose");
  drugAttributes(tree, "INH").put("MIC", "0.5");
  tree.get_child("YB.DDTS.INH.<xmlattr>").erase("loadMass");
  testing::internal::CaptureStderr();
  grid.loadAntibioticParameters(tree);
  EXPECT_EQ("Parameter dose not found for antibiotic " + INH_DRUGS + "\nParameter loadMass not found for antibiotic " +
                INH_DDTS + "\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(5.0, record->getDose());
  EXPECT_EQ(0.5, record->getMic());
  grid.getAntibioticSimulationGridList().clear();
}

// --- Init ------------------------------------------------------------------

std::string initTree(const std::string& elements)
{
  return "<YB><Drugs><INH MIC=\"1\"/></Drugs><DDTS><INH loadMass=\"1\"/></DDTS><Init>" + elements + "</Init></YB>";
}

// Records built from a tree whose sections have one key each print the
// other keys' messages: only the Init messages are compared here.
std::string initMessages(const std::string& all)
{
  const std::string where = "DrugSimulationGrid::";
  const std::size_t at = all.find(where);
  return at == std::string::npos ? std::string() : all.substr(at);
}

TEST_F(DrugParamsTest, InitValuesApplyInFileOrderToTheFreeDrugOnly)
{
  const ptree tree = treeOf(initTree("<INH pos=\"all\" value=\"2\"/><RIF pos=\"all\" value=\"9\"/>"
                                     "<INH pos=\"(3, 4)\" value=\"5\"/><INH row=\"0\" col=\"1\" value=\" 7 \"/>"));
  YbDiffusionFTCS_Swap ftcs;
  testing::internal::CaptureStderr();
  AntibioticSimulationGrid record("INH", Pos2D(5, 6), tree, &ftcs);
  EXPECT_EQ("", initMessages(testing::internal::GetCapturedStderr()));

  const AntibioticGrid& g = *record.getCurrentGrid();
  for (int x = -1; x <= 5; ++x)
  {
    for (int y = -1; y <= 6; ++y)
    {
      const Pos2D p(x, y);
      const bool inside = x >= 0 && x < 5 && y >= 0 && y < 6;
      const double expected = !inside ? 0.0 : p == Pos2D(3, 4) ? 5.0 : p == Pos2D(0, 1) ? 7.0 : 2.0;
      EXPECT_EQ(expected, g._grid[g.paddedIndex(p)]) << p;
      EXPECT_EQ(expected, g._u_grid[g.paddedIndex(p)]) << p;
      EXPECT_EQ(expected, g._v_grid[g.paddedIndex(p)]) << p;
    }
  }
  const AntibioticGrid& next = *record.getNextGrid();
  const BorderedLayer zeros(7 * 8, 0.0);
  for (const BorderedLayer* v : {&next._grid, &next._u_grid, &next._v_grid, &next._casBnd_grid, &g._casBnd_grid,
                                 YB_ROW_IN(SIM, &next._epithBnd_grid, &g._epithBnd_grid)})
    EXPECT_EQ(zeros, *v);
}

TEST_F(DrugParamsTest, InitSettingMovesTheSweepCopiesByTheDifference)
{
  AntibioticGrid g(Pos2D(2, 2));
  const std::size_t i = g.paddedIndex(Pos2D(1, 0));
  g._grid[i] = 1.0;
  g._u_grid[i] = 1.5;
  g._v_grid[i] = 0.75;
  g.setFreeConcentration(Pos2D(1, 0), 4.0);
  EXPECT_EQ(4.0, g._grid[i]);
  EXPECT_EQ(4.5, g._u_grid[i]);
  EXPECT_EQ(3.75, g._v_grid[i]);
}

TEST_F(DrugParamsTest, BadInitElementsFail)
{
  const std::string where = "DrugSimulationGrid::initFromParameterFile: INH";
  const struct
  {
    const char* element;
    std::string message;
    const char* error;
  } cases[] = {
      {"<INH pos=\"all\"/>", where + ", no value was specified.\n", "Fatal error"},
      {"<INH pos=\"all\" value=\"-1\"/>", where + ", invalid value of  -1, it is < 0.0\n", "Fatal error"},
      {"<INH pos=\"all\" value=\"abc\"/>", where + ", invalid value of  abc, it is not a number\n", "Fatal error"},
      {"<INH pos=\"all\" value=\"2x\"/>", where + ", invalid value of  2x, it is not a number\n", "Fatal error"},
      // The position reader's errors propagate, shown here first: the run's
      // drug list only reports that a record failed.
      {"<INH pos=\"(5, 0)\" value=\"1\"/>", where + "X Coordinate out of bounds,  x coordinate = 5\n",
       "X Coordinate out of bounds,  x coordinate = 5"},
      {"<INH pos=\"center\" offset=\"(0, 3)\" value=\"1\"/>", where + "Y Coordinate out of bounds,  y + offset = 6\n",
       "Y Coordinate out of bounds,  y + offset = 6"},
      {"<INH value=\"1\"/>", where + "Row error - missing or invalid data\n", "Row error - missing or invalid data"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.element);
    const Built b = build("INH", treeOf(initTree(c.element)));
    EXPECT_EQ(c.message, initMessages(b.messages));
    EXPECT_EQ(c.error, b.error);
  }
}

TEST_F(DrugParamsTest, AnInitSectionIsRequired)
{
  const Built b = build("INH", treeOf("<YB><Drugs><INH MIC=\"1\"/></Drugs><DDTS><INH kAbs=\"1\"/></DDTS></YB>"));
  EXPECT_EQ("No such node (YB.Init)", b.error);
}
}  // namespace
