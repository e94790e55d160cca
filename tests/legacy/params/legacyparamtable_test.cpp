/*
 * Checks the parameter table built into Params by walking it with a visitor and comparing the
 * recorded rows with fixed expectations. TableWalk copies each descriptor into a plain Walked row,
 * so the tests can count, order and look up rows without knowing the Params members. Tests that
 * load values start from shippedTree or from minimalTree, pass the tree to loadSet or loadWalk,
 * and then inspect status, messages, values and the _fromFile marks. Counts, neighbours and run
 * lengths depend on walk order, so adding, moving or retyping a row in Params means updating
 * several expectations together.
 */
#include "model/params/lungparams.h"
#include "model/params/params.h"
#include "model/params/xmlhandler.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/modeltest.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The legacy edition's own parameter table: its composition, the rows the
// simulator lacks or has alone, the attributes that differ, and the bool row.
namespace
{
using boost::property_tree::ptree;
using namespace paramfiletest;

// The common rows that have no default in either edition: a legacy file
// must name them.
const std::vector<std::string> NO_DEFAULT = {"Mtb.Agents.initialBiomass",
                                             "Mtb.Agents.initialReserve",
                                             "Mtb.Agents.divisionThreshold",
                                             "Mtb.Agents.divisionFraction",
                                             "Mtb.Agents.degRateBiomass",
                                             "Mtb.Agents.degRateBiomassMin",
                                             "Mtb.Agents.deathThreshold",
                                             "Fba.maxO2Flux",
                                             "Fba.KO2",
                                             "Fba.maxGlucoseFlux",
                                             "Fba.KGlucose",
                                             "Fba.GlucoseSource",
                                             "Fba.maxTagFlux",
                                             "Fba.KTag",
                                             "Fba.maxReserveFlux",
                                             "Fba.KReserve",
                                             "Fba.compartmentVolume",
                                             "Fba.sigSlope",
                                             "Fba.sigHalfSat",
                                             "Fba.Extra.initialGlucose",
                                             "Fba.Extra.initialTag",
                                             "Fba.Intra.initialGlucose",
                                             "Fba.Intra.initialTag",
                                             "Fba.O2.diffusivityO2",
                                             "Fba.O2.bloodConcentration",
                                             "Fba.O2.vascularPermeabilityO2",
                                             "Core.nrKillingsCaseation",
                                             "Core.caseationHealingTime",
                                             "Core.minChemotaxis",
                                             "Core.maxChemotaxis",
                                             "Core.thresholdApoptosisTNF",
                                             "Core.kApoptosis",
                                             "Core.Mac.movementRest",
                                             "Core.Mac.movementInf",
                                             "Core.Mac.movementAct",
                                             "Core.Mac.thresholdNFkBTNF",
                                             "Core.Mac.kNFkB",
                                             "Core.Mac.probHealCaseation",
                                             "Core.Mac.nrExtMtbUptakeRest",
                                             "Core.Mac.probKillExtMtbRest",
                                             "Core.Mac.fKillExtMtbRest",
                                             "Core.Mac.nrExtMtbNFkB",
                                             "Core.Mac.nrIntMtbCInf",
                                             "Core.Mac.nrIntMtbBurstCInf",
                                             "Core.Mac.nrExtMtbUptakeAct",
                                             "Core.Tcell.probMoveToMac",
                                             "Core.Tcell.probMoveToTcell",
                                             "Core.Tcell.Tgam.probApoptosisFasFasL",
                                             "Core.Tcell.Tgam.probTNFProducer",
                                             "Core.Tcell.Tgam.probIFNProducer",
                                             "Core.Tcell.Tcyt.probKillMac",
                                             "Core.Tcell.Tcyt.probKillMacCleanly",
                                             "Core.Tcell.Tcyt.probTNFProducer",
                                             "Core.Tcell.Treg.probTregDeactivate",
                                             "Recruit.Prob.timeMaxRecDelay",
                                             "Recruit.Prob.Mac.recruitmentHalfSatTNF",
                                             "Recruit.Prob.Mac.recruitmentHalfSatChemokine",
                                             "Recruit.Prob.Mac.maxRecProb",
                                             "Recruit.Prob.Mac.thresholdRecChemokine",
                                             "Recruit.Prob.Mac.thresholdRecTNF",
                                             "Recruit.Prob.Tcell.Tgam.recruitmentHalfSatTNF",
                                             "Recruit.Prob.Tcell.Tgam.recruitmentHalfSatChemokine",
                                             "Recruit.Prob.Tcell.Tgam.maxRecProb",
                                             "Recruit.Prob.Tcell.Tgam.thresholdRecChemokine",
                                             "Recruit.Prob.Tcell.Tgam.thresholdRecTNF",
                                             "Recruit.Prob.Tcell.Tcyt.maxRecProb",
                                             "Recruit.Prob.Tcell.Tcyt.recruitmentHalfSatTNF",
                                             "Recruit.Prob.Tcell.Tcyt.recruitmentHalfSatChemokine",
                                             "Recruit.Prob.Tcell.Tcyt.thresholdRecChemokine",
                                             "Recruit.Prob.Tcell.Tcyt.thresholdRecTNF",
                                             "Recruit.Prob.Tcell.Treg.maxRecProb",
                                             "Recruit.Prob.Tcell.Treg.recruitmentHalfSatTNF",
                                             "Recruit.Prob.Tcell.Treg.recruitmentHalfSatChemokine",
                                             "Recruit.Prob.Tcell.Treg.thresholdRecChemokine",
                                             "Recruit.Prob.Tcell.Treg.thresholdRecTNF"};

// One entry per row of a walk, in walk order.
struct Walked
{
  // Full dotted path. A row at the root has an empty group and so starts with a dot, as in
  // ".lowerDiffGran".
  std::string key;
  char type;  // 'd', 'i', 'u' or 'b'
  bool hasDefault;
  // Holds 0.0 when hasDefault is false, so a real default of zero can be told apart only by
  // testing hasDefault as well.
  double defaultValue;
  bool ranged;
  // Meaningful only when ranged is true; both are 0.0 otherwise.
  double min, max;
  std::string units, description;
};

// Visitor passed to Params::visitProperties, which calls visit with a value and its descriptor.
// The value is ignored because these tests concern the table itself, and rows gathers one entry
// per call in call order.
struct TableWalk
{
  std::vector<Walked> rows;
  template <class T>
  void visit(const T&, const ParamDescriptor<T>& d)
  {
    // The type letter comes from the C++ type at compile time. Anything other than double, int or
    // bool falls through to 'u', so a row of a further type would be counted as 'u' rather than
    // stop the build.
    const char type = std::is_same<T, double>::value ? 'd'
                      : std::is_same<T, int>::value  ? 'i'
                      : std::is_same<T, bool>::value ? 'b'
                                                     : 'u';
    // The default and the range are optional and are dereferenced only after testing that they are
    // set. Numbers are widened to double so that rows of different types fit one struct; a bool
    // default of false becomes 0.0.
    rows.push_back({d._fullPath, type, bool(d._default), d._default ? double(*d._default) : 0.0, bool(d._range),
                    d._range ? double(d._range->_min) : 0.0, d._range ? double(d._range->_max) : 0.0, d._units,
                    d._description});
  }
};

// Builds a fresh Params and loads no file, so the rows describe the table as constructed. The rows
// are returned by value and outlive the Params they were read from.
std::vector<Walked> walk()
{
  auto p = std::make_unique<Params>(Pos2D(100, 100));
  TableWalk w;
  p->visitProperties(w);
  return w.rows;
}

// Linear search that returns the first match, or rows.size() when the key is absent. That value is
// one past the last valid index, so tests compare it with rows.size() either to prove absence or
// to guard a later subscript.
std::size_t indexOf(const std::vector<Walked>& rows, const std::string& key)
{
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].key == key)
      return i;
  return rows.size();
}

