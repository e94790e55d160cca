#ifndef YB_TESTS_MODEL_STATE_DRUGSARCHIVETESTSUPPORT_H
#define YB_TESTS_MODEL_STATE_DRUGSARCHIVETESTSUPPORT_H

// The drug record and drug states through the archives: the fixture of the
// editions' shared cases and of the simulator's own drug elements.

#include "model/core/edition.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"

#include "tests/model/state/archivetestsupport.h"
#include "tests/support/modeltest.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <limits>
#include <string>
#include <vector>

namespace drugsarchivetest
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

inline std::size_t occurrences(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}
}  // namespace drugsarchivetest

class DrugsArchiveTest : public ModelTest
{
protected:
  DrugsArchiveTest()
  {
    params().Drugs_drugConcentrationStatInterval = 3;
#if !YB_LEGACY
    params().Drugs_effluxInductionStatInterval = 5;
#endif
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
    r->getInitvector()[4] = 1.5;
    r->getCurrentGrid()->setFreeConcentration(Pos2D(2, 3), 6.0);
#if !YB_LEGACY
    // Resistance and epithelium binding are the simulator's own.
    r->getResistant().setIntMtb(4);
    r->getNextGrid()->_epithBnd_grid[5] = -1.0;
#endif
    r->getDrugDistStat().add(3.0);
    return r;
  }
};

#endif
