#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using archivetest::anyErrorOf;
using archivetest::childNames;
using archivetest::loadText;
using archivetest::saveText;

namespace
{
// Drug states and the list of records, as the model reaches them.
struct Holders
{
  std::vector<AntibioticConcentration*> states;
  std::vector<AntibioticSimulationGrid*> records;

  ~Holders()
  {
    for (AntibioticConcentration* s : states)
      delete s;
    for (AntibioticSimulationGrid* r : records)
      delete r;
  }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int)
  {
    ar& boost::serialization::make_nvp("states", states);
    ar& boost::serialization::make_nvp("records", records);
  }
};

std::size_t occurrences(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}
}  // namespace

class DrugsArchiveTest : public ModelTest
{
protected:
  DrugsArchiveTest()
  {
    params().Drugs_drugConcentrationStatInterval = 3;
    params().Drugs_effluxInductionStatInterval = 5;
  }

  // A 3 x 4 record named INH with a value in each kind of element.
  static AntibioticSimulationGrid* record()
  {
    AntibioticSimulationGrid* r = new AntibioticSimulationGrid(Pos2D(3, 4), 0.5, 0.125);
    r->setName("INH");
    r->setDosageInterval(24);
    r->setBloodConcentration(std::numeric_limits<double>::quiet_NaN());
    r->setCmax(std::numeric_limits<double>::infinity());
    r->getTotalGrid()[11] = 2.5;
    r->getDrugConcentrationblood()[2] = 0.75;
    r->getResistant().setIntMtb(4);
    r->getInitvector()[4] = 1.5;
    r->getCurrentGrid()->setFreeConcentration(Pos2D(2, 3), 6.0);
    r->getNextGrid()->_epithBnd_grid[5] = -1.0;
    r->getDrugDistStat().add(3.0);
    return r;
  }
};