// Cuts at the first dot: "Core.Mac.maxAge" gives "Core", and ".lowerDiffGran" gives an empty
// string, which stands for the root.
std::string topGroup(const std::string& key)
{
  const std::string group = key.substr(0, key.find('.'));
  return group;
}

// The value text of a row's attribute in an XML parameter tree.
std::string attributeKey(const std::string& key)
{
  // Splits at the last dot, so the key must contain one. "Core.Mac.maxAge" becomes
  // "YB.Core.Mac.<xmlattr>.maxAge". For ".lowerDiffGran" the dot is at position 0, so no group is
  // inserted and the result is "YB.<xmlattr>.lowerDiffGran", without an empty path element.
  const std::size_t dot = key.rfind('.');
  return "YB." + (dot == 0 ? std::string() : key.substr(0, dot) + ".") + "<xmlattr>." + key.substr(dot + 1);
}

// A legacy file of only the rows without a default (the shipped values) and
// the macrophage and source counts that computeParams needs.
ptree minimalTree()
{
  ptree tree;
  // Values are copied as text, so they reach the loader spelled as in the shipped file. The get
  // call throws if the shipped tree lacks one of the names, which makes a stale entry in
  // NO_DEFAULT show up at once.
  for (const std::string& key : NO_DEFAULT)
    tree.put(ptree::path_type(attributeKey(key), '.'),
             shippedTree().get<std::string>(ptree::path_type(attributeKey(key), '.')));
  // Neither of these two rows is listed in NO_DEFAULT, and nrSources even has a table default of
  // 50; they are still written out so that they count as given by the file.
  tree.put("YB.Core.Mac.<xmlattr>.initNumber", "105");
  tree.put("YB.Core.<xmlattr>.nrSources", "50");
  return tree;
}
}  // namespace

