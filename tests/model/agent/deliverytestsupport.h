/*
 * Builds the small world for particle tests: a grid, two drug records, fixed parameters, and
 * helpers that create a particle and read or overwrite its shells. Parameters are set first, then
 * the grid is built, then the records are registered with it, and only after that does make()
 * build particles that refer to them. The fixture owns the records, while the grid's list holds
 * plain pointers.
 */
#ifndef YB_TESTS_MODEL_AGENT_DELIVERYTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_DELIVERYTESTSUPPORT_H

#include "model/agent/delivery.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "tests/model/drugs/drugtestsupport.h"
#include "tests/model/grid/groupsowner.h"

#include <memory>
#include <vector>

// A 5 x 5 grid with two drug records ("A" loaded with 2e-9 mg, "B" with
// 6e-9 mg) and every DDTS parameter a particle reads.
class DeliveryTest : public DrugTest
{
protected:
  // The comma operator runs setParams() before the grid is constructed; a call in the constructor
  // body would come too late for anything the grid reads while being built.
  DeliveryTest() : _grid((setParams(), Pos2D(5, 5)), 6, false, false, false)
  {
    for (double load : {2e-9, 6e-9})
    {
      _records.emplace_back(new AntibioticSimulationGrid(Pos2D(5, 5)));
      AntibioticSimulationGrid& r = *_records.back();
      r.setName(load < 3e-9 ? "A" : "B");
      r.setInitialLoadMass(load);
      r.setDdts_diff_diffusivity(1.85e-6);
      r.setDdts_diff_intDiffusivity(0.9e-6);
      r.setDdts_bulk_diffusivity(3e-6);
      r.setDdts_volDistZere(0.00875);
      _grid.getAntibioticSimulationGridList().push_back(&r);
    }
  }
  ~DeliveryTest() override
  {
    // These pointers belong to _records, so the list is emptied before freeGroups() handles the
    // grid.
    _grid.getAntibioticSimulationGridList().clear();
    freeGroups(_grid);
  }

  static void setParams()
  {
    Params& p = params();
    p.Core_nrKillingsCaseation = 3;
    p.DDTS_maxAgentsPerCell = 6;
    p.DDTS_particleSize = 2.0;
    p.DDTS_particleSizeDev = 0.5;
    p.DDTS_particleCharge = -40;
    p.DDTS_targetingLigand = 3.0;
    p.DDTS_releaseType = 2;
    p.DDTS_numDis = 4;
    p.DDTS_diffusivityParticle = 1e-10;
    p.DDTS_degCutOff = 0.01;
    p.DDTS_probMoveToMac = 0.05;
    p.DDTS_probMoveToTcell = 0.1;
    p.DDTS_Surf_degRate = 5e-12;  // drug A erodes in about 95 s
    p.DDTS_Surf_lagTime = 0.0;
    p.DDTS_Diff_particleDeg = 1.65e-06;
    p.DDTS_Bulk_intDegRate = 2e-5;
    p.DDTS_Bulk_extDegRate = 1e-5;
    p.DDTS_PK_zereVolume = 0.04375;
    p.Core_Mac_initDensity = 0.1;
  }

  std::unique_ptr<Delivery> make(Delivery::State state = Delivery::DELIVERY_EXT, int time = 10, Pos2D pos = Pos2D(2, 2))
  {
    return std::unique_ptr<Delivery>(new Delivery(time, pos, state, _grid));
  }

  static const Delivery::AbxConcList& shell(const Delivery& d, int i)
  {
    return *(*d.getCurrentDeliveryIntervalAbxConcList())[i];
  }
  // Writes the current list only. Indexing is unchecked, so c must not have more rows than shells
  // or more columns than drugs; entries left out keep their values.
  static void setShells(Delivery& d, const std::vector<std::vector<double>>& c)
  {
    for (std::size_t i = 0; i < c.size(); ++i)
      for (std::size_t j = 0; j < c[i].size(); ++j)
        (*(*d.getCurrentDeliveryIntervalAbxConcList())[i])[j]->setConcentration(c[i][j]);
  }

  // Declared before _grid, so the records are destroyed after it.
  std::vector<std::unique_ptr<AntibioticSimulationGrid>> _records;
  YbGrid _grid;
};

#endif
