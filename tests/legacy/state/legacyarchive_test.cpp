// The legacy edition's saved forms of the records it shares with the
// simulator: shorter element lists in their own order, read back whole.
#include "legacy/stats/mtbstat.h"
#include "model/agent/tgam.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using archivetest::childNames;
using archivetest::loadText;
using archivetest::saveText;

namespace
{
// The drug record's elements in the legacy edition, in file order.
const std::vector<std::string> DRUG_RECORD_ELEMENTS = {"_dim",
                                                       "_name",
                                                       "_degRateConst",
                                                       "_degRateConstInt",
                                                       "_diffusivity",
                                                       "_minDiffusivity",
                                                       "_kAbs",
                                                       "_q",
                                                       "_volDistCentral",
                                                       "_volDistPeriph",
                                                       "_clearance",
                                                       "_dose",
                                                       "_dosageInterval",
                                                       "_cellUptake",
                                                       "_vascularPermeability",
                                                       "_permCoeff",
                                                       "_intraActivity",
                                                       "_extraActivity",
                                                       "_c50Extra",
                                                       "_c50Intra",
                                                       "_c50Nonrep",
                                                       "_consumptionRate",
                                                       "_consumptionHalfSat",
                                                       "_mic",
                                                       "_hillExtra",
                                                       "_hillIntra",
                                                       "_caseumUnboundFraction",
                                                       "_caseumBindingRateConst",
                                                       "_caseumUnbindingRateConst",
                                                       "_MW",
                                                       "_resistRiskIndicatorFlag",
                                                       "_aucRiskLB",
                                                       "_aucRiskUB",
                                                       "_cmaxRiskLB",
                                                       "_cmaxRiskUB",
                                                       "_ddts_kAbs",
                                                       "_ddts_q",
                                                       "_ddts_q_Zere",
                                                       "_ddts_volDistCentral",
                                                       "_ddts_volDistPeriph",
                                                       "_ddts_volDistZere",
                                                       "_ddts_clearance",
                                                       "_ddts_elim_ABS",
                                                       "_initialLoadMass",
                                                       "_ddts_diff_diffusivity",
                                                       "_ddts_diff_intDiffusivity",
                                                       "_ddts_bulk_diffusivity",
                                                       "_currentGrid",
                                                       "_nextGrid",
                                                       "_pMat",
                                                       "_bloodConcentration",
                                                       "_absComp1Concentration",
                                                       "_absComp2Concentration",
                                                       "_perCompConcentration",
                                                       "_zereCompConcentration",
                                                       "_intMacConcentration",
                                                       "_initvector",
                                                       "_intracellularGrid",
                                                       "_totalGrid",
                                                       "_aucIntraGrid",
                                                       "_aucExtraGrid",
                                                       "_aucTotalGrid",
                                                       "_cmaxIntraGrid",
                                                       "_cmaxExtraGrid",
                                                       "_cmaxTotalGrid",
                                                       "_totalWholeGrid",
                                                       "_totalGran",
                                                       "_totalNorm",
                                                       "_totalCaseum",
                                                       "_avgConcInfInt",
                                                       "_avgConcExtMtb",
                                                       "_avgConcNonMtb",
                                                       "_drugConcentrationArea",
                                                       "_drugConcentrationAreaNorm",
                                                       "_drugConcentrationAreaCaseum",
                                                       "_drugConcentrationAreaGran",
                                                       "_drugConcentrationAreaBlood",
                                                       "_drugConcentrationAreaZere",
                                                       "_drugConcentrationAreaPeriph",
                                                       "_cmax",
                                                       "_cmaxNorm",
                                                       "_cmaxCaseum",
                                                       "_cmaxGran",
                                                       "_cmaxBlood",
                                                       "_compOverMIC",
                                                       "_extMtbOverMIC",
                                                       "_macsOverMIC",
                                                       "_intMtbOverMIC",
                                                       "_intMtbHighRiskOfResistance",
                                                       "_extMtbHighRiskOfResistance",
                                                       "_nonrepMtbHighRiskOfResistance",
                                                       "_macsHighRiskOfResistance",
                                                       "_compHighRiskOfResistance",
                                                       "_drugConcentration",
                                                       "_drugConcentrationNorm",
                                                       "_drugConcentrationCaseum",
                                                       "_drugConcentrationGran",
                                                       "_drugConcentrationblood",
                                                       "_drugConcentrationZere",
                                                       "_drugConcentrationPeriph",
                                                       "_drugDistStat"};

// Drug states after the records they refer to, as the model reaches them.
struct DrugStates
{
  // Borrowed pointers: the struct has no destructor, so whoever fills the lists keeps the objects
  // alive and frees them. The test below lists objects it holds in a unique_ptr and on the stack.
  std::vector<AntibioticSimulationGrid*> records;
  std::vector<AntibioticConcentration*> states;