// Pins the size and shape of the table. The totals must agree with each other: 641 + 63 + 1 + 1
// types make 706 rows, and 706 rows less 631 defaults leave 75, the length of NO_DEFAULT.
TEST(LegacyParamTable, CompositionAndGroupOrder)
{
  const std::vector<Walked> rows = walk();
  ASSERT_EQ(rows.size(), 706u);
  std::map<char, int> types;
  int defaults = 0, ranges = 0;
  for (const Walked& r : rows)
  {
    ++types[r.type];
    // Adding a bool counts 1 for a row with a default and 0 for one without.
    defaults += r.hasDefault;
    if (r.ranged)
    {
      ++ranges;
      // Ranges are expected on double rows only, and all are [0, 1] except the elongation factor,
      // which is [1, 2].
      EXPECT_EQ(r.type, 'd') << r.key;
      const bool elongation = r.key == "Mtb.Agents.elongationRateFactor";
      EXPECT_EQ(r.min, elongation ? 1.0 : 0.0) << r.key;
      EXPECT_EQ(r.max, elongation ? 2.0 : 1.0) << r.key;
    }
  }
  EXPECT_EQ(types['d'], 641);
  EXPECT_EQ(types['i'], 63);
  EXPECT_EQ(types['u'], 1);
  EXPECT_EQ(types['b'], 1);
  EXPECT_EQ(rows[indexOf(rows, "DDTS.maxAgentsPerCell")].type, 'u');
  EXPECT_EQ(defaults, 631);
  EXPECT_EQ(ranges, 34);

  // Runs of top-level groups in walk order ("" is the root).
  std::vector<std::pair<std::string, int>> runs;
  // A new run starts whenever the top-level group changes, so the result records order as well as
  // size. The root shows up twice, with 8 rows at the start and 1 at the end; counting in a map
  // would merge these and hide a moved row. The run lengths add up to 706.
  for (const Walked& r : rows)
  {
    const std::string g = topGroup(r.key);
    if (runs.empty() || runs.back().first != g)
      runs.push_back({g, 0});
    ++runs.back().second;
  }
  const std::vector<std::pair<std::string, int>> expected = {
      {"", 8},      {"Mtb", 27},      {"Fba", 25},      {"Core", 90},   {"Molecular", 52}, {"Mod", 45}, {"Drugs", 168},
      {"DDTS", 93}, {"MacPheno", 17}, {"Recruit", 122}, {"TgamInd", 5}, {"NFkB", 53},      {"", 1}};
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(rows.front().key, ".mtbStopppingTimeStep");
  EXPECT_EQ(rows[rows.size() - 2].key, "NFkB.NFkBTimeCoefficient");
  EXPECT_EQ(rows.back().key, ".lowerDiffGran");
  EXPECT_EQ(rows.back().type, 'b');

  // Groups whose size differs from the simulator's.
  std::map<std::string, int> groups;
  // Here the key is cut at the last dot, so "Core.Mac" is counted apart from "Core". That is why
  // "Core" has 32 rows here but 90 in the runs above: 32 + 32 for Core.Mac + 26 for the T cell
  // groups.
  for (const Walked& r : rows)
    ++groups[r.key.substr(0, r.key.rfind('.'))];
  // A size of 0 asserts that the group does not exist. The lookup below uses operator[], which
  // yields 0 for an unknown group, so absent groups need no separate branch.
  const std::map<std::string, int> sizes = {{"Mtb.Agents", 10},        {"Core", 32},
                                            {"Core.Mac", 32},          {"Drugs", 3},
                                            {"Drugs.INH", 33},         {"Drugs.RIF", 33},
                                            {"Drugs.MXF", 33},         {"Drugs.LVX", 33},
                                            {"Drugs.GFX", 33},         {"Recruit.ODE", 86},
                                            {"Core.DCellZere", 0},     {"Core.Fibroblast", 0},
                                            {"Core.Myofibroblast", 0}, {"Molecular.TGFB.Fibroblast", 0}};
  for (const auto& [group, size] : sizes)
    EXPECT_EQ(groups[group], size) << group;
  // The four T cell groups are checked as a sum, so a row moved from one of them to another would
  // not fail here.
  EXPECT_EQ(groups["Core.Tcell"] + groups["Core.Tcell.Tgam"] + groups["Core.Tcell.Tcyt"] + groups["Core.Tcell.Treg"],
            26);
}