TEST_F(DrugsArchiveTest, ARecordReadsBackWithEveryElement)
{
  const std::unique_ptr<AntibioticSimulationGrid> saved(record());
  const AntibioticSimulationGrid* p = saved.get();
  const std::string text = saveText("record", p);
  AntibioticSimulationGrid* read = nullptr;
  loadText(text, "record", read);
  const std::unique_ptr<AntibioticSimulationGrid> loaded(read);

  EXPECT_EQ(saveText("record", static_cast<const AntibioticSimulationGrid*>(read)), text);
  EXPECT_EQ(loaded->getName(), "INH");
  EXPECT_EQ(loaded->getDim(), Pos2D(3, 4));
  EXPECT_EQ(loaded->getDosageInterval(), 24);
  EXPECT_TRUE(std::isnan(loaded->getBloodConcentration()));
  EXPECT_EQ(loaded->getCmax(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(loaded->getDrugConcentrationblood(), std::vector<double>({0.0, 0.0, 0.75}));
  EXPECT_EQ(loaded->getResistant().getIntMtb(), 4);
  EXPECT_EQ(loaded->getInitvector()[4], 1.5);
  EXPECT_EQ(loaded->getCurrentGrid()->getFreeConcentration(Pos2D(2, 3)), 6.0);
  EXPECT_EQ(loaded->getNextGrid()->_epithBnd_grid[5], -1.0);
  EXPECT_EQ(loaded->getDrugDistStat().getN(), 1);

  const std::vector<std::string> names = childNames(text, "boost_serialization.record");
  ASSERT_EQ(names.size(), 126u);
  EXPECT_EQ(names[0], "_dim");
  EXPECT_EQ(names[1], "_name");
  EXPECT_EQ(names[2], "_vesselActivity");
  EXPECT_EQ(names[47], "_numberOfRandomMonoResistantBugsToAdd");
  EXPECT_EQ(names[48], "_ddts_kAbs");
  EXPECT_EQ(names[56], "_initialLoadMass");
  EXPECT_EQ(names[60], "_pMat");
  EXPECT_EQ(names[61], "_currentGrid");
  EXPECT_EQ(names[69], "_initvector");
  EXPECT_EQ(names[106], "_resistant");
  EXPECT_EQ(names[122], "_drugConcentrationblood");
  EXPECT_EQ(names[125], "_drugDistStat");
  EXPECT_EQ(childNames(text, "boost_serialization.record._currentGrid"),
            std::vector<std::string>({"_grid", "_u_grid", "_v_grid", "_casBnd_grid", "_epithBnd_grid", "_dim"}));
  EXPECT_EQ(childNames(text, "boost_serialization.record._resistant"),
            std::vector<std::string>({"_extMtb", "_nonrepExtMtb", "_intMtb", "_totMtb"}));
  // A valarray: count and items, no item_version.
  EXPECT_NE(text.find("<_initvector>\n\t\t<count>5</count>\n\t\t<item>"), std::string::npos);
}

TEST_F(DrugsArchiveTest, AllHoldersShareOneRecordAfterLoading)
{
  Holders saved;
  saved.records.push_back(record());
  for (int i = 0; i < 2; ++i)
  {
    saved.states.push_back(new AntibioticConcentration(saved.records[0]));
    saved.states.back()->setConcentration(i + 0.5);
  }
  std::vector<bool>& bits = saved.states[1]->getTimeInEffluxInducingRange();
  bits = {true, false, true, true, false};
  saved.states[1]->setHasEffluxPumps(true);

  const std::string text = saveText("holders", saved);
  // Written in full inside the first state, referred to everywhere else.
  EXPECT_EQ(occurrences(text, "<_name>INH</_name>"), 1u);
  EXPECT_LT(text.find("<_name>INH</_name>"), text.find("<records"));
  EXPECT_EQ(childNames(text, "boost_serialization.holders.states.item"),
            std::vector<std::string>({"_abxgrid", "_concentration", "_releaseTime", "_currentLoadMass",
                                      "_isGeneticallyResistant", "_hasCompensatoryMutation", "_mtbSpecificC50Extra",
                                      "_mtbSpecificC50Intra", "_mtbSpecificC50Nonrep", "_hasEffluxPumps",
                                      "_timeInEffluxInducingRange"}));
  EXPECT_NE(text.find("<_timeInEffluxInducingRange>\n\t\t\t\t<count>5</count>\n\t\t\t\t<item>1</item>\n\t\t\t\t"
                      "<item>0</item>"),
            std::string::npos);

  Holders loaded;
  loadText(text, "holders", loaded);
  ASSERT_EQ(loaded.records.size(), 1u);
  ASSERT_EQ(loaded.states.size(), 2u);
  EXPECT_EQ(loaded.states[0]->getAbxgrid(), loaded.records[0]);
  EXPECT_EQ(loaded.states[1]->getAbxgrid(), loaded.records[0]);
  EXPECT_EQ(loaded.states[1]->getConcentration(), 1.5);
  EXPECT_TRUE(loaded.states[1]->getHasEffluxPumps());
  EXPECT_EQ(loaded.states[1]->getTimeInEffluxInducingRange(), bits);
  // The pumps' induction counts the set bits it was given.
  EXPECT_EQ(loaded.states[1]->getEffluxInducingCount(), 3);
  EXPECT_EQ(loaded.states[0]->getEffluxInducingCount(), 0);
  EXPECT_EQ(saveText("holders", loaded), text);
}

TEST_F(DrugsArchiveTest, RecordsWhoseSizesDoNotFitTheirGridAreRefused)
{
  const struct
  {
    std::function<void(AntibioticSimulationGrid&)> spoil;
    const char* message;
  } cases[] = {
      {[](AntibioticSimulationGrid& r) { r.getTotalGrid().resize(11); },
       "Invalid saved state: AntibioticSimulationGrid INH _totalGrid has 11 entries, expected 12"},
      {[](AntibioticSimulationGrid& r) { r.getCmaxTotalGrid().clear(); },
       "Invalid saved state: AntibioticSimulationGrid INH _cmaxTotalGrid has 0 entries, expected 12"},
      {[](AntibioticSimulationGrid& r) { r.getPMat().resize(29); },
       "Invalid saved state: AntibioticSimulationGrid INH _pMat has 29 entries, expected 30"},
      {[](AntibioticSimulationGrid& r) { r.getInitvector().resize(4); },
       "Invalid saved state: AntibioticSimulationGrid INH _initvector has 4 entries, expected 5"},
      {[](AntibioticSimulationGrid& r) { r.getDrugConcentrationPeriph().push_back(0.0); },
       "Invalid saved state: AntibioticSimulationGrid INH _drugConcentrationPeriph has 4 entries, expected 3"},
      {[](AntibioticSimulationGrid& r) { r.getCurrentGrid()->_v_grid.resize(20); },
       "Invalid saved state: AntibioticGrid _v_grid has 20 entries, expected 30"},
      {[](AntibioticSimulationGrid& r) { r.getNextGrid()->_dim = Pos2D(4, 3); },
       "Invalid saved state: AntibioticSimulationGrid INH concentration grids are not of the record's size"},
      {[](AntibioticSimulationGrid& r) { r.getNextGrid()->_dim = Pos2D(-1, 3); },
       "Invalid saved state: AntibioticGrid _dim x is -1, expected 0 to 32768"},
  };
  for (const auto& c : cases)
  {
    const std::unique_ptr<AntibioticSimulationGrid> saved(record());
    c.spoil(*saved);
    const AntibioticSimulationGrid* p = saved.get();
    const std::string text = saveText("record", p);
    AntibioticSimulationGrid* read = nullptr;
    EXPECT_EQ(anyErrorOf([&] { loadText(text, "record", read); }), c.message);
    // The archive hands the holder what it had made; its destructor frees the grids it holds.
    delete read;
  }
}
