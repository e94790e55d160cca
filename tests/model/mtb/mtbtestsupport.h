#ifndef YB_TESTS_MODEL_MTB_MTBTESTSUPPORT_H
#define YB_TESTS_MODEL_MTB_MTBTESTSUPPORT_H

#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/modeltest.h"

#include <memory>
#include <vector>

// The bacterium agent's fixture, shared by its cases of both editions and the
// simulator's own resistance and efflux cases (the legacy edition's bacteria
// have neither).
namespace mtbtest
{
// A 4 x 4 grid with the given number of drug records (owned here).
class MtbTest : public ModelTest
{
protected:
  MtbTest() : _grid(Pos2D(4, 4), 2, false, false, false), _owner(_grid)
  {
    params().Mtb_Agents_initialBiomass = 1.0;
    params().Mtb_Agents_initialReserve = 0.5;
    params().Mtb_Agents_divisionThreshold = 2.0;
    params().Mtb_Agents_deathThreshold = 0.25;
    params().Mtb_Agents_divisionFraction = 0.3;
    params().Mtb_Agents_decayTime = 7;
#if !YB_LEGACY
    params().Mtb_Agents_perBasePairMutationRate = 0.0;
#endif
    params().Mtb_Numbers_growthRateExtMtb = 0.05;
    params().Mtb_Numbers_growthRateIntMtb = 0.02;
    params().Mtb_growthExtMtbBound = 100.0;
    params().Mtb_Numbers_growthRateExtMtbCaseated = 2;
    params().Mtb_Numbers_noGrowthExtMtbCaseated = 5;
#if !YB_LEGACY
    params().Drugs_effluxInductionStatInterval = 5;
#endif
  }

  void addDrugs(int n)
  {
    for (int i = 0; i < n; ++i)
    {
      _drugs.emplace_back(new AntibioticSimulationGrid(Pos2D(4, 4)));
      AntibioticSimulationGrid& d = *_drugs.back();
#if !YB_LEGACY
      d.setRelativeFitnessResist(0.5);
      d.setFoldIncreaseC50FromResistance(10.0);
      d.setNumberResistMutations(1.0);
      d.setNumberCompensatoryMutations(1.0);
#endif
      d.setC50Extra(0.25);
      d.setC50Intra(0.5);
      d.setC50Nonrep(2.0);
      _grid.getAntibioticSimulationGridList().push_back(&d);
    }
  }

  YbGrid _grid;
  GroupsOwner _owner;
  std::vector<std::unique_ptr<AntibioticSimulationGrid>> _drugs;
};
}  // namespace mtbtest

#endif