// Finds the additional rows through their neighbours, which checks their place in the walk as well
// as their attributes.
TEST(LegacyParamTable, RowsOnlyTheLegacyEditionHas)
{
  const std::vector<Walked> rows = walk();
  const std::vector<std::string> ode = {"muMDC_LN", "initN4", "initN8", "muN4", "rho2", "k20a",  "hs20a", "muN8",
                                        "wT80",     "hs16",   "k18",    "rho3", "k24a", "hs24a", "m"};
  const std::size_t xi9 = indexOf(rows, "Recruit.ODE.xi9");
  // Covers two cases at once: xi9 not found, where indexOf returns rows.size(), and too few rows
  // after it. The last index read below is xi9 + 16, that is, the 15 names plus the row that
  // follows them.
  ASSERT_LT(xi9 + ode.size() + 1, rows.size());
  for (std::size_t i = 0; i < ode.size(); ++i)
  {
    const Walked& r = rows[xi9 + 1 + i];
    EXPECT_EQ(r.key, "Recruit.ODE." + ode[i]);
    // hasDefault is tested too because a row without a default also records 0.0.
    EXPECT_TRUE(r.hasDefault && r.defaultValue == 0.0) << r.key;
    EXPECT_FALSE(r.ranged) << r.key;
    EXPECT_EQ(r.units, "") << r.key;
    // Indices 1 and 2 are initN4 and initN8, the two rows whose description carries an extra
    // suffix.
    EXPECT_EQ(r.description, i == 1 ? "ODE stuff - N4(0)" : i == 2 ? "ODE stuff - N8(0)" : "ODE stuff") << r.key;
  }
  EXPECT_EQ(rows[xi9 + 1 + ode.size()].key, "Recruit.ODE.scalingMDC");

  // The loop variable is a std::string rather than a const char*, which lets the joins with string
  // literals below compile.
  for (const std::string drug : {"INH", "RIF", "MXF", "LVX", "GFX"})
  {
    const std::string path = "Drugs." + drug + ".";
    const std::size_t i = indexOf(rows, path + "caseumUnbindingRateConst");
    // Stops the test when the row is missing or is the last one, before its neighbours are read.
    ASSERT_LT(i + 1, rows.size()) << drug;
    // The unbinding row must sit directly between the binding constant and MW. The same order is
    // required for all five drugs.
    EXPECT_EQ(rows[i - 1].key, path + "caseumBindingRateConst");
    EXPECT_EQ(rows[i + 1].key, path + "MW");
    EXPECT_TRUE(rows[i].hasDefault && rows[i].defaultValue == 1e-10) << drug;
    EXPECT_EQ(rows[i].description, drug + " caseum unbinding rate constant");
    EXPECT_EQ(rows[i].type, 'd');
  }

  const Walked& gran = rows.back();
  EXPECT_TRUE(gran.hasDefault && gran.defaultValue == 0.0);
  EXPECT_FALSE(gran.ranged);
  EXPECT_EQ(gran.description, "Enable option for restricted diffusion in high cell density areas");
}