  // One function serves both directions, since "ar&" writes with an output archive and reads with
  // an input one. The order of the two lines is therefore the order in the file, and swapping them
  // changes the saved form.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int)
  {
    // Boost writes an object it tracks in full at the first pointer to it and as a reference at
    // later ones. With the records first, the full record lands here and not inside a state.
    ar& boost::serialization::make_nvp("records", records);
    ar& boost::serialization::make_nvp("states", states);
  }
};

// Fixture for the tests that save an object to text, compare the names of the child elements with
// a fixed list and, in most cases, load the text into another object. Saving that second object
// again must give the same text, which also covers elements that have no check of their own.
class LegacyArchiveTest : public ModelTest
{
protected:
  // Set in the constructor, which GoogleTest runs before the test body, so the interval is in
  // place before a record is built.
  LegacyArchiveTest() { ZereParam::getInstance()->Drugs_drugConcentrationStatInterval = 3; }

  // A 3 x 4 record named INH with a value in each kind of element.
  static AntibioticSimulationGrid* record()
  {
    // The caller owns the returned record; the tests put it into a unique_ptr at once.
    AntibioticSimulationGrid* r = new AntibioticSimulationGrid(Pos2D(3, 4), 0.5, 0.125);
    r->setName("INH");
    // Small enough to vanish if the text were written with a fixed six decimals, where it would
    // read 0.000000. It comes back equal only if the archive writes an exponent or enough digits.
    r->setCaseumUnbindingRateConst(2.5e-10);
    r->setDosageInterval(24);
    // NaN here and minus infinity below are values that ordinary stream input does not reliably
    // read back, so they test that the archive handles non-finite numbers in both directions.
    r->setBloodConcentration(std::numeric_limits<double>::quiet_NaN());
    r->setCmax(-std::numeric_limits<double>::infinity());
    // The last index of a 3 x 4 grid, 3 * 4 - 1 = 11, so a list that lost its tail would be
    // noticed.
    r->getTotalGrid()[11] = 2.5;
    r->getInitvector()[4] = 1.5;
    // The last compartment again, now by position: x runs from 0 to 2 and y from 0 to 3.
    r->getCurrentGrid()->setFreeConcentration(Pos2D(2, 3), 6.0);
    // The current grid got a free concentration and the next grid gets a bound one, so a reader
    // that exchanged the two grids would fail the value checks.
    r->getNextGrid()->_casBnd_grid[5] = 0.25;
    // One sample, so that the statistic read back must report a count of 1.
    r->getDrugDistStat().add(3.0);
    return r;
  }
};
}  // namespace

