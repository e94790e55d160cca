#ifndef YB_TESTS_MODEL_MTB_MTBAGENTGROUPTESTSUPPORT_H
#define YB_TESTS_MODEL_MTB_MTBAGENTGROUPTESTSUPPORT_H

#include "model/core/rand.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbagentgroup.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/modeltest.h"

#include <cstdint>
#include <memory>
#include <vector>

// The bacterium agent group's fixture, shared by its cases of both editions
// and the simulator's own histogram, resistance and efflux cases.
namespace mtbagenttest
{
const MtbGroup::State ACTIVE = MtbStateDef::MTB_ACTIVE;
const MtbGroup::State DEAD = MtbStateDef::MTB_DEAD;

inline std::vector<std::uint64_t> ids(const std::vector<Mtb*>& list)
{
  std::vector<std::uint64_t> out;
  for (const Mtb* m : list)
    out.push_back(m->getID());
  return out;
}

// The group's shuffle, done on a copy of the generator.
template <class T>
inline std::vector<T> shuffled(std::vector<T> v, Rand& copy)
{
  for (std::size_t i = 1; i < v.size(); ++i)
    std::swap(v[i], v[static_cast<std::size_t>(copy.getInt(0, static_cast<int>(i)))]);
  return v;
}

// The receptor reals of a new bacterium (the NF-kB pool too when its mean is set).
inline void skipNewMtb(Rand& copy, bool nfkb = false)
{
  for (int k = 0; k < 3; ++k)
    copy.getReal(-1.0, 1.0);
  if (nfkb)
    copy.getLogNormal(1.0, 0.64872);
}

inline void skipShuffle(Rand& copy, std::size_t n)
{
  for (std::size_t i = 1; i < n; ++i)
    copy.getInt(0, static_cast<int>(i));
}

// A 4 x 4 grid of agent groups, each compartment's own; drug records owned here.
class MtbAgentGroupTest : public ModelTest
{
protected:
  MtbAgentGroupTest() : _grid(Pos2D(4, 4), 2, false, true, false), _owner(_grid)
  {
    params().Mtb_Agents_initialBiomass = 1.0;
    params().Mtb_Agents_initialReserve = 0.5;
    params().Mtb_Agents_divisionThreshold = 2.0;
    params().Mtb_Agents_deathThreshold = 0.25;
    params().Mtb_Agents_divisionFraction = 0.3;
    params().Mtb_Agents_decayTime = 3;
    params().Mtb_Agents_maxReserve = 2.0;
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
    params().NFkB_meanNFkB = 0.0;
  }

  void addDrugs(int n)
  {
    for (int i = 0; i < n; ++i)
    {
      _drugs.emplace_back(new AntibioticSimulationGrid(Pos2D(4, 4)));
      AntibioticSimulationGrid& d = *_drugs.back();
      d.setC50Extra(0.25);
      d.setC50Intra(0.5);
      d.setC50Nonrep(1e300);
      d.setHillExtra(1.0);
      d.setHillIntra(1.0);
      d.setExtraActivity(1000.0);  // certain death where the drug is
      d.setIntraActivity(1000.0);
#if !YB_LEGACY
      d.setConcentrationChangeByEfflux(0.0);
#endif
      _grid.getAntibioticSimulationGridList().push_back(&d);
    }
  }

  // n new bacteria of state s with the given biomass; returns the first.
  Mtb* add(MtbAgentGroup& g, MtbGroup::State s, int n, double biomass = 1.0)
  {
    params().Mtb_Agents_initialBiomass = biomass;
    const std::size_t before = g.getMtbList(s).size();
    g.inc(s, n, _grid);
    params().Mtb_Agents_initialBiomass = 1.0;
    return g.getMtbList(s)[before];
  }

  MtbAgentGroup* at(int x, int y)
  {
    return static_cast<MtbAgentGroup*>(_grid.getExtMtb(Pos2D(x, y)));
  }

  YbGrid _grid;
  GroupsOwner _owner;
  std::vector<std::unique_ptr<AntibioticSimulationGrid>> _drugs;
};
}  // namespace mtbagenttest

#endif