// Shows that attributes in a file which match no row are skipped without failing the load, so a
// file made for the simulator can be read here.
TEST(LegacyParamTable, SimulatorRowsAreAbsentAndIgnoredInFiles)
{
  const std::vector<Walked> rows = walk();
  const char* absent[] = {"Core.Fibroblast.maxAge",
                          "Drugs.INH.vesselActivity",
                          "Molecular.TGFB.Fibroblast.stiff",
                          "Mtb.Agents.perBasePairMutationRate",
                          "Core.diffusivityTGFBActive",
                          "Core.Mac.tgfbBindingRate",
                          "Core.DCellZere.percentOfMacInitNumber",
                          "Core.Tcell.exhaustedMaxAge",
                          "Core.Tcell.Tcyt.tgfbDownRegThreshold",
                          "Core.Myofibroblast.dCollagen",
                          "Drugs.numberOfRandomMultiResistantBugsToAdd",
                          "Drugs.RIF.numberResistMutations",
                          "Drugs.GFX.cellularKout"};
  for (const char* key : absent)
    EXPECT_EQ(indexOf(rows, key), rows.size()) << key;

  // The simulator's own file names all of them: it loads, they are ignored.
  ptree tree = shippedTree();
  // Confirms first that the shipped tree really names these attributes; otherwise the load below
  // would prove nothing about ignoring them. It asserts, so a missing one ends the test before
  // loading.
  for (const char* key : absent)
    ASSERT_TRUE(tree.get_optional<std::string>(ptree::path_type(attributeKey(key), '.'))) << key;
  const LoadResult r = loadSet(tree, Pos2D(100, 100));
  EXPECT_TRUE(r.accepted) << r.messages;
  EXPECT_EQ(r.status, PARAM_OK);
  // The reverse case: rows of this table that the shipped file does not name. They stay unmarked
  // and, as the drug constant shows, keep their table default.
  EXPECT_FALSE(r.params->_lowerDiffGran_desc._fromFile);
  EXPECT_FALSE(r.params->Drugs_INH_caseumUnbindingRateConst_desc._fromFile);
  EXPECT_EQ(r.params->Drugs_INH_caseumUnbindingRateConst, 1e-10);
}

TEST(LegacyParamTable, AttributesThatDifferFromTheSimulator)
{
  const std::vector<Walked> rows = walk();
  // Looks a row up by key and returns a reference into rows, so the result must not outlive that
  // vector. A missing key is first reported by name, then rows.at throws instead of reading past
  // the end.
  auto at = [&](const std::string& key) -> const Walked&
  {
    const std::size_t i = indexOf(rows, key);
    EXPECT_LT(i, rows.size()) << key;
    return rows.at(i);
  };
  for (const char* key :
       {"Mtb.Numbers.growthRateIntMtb", "Mtb.Numbers.growthRateIntMtbMin", "Mtb.Numbers.growthRateIntMtbMax",
        "Mtb.Numbers.growthRateExtMtb", "Mtb.Numbers.growthRateExtMtbMin", "Mtb.Numbers.growthRateExtMtbMax",
        "Mtb.Numbers.growthRateFactorPostAdaptiveIntMtb"})
    EXPECT_FALSE(at(key).ranged) << key;
  EXPECT_EQ(at("Mtb.Numbers.growthRateIntMtb").description, "Growth rate of intracellular bacteria");
  EXPECT_EQ(at("Mtb.Numbers.growthRateExtMtbMax").description, "Growth rate of extracellular bacteria maximum");
  EXPECT_EQ(at("Recruit.ODE.scalingMDC").description, "ODE stuff");
  EXPECT_EQ(at("Drugs.drugConcentrationStatInterval").units, "");
  // Exact comparison is fine because both sides are constants with no arithmetic between them.
  // Integer defaults were widened to double by the walk, so one list serves both kinds of row.
  const std::pair<const char*, double> defaults[] = {{"Core.nrSources", 50},
                                                     {"Core.sourceDensity", 0.005},
                                                     {"Core.sourceBorderSize", 1},
                                                     {"Core.Mac.maxAge", 14400},
                                                     {"Mtb.Numbers.growthRateIntMtb", 0.003},
                                                     {"Drugs.INH.MW", 137139},
                                                     {"DDTS.doseFraction", 1.17647e-06},
                                                     {"Molecular.TNF.kOn1", 2.8e+07},
                                                     {"Core.LinkLogAlpha", -1.93},
                                                     {"Recruit.ODE.scalingZere", 1}};
  for (const auto& [key, value] : defaults)
  {
    EXPECT_TRUE(at(key).hasDefault) << key;
    EXPECT_EQ(at(key).defaultValue, value) << key;
  }

  // 1.003 is outside the simulator's [0, 1]; here it passes.
  ptree tree = minimalTree();
  // Adding a single attribute to the minimal tree means that any message would come from this
  // value or from the minimal set itself, which another test shows to load without messages.
  tree.put("YB.Mtb.Numbers.<xmlattr>.growthRateIntMtb", "1.003");
  const LoadResult r = loadSet(tree, Pos2D(100, 100));
  EXPECT_TRUE(r.accepted) << r.messages;
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.params->Mtb_Numbers_growthRateIntMtb, 1.003);
}

