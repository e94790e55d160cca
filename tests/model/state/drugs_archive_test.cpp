/*
 * Saves drug records and drug states as text and reads them back. One case checks that pointers to
 * a shared record come back as pointers to one object; the other spoils a single size in a record
 * and expects the load to fail with an exact message. Both start from the fixture's record(), a 3
 * x 4 grid that the caller owns, either directly or through Holders.
 */
#include "tests/model/state/drugsarchivetestsupport.h"

#include <gtest/gtest.h>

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
using drugsarchivetest::Holders;
using drugsarchivetest::occurrences;

TEST_F(DrugsArchiveTest, AllHoldersShareOneRecordAfterLoading)
{
  Holders saved;
  saved.records.push_back(record());
  for (int i = 0; i < 2; ++i)
  {
    saved.states.push_back(new AntibioticConcentration(saved.records[0]));
    saved.states.back()->setConcentration(i + 0.5);
  }

  const std::string text = saveText("holders", saved);
  // Written in full inside the first state, referred to everywhere else.
  EXPECT_EQ(occurrences(text, "<_name>INH</_name>"), 1u);
  // Holders serializes its states before its records, so the name has to come ahead of the records
  // element.
  EXPECT_LT(text.find("<_name>INH</_name>"), text.find("<records"));

  Holders loaded;
  loadText(text, "holders", loaded);
  // These two stop the test on a wrong size, as the lines below index both lists.
  ASSERT_EQ(loaded.records.size(), 1u);
  ASSERT_EQ(loaded.states.size(), 2u);
  // Compares addresses, not contents: an equal copy of the record would fail here.
  EXPECT_EQ(loaded.states[0]->getAbxgrid(), loaded.records[0]);
  EXPECT_EQ(loaded.states[1]->getAbxgrid(), loaded.records[0]);
  EXPECT_EQ(loaded.states[1]->getConcentration(), 1.5);
  EXPECT_EQ(saveText("holders", loaded), text);
}

TEST_F(DrugsArchiveTest, RecordsWhoseSizesDoNotFitTheirGridAreRefused)
{
  // For the 3 x 4 record, 12 is 3 x 4 and 30 is (3 + 2) x (4 + 2). The Pos2D(4, 3) row swaps the
  // sides, which leaves both products as they were, so only comparing the dimensions themselves
  // can refuse it.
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
    // A new record for each case keeps one case's damage out of the next.
    const std::unique_ptr<AntibioticSimulationGrid> saved(record());
    c.spoil(*saved);
    const AntibioticSimulationGrid* p = saved.get();
    const std::string text = saveText("record", p);
    // Starts as null, so the delete below does no harm if the load made nothing.
    AntibioticSimulationGrid* read = nullptr;
    EXPECT_EQ(anyErrorOf([&] { loadText(text, "record", read); }), c.message);
    // The archive hands the holder what it had made; its destructor frees the grids it holds.
    delete read;
  }
}