// Equal text after a reload does not prove that a value was written at all, because one dropped by
// both saves leaves the texts equal. The checks on single values close that gap, one for each
// value that record() sets apart from the name.
TEST_F(LegacyArchiveTest, TheDrugRecordHasItsOwnElementsAndReadsBackWhole)
{
  const std::unique_ptr<AntibioticSimulationGrid> saved(record());
  const AntibioticSimulationGrid* p = saved.get();
  // Saved through a pointer, so the load below also goes through a pointer and the archive creates
  // the object itself.
  const std::string text = saveText("record", p);
  EXPECT_EQ(childNames(text, "boost_serialization.record"), DRUG_RECORD_ELEMENTS);
  // Both grids are held to the same five names, with "_dim" last, whereas the record around them
  // starts with its "_dim".
  const std::vector<std::string> gridElements = {"_grid", "_u_grid", "_v_grid", "_casBnd_grid", "_dim"};
  EXPECT_EQ(childNames(text, "boost_serialization.record._currentGrid"), gridElements);
  EXPECT_EQ(childNames(text, "boost_serialization.record._nextGrid"), gridElements);

  // Loading through a pointer makes Boost allocate the record and store its address here; the test
  // has to free it, hence the unique_ptr right after the load.
  AntibioticSimulationGrid* read = nullptr;
  loadText(text, "record", read);
  const std::unique_ptr<AntibioticSimulationGrid> loaded(read);
  // The cast gives the same pointer-to-const type as the first save, so both texts come from the
  // same kind of call and can be compared whole.
  EXPECT_EQ(saveText("record", static_cast<const AntibioticSimulationGrid*>(read)), text);
  EXPECT_EQ(loaded->getCaseumUnbindingRateConst(), 2.5e-10);
  EXPECT_EQ(loaded->getDosageInterval(), 24);
  // NaN is unequal to itself, so an equality check would fail even on a correct read.
  EXPECT_TRUE(std::isnan(loaded->getBloodConcentration()));
  EXPECT_EQ(loaded->getCmax(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(loaded->getTotalGrid()[11], 2.5);
  EXPECT_EQ(loaded->getInitvector()[4], 1.5);
  EXPECT_EQ(loaded->getCurrentGrid()->getFreeConcentration(Pos2D(2, 3)), 6.0);
  EXPECT_EQ(loaded->getNextGrid()->_casBnd_grid[5], 0.25);
  EXPECT_EQ(loaded->getDrugDistStat().getN(), 1);
}

// An XML archive reads elements by position and checks their names, so one extra element is enough
// to stop it. The reader meets "_vesselActivity" where it expects "_degRateConst" and has to raise
// an error instead of shifting the values that follow.
TEST_F(LegacyArchiveTest, AStateOfTheSimulatorsDrugFormIsRefused)
{
  // The starting text is a good record of this edition, so the inserted element is the one
  // difference that can cause the error.
  const std::unique_ptr<AntibioticSimulationGrid> saved(record());
  const std::string text = saveText("record", static_cast<const AntibioticSimulationGrid*>(saved.get()));
  // The simulator writes its vessel activity after the name.
  const std::string simulatorForm =
      archivetest::replaced(text, "<_degRateConst>", "<_vesselActivity>1</_vesselActivity>\n<_degRateConst>");
  // Starts as null because the load is expected to stop early; deleting a null pointer does
  // nothing.
  AntibioticSimulationGrid* read = nullptr;
  // The wording of the error is left open: the check asks just for a result other than "<no
  // error>".
  EXPECT_NE(archivetest::anyErrorOf([&] { loadText(simulatorForm, "record", read); }), "<no error>");
  delete read;
}

// Saves a state next to the record it points to, as a model does, and looks at the state's own
// elements. The first of the four, "_abxgrid", is the link to the drug record.
TEST_F(LegacyArchiveTest, ADrugStateOfABacteriumOrCellHoldsFourElements)
{
  const std::unique_ptr<AntibioticSimulationGrid> drug(record());
  AntibioticConcentration state(drug.get());
  state.setConcentration(0.5);
  // Aggregate initialisation in member order: records first, then states. Both lists hold one
  // entry, so the path below can name just one "item" under "states".
  DrugStates holder{{drug.get()}, {&state}};
  const std::string text = saveText("holder", holder);
  // Boost names each entry of a saved vector "item", which is where the last part of the path
  // comes from.
  EXPECT_EQ(childNames(text, "boost_serialization.holder.states.item"),
            (std::vector<std::string>{"_abxgrid", "_concentration", "_releaseTime", "_currentLoadMass"}));
}

// Three sample counts come first, then a lower and an upper bound for each of the external,
// internal and total growth rates: 3 + 3 * 2 = 9 elements.
TEST_F(LegacyArchiveTest, TheHistogramSettingsAreNineElementsThatReadBack)
{
  // These bounds are set before an MtbStat is built because the total growth rate limits checked
  // at the end are these two parameter values.
  ZereParam::getInstance()->Mtb_minGrowthBin = 1.0005;
  ZereParam::getInstance()->Mtb_maxGrowthBin = std::numeric_limits<double>::infinity();
  // The numbers 10, 7 and 4 are the sample counts for growth rate, biomass and reserve. They
  // differ from each other, so elements read in the wrong order would show.
  const MtbStat saved(10, true, true, 7, 4);
  const std::string text = saveText("mtbStat", saved);
  EXPECT_EQ(childNames(text, "boost_serialization.mtbStat"),
            (std::vector<std::string>{"growthRateSamples", "biomassSamples", "reserveSamples", "minExtGrowthRate",
                                      "maxExtGrowthRate", "minIntGrowthRate", "maxIntGrowthRate", "minTotGrowthRate",
                                      "maxTotGrowthRate"}));
  // Built with sample counts of 1, so the 10, 7 and 4 expected below can come from nowhere but the
  // text.
  MtbStat loaded(1, false, false, 1, 1);
  loadText(text, "mtbStat", loaded);
  EXPECT_EQ(loaded.growthRateSamples, 10);
  EXPECT_EQ(loaded.biomassSamples, 7);
  EXPECT_EQ(loaded.reserveSamples, 4);
  EXPECT_EQ(loaded.minTotGrowthRate, 1.0005);
  EXPECT_EQ(loaded.maxTotGrowthRate, std::numeric_limits<double>::infinity());
  EXPECT_EQ(saveText("mtbStat", loaded), text);
}

// A group's location is not in the file, so the reader has to work it out from the compartment the
// group stands in. The saved groups are set to MTB_INTRACELLULAR, which is neither of the two
// expected results; a location carried over by the file would fail the check.
TEST_F(LegacyArchiveTest, ReadGroupsTakeTheirLocationFromWhereTheyAre)
{
  // Has to precede both grids, because a grid takes the caseation threshold when it is built.
  ZereParam::getInstance()->Core_nrKillingsCaseation = 10;
  YbSimulationGrid saved(Pos2D(3, 2), 2, false, false, false);
  const Pos2D caseated(2, 1);
  // Exactly the threshold: 10.0 killings against a limit of 10 already make the compartment
  // caseated. The other five compartments of the 3 x 2 grid get no killings here.
  saved.getCurrentGrid().setIndexedValue(YbGrid::N_KILLINGS, caseated, 10.0);
  // Locations the state does not keep.
  for (MtbGroup* group : saved.getCurrentGrid().getExtMtbList())
    group->setLocation(MTB_INTRACELLULAR);
  // The grid holds its groups through MtbGroup pointers, and Boost must know the derived type to
  // save or recreate it. The same registration goes to the save and the load, since Boost numbers
  // classes in the order it meets them. The lambda is generic because the two archive types
  // differ.
  const auto registered = [](auto& ar) { ar.template register_type<MtbNumberGroup>(); };
  const std::string text = saveText("grid", saved, registered);
  // The base class part is nested under "MtbGroup", ahead of the derived group's own two values.
  EXPECT_EQ(childNames(text, "boost_serialization.grid.CurrentGrid._extMtb.item"),
            (std::vector<std::string>{"MtbGroup", "mtb", "growthRate"}));
  // The base part holds the group type alone, which shows that no location is written.
  EXPECT_EQ(childNames(text, "boost_serialization.grid.CurrentGrid._extMtb.item.MtbGroup"),
            (std::vector<std::string>{"_groupType"}));

  // Built with the same dimensions and switches as the saved grid, and with its groups' locations
  // untouched by the loop above.
  YbSimulationGrid loaded(Pos2D(3, 2), 2, false, false, false);
  loadText(text, "grid", loaded, registered);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y)
    {
      // Visits all 3 * 2 = 6 compartments; the position is printed on failure because the loop
      // would otherwise hide which one was wrong.
      const Pos2D p(x, y);
      EXPECT_EQ(loaded.getCurrentGrid().getExtMtb(p)->getLocation(),
                p == caseated ? MTB_EXTRACELLULAR_NONREP : MTB_EXTRACELLULAR)
          << p.toStr();
    }
}

// The legacy edition binds no TGF-beta: its agents, which have the member,
// save no "cumulativeBoundTGFB" and go from "trackMolecularDynamics" (no
// "exitedZere" either) straight to the receptor numbers.
TEST_F(LegacyArchiveTest, AnAgentSavesNoBoundTgfBeta)
{
  // An activated T cell stands for the agents here; its base classes are nested in the text, so
  // the shared agent part lies under "Tcell" and then "Agent".
  const Tgam t(2, Pos2D(1, 1), Tgam::TGAM_ACTIVE, true, true);
  const std::string text = saveText("t", t);
  const std::vector<std::string> agent = childNames(text, "boost_serialization.t.Tcell.Agent");
  // Six plain elements at 0 to 5, sixty molecular ones at 6 to 65 and "_lasttimestep" at 66. This
  // is an ASSERT because the lines below index up to 66 and would run past the end of a shorter
  // list.
  ASSERT_EQ(agent.size(), 6u + 60u + 1u);
  EXPECT_EQ(std::vector<std::string>(agent.begin(), agent.begin() + 7),
            (std::vector<std::string>{"id", "birthTime", "deathTime", "pos", "deactivationTime",
                                      "trackMolecularDynamics", "mTNF"}));
  // The last of the sixty, 6 + 60 - 1 = 65. With "mTNF" fixed at 6 and the total at 67, an added
  // element cannot go unnoticed.
  EXPECT_EQ(agent[65], "ifx3sTNF");
  EXPECT_EQ(agent[66], "_lasttimestep");
  // Default-built, so the equal text after the load shows that the file carries everything the
  // second save writes.
  Tgam loaded;
  loadText(text, "t", loaded);
  EXPECT_EQ(saveText("t", loaded), text);
}

// The legacy grid keeps no granuloma map, no TGF-beta and no collagen: its
// saved layers go from "_nCells" straight to "_TNF", and from "_v_Ifx3TNF"
// to "_nCaseation".
TEST_F(LegacyArchiveTest, TheGridSavesNoGranulomaMapTgfBetaOrCollagen)
{
  // The expected list is built up in file order: 1 dimension, 11 plain layers, 14 molecules with 3
  // layers each and 8 closing elements, 62 names in all.
  std::vector<std::string> expected = {"_dim"};
  for (const char* plain :
       {"nKillings", "trappedCaseation", "nDeaths", "healingTime", "nRecruitments", "nRecruitmentsMac",
        "nRecruitmentsTgam", "nRecruitmentsTcyt", "nRecruitmentsTreg", "nSecretions", "nCells"})
    expected.push_back(std::string("_") + plain);
  // The inner loop runs over the prefixes, so a molecule's three layers stay together: "_TNF",
  // "_u_TNF", "_v_TNF", then "_macAttractant". The order of the molecules is the file's order and
  // must not be sorted.
  for (const char* molecule : {"TNF", "macAttractant", "CCL2", "CCL5", "CXCL9", "shedTNFR2", "il10", "O2", "Etanercept",
                               "Infliximab", "EtanTNF", "Ifx1TNF", "Ifx2TNF", "Ifx3TNF"})
    for (const char* prefix : {"_", "_u_", "_v_"})
      expected.push_back(prefix + std::string(molecule));
  for (const char* rest : {"_nCaseation", "_sources", "_agents", "_extMtb", "_nutrients", "_maxAgents",
                           "_antibioticSimulationGridList", "_ddtsDynamics"})
    expected.push_back(rest);

  YbSimulationGrid saved(Pos2D(3, 2), 2, false, false, false);
  // One value away from the corner, to show that a layer's content is read back as well as its
  // name.
  saved.getCurrentGrid().setO2(Pos2D(1, 1), 0.75);
  const auto registered = [](auto& ar) { ar.template register_type<MtbNumberGroup>(); };
  const std::string text = saveText("grid", saved, registered);
  EXPECT_EQ(childNames(text, "boost_serialization.grid.CurrentGrid"), expected);
  // Ties the grid's enumeration to the list above: 11 plain layers and 14 molecules, ending with
  // the same molecule as the list. Adding a layer means changing these counts and the names
  // together.
  EXPECT_EQ(YbGrid::GRID_COUNT, 11 + 14);
  EXPECT_EQ(YbGrid::MOLECULE_COUNT, 14);
  EXPECT_EQ(YbGrid::LAST_MOLECULE, YbGrid::IFX3_TNF);

  YbSimulationGrid loaded(Pos2D(3, 2), 2, false, false, false);
  // Needs the same registration as the save, or the class numbers in the text would not match the
  // reader's.
  loadText(text, "grid", loaded, registered);
  EXPECT_EQ(loaded.getCurrentGrid().getO2(Pos2D(1, 1)), 0.75);
  EXPECT_EQ(saveText("grid", loaded, registered), text);
}