// Ties NO_DEFAULT to the table in both directions: the list equals the rows without a default, a
// file with them loads, and a file lacking one of them is refused.
TEST(LegacyParamTable, AFileNeedsOnlyTheRowsWithoutADefault)
{
  const std::vector<Walked> rows = walk();
  std::vector<std::string> noDefault;
  for (const Walked& r : rows)
    if (!r.hasDefault)
      noDefault.push_back(r.key);
  // Vector equality compares order too, so NO_DEFAULT has to be kept in walk order and a new row
  // without a default goes in at its walk position.
  EXPECT_EQ(noDefault, NO_DEFAULT);

  const LoadResult full = loadSet(minimalTree(), Pos2D(100, 100));
  EXPECT_TRUE(full.accepted) << full.messages;
  EXPECT_EQ(full.status, PARAM_OK);
  EXPECT_EQ(full.messages, "");
  // The two values have different sources: 14400 is the table default, as minimalTree does not
  // write maxAge, while 105 is the attribute it does write.
  EXPECT_EQ(full.params->Core_Mac_maxAge, 14400);
  EXPECT_EQ(full.params->Core_Mac_initNumber, 105);

  ptree lacking = minimalTree();
  // Attributes are children of the <xmlattr> node, so erasing the child by name removes the
  // attribute. minimalTree returns by value, so other trees are unaffected.
  lacking.get_child("YB.Core.Mac.<xmlattr>").erase("nrIntMtbBurstCInf");
  auto p = std::make_unique<Params>(Pos2D(100, 100));
  // loadWalk fills a Params supplied by the caller and gives the exact status and message; loadSet
  // is then run on the same tree to show that the whole load is refused as well.
  const WalkResult missing = loadWalk(lacking, *p);
  EXPECT_EQ(missing.status, PARAM_MISSING);
  EXPECT_EQ(missing.messages, "Invalid or missing parameter: Core.Mac.nrIntMtbBurstCInf\n");
  EXPECT_FALSE(loadSet(lacking, Pos2D(100, 100)).accepted);
}

// The growth law adds rate x count bacteria a step: the defaults are the
// fractions the shipped file gives, not the factors 1.003, 1.00125, ...
TEST(LegacyParamTable, GrowthRateDefaultsAreTheShippedFractions)
{
  const LoadResult minimal = loadSet(minimalTree(), Pos2D(100, 100));
  ASSERT_TRUE(minimal.accepted) << minimal.messages;
  // Pairs attribute names with member pointers so that one loop can read both the shipped text and
  // the loaded member. The minimal tree names none of these rates, so the members hold their
  // defaults.
  const std::pair<const char*, double Params::*> rates[] = {
      {"growthRateIntMtb", &Params::Mtb_Numbers_growthRateIntMtb},
      {"growthRateIntMtbMin", &Params::Mtb_Numbers_growthRateIntMtbMin},
      {"growthRateIntMtbMax", &Params::Mtb_Numbers_growthRateIntMtbMax},
      {"growthRateExtMtb", &Params::Mtb_Numbers_growthRateExtMtb},
      {"growthRateExtMtbMin", &Params::Mtb_Numbers_growthRateExtMtbMin},
      {"growthRateExtMtbMax", &Params::Mtb_Numbers_growthRateExtMtbMax}};
  for (const auto& [name, member] : rates)
  {
    const double shipped = shippedTree().get<double>(std::string("YB.Mtb.Numbers.<xmlattr>.") + name);
    // Guards the shipped side: were the file to hold a factor such as 1.003, the equality below
    // could still pass with a matching default, but this bound would fail.
    EXPECT_LT(shipped, 0.01) << name;
    EXPECT_EQ((*minimal.params).*member, shipped) << name;
  }
}

// Runs one text at a time through load and save. Accepted spellings are "1", "0", "true" and
// "false", with surrounding blanks tolerated as in " true "; upper case, other numbers and other
// words are rejected.
TEST(LegacyParamTable, BoolRowLoadsSavesAndCopies)
{
  // Must stay alive as long as cases, whose entries keep the pointer returned by c_str().
  const std::string msg = "Invalid or missing parameter: .lowerDiffGran\n";
  struct Case
  {
    const char* text;  // nullptr: no attribute
    int status;
    bool value, fromFile;
    const char* saved;  // nullptr: not written
    const char* messages;
  };
  // A missing attribute and an empty one differ: the first loads with the default false and status
  // PARAM_OK, the second is reported as invalid. A rejected text also leaves the value false and
  // _fromFile unset. Saving normalises the spelling, so "1" comes back as "true".
  const Case cases[] = {
      {"1", PARAM_OK, true, true, "true", ""},
      {" true ", PARAM_OK, true, true, "true", ""},
      {"false", PARAM_OK, false, true, "false", ""},
      {"0", PARAM_OK, false, true, "false", ""},
      {nullptr, PARAM_OK, false, false, nullptr, ""},
      {"yes", PARAM_MISSING, false, false, nullptr, msg.c_str()},
      {"TRUE", PARAM_MISSING, false, false, nullptr, msg.c_str()},
      {"2", PARAM_MISSING, false, false, nullptr, msg.c_str()},
      {"1.0", PARAM_MISSING, false, false, nullptr, msg.c_str()},
      {"", PARAM_MISSING, false, false, nullptr, msg.c_str()},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text ? std::string("\"") + c.text + "\"" : std::string("absent"));
    ptree tree = minimalTree();
    if (c.text)
      tree.put("YB.<xmlattr>.lowerDiffGran", c.text);
    // A new Params per case keeps a value or mark set by an earlier text from carrying over.
    auto p = std::make_unique<Params>(Pos2D(100, 100));
    const WalkResult w = loadWalk(tree, *p);
    EXPECT_EQ(w.status, c.status);
    EXPECT_EQ(w.messages, c.messages);
    EXPECT_EQ(p->_lowerDiffGran, c.value);
    EXPECT_EQ(p->_lowerDiffGran_desc._fromFile, c.fromFile);

    // In these cases the row is written exactly when _fromFile is set. An explicit "false" is
    // therefore saved, whereas the same value coming from the default is not.
    ptree saved;
    saveWalk(*p, saved);
    const boost::optional<std::string> text = saved.get_optional<std::string>("YB.<xmlattr>.lowerDiffGran");
    EXPECT_EQ(bool(text), c.saved != nullptr);
    // Presence was compared above; the text is compared only when both sides exist, since c.saved
    // may be null and cannot be compared with a string.
    if (text && c.saved)
    {
      EXPECT_EQ(*text, c.saved);
    }
  }
}

// Sets the value and its mark by hand, without a load, to test the validator and copy assignment
// separately from parsing.
TEST(LegacyParamTable, BoolRowIsNeverValidatedAndIsCopied)
{
  auto a = std::make_unique<Params>(Pos2D(100, 100));
  a->_lowerDiffGran = true;
  a->_lowerDiffGran_desc._fromFile = true;
  Params::ValidatorVisitor v;
  // Capture has to begin before the walk, as the validator's messages are read from stderr. Only
  // this row's name is searched for, so messages about other rows do not fail the test.
  testing::internal::CaptureStderr();
  static_cast<const Params&>(*a).visitProperties(v);
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(messages.find("lowerDiffGran"), std::string::npos) << messages;

  // The target is constructed with a different size and default values, so a match after the
  // assignment has to come from the copy. The descriptor's name and path are checked as well,
  // since they must still be right in the assigned object.
  auto b = std::make_unique<Params>(Pos2D(7, 7));
  *b = *a;
  EXPECT_TRUE(b->_lowerDiffGran);
  EXPECT_TRUE(b->_lowerDiffGran_desc._fromFile);
  EXPECT_EQ(b->_lowerDiffGran_desc._name, "lowerDiffGran");
  EXPECT_EQ(b->_lowerDiffGran_desc._fullPath, ".lowerDiffGran");
  expectSameSet(*a, *b);
}
