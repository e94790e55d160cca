#ifndef YB_TESTS_MODEL_ENGINE_EXTMTBTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_EXTMTBTESTSUPPORT_H

// Small models with drug records for the extracellular bacteria, and (in the
// simulator) the candidates and choice of the resistance seeding.

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modelswitchesfor.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

// A 5 x 5 model; for the seeding (the simulator's own) two drug records,
// each seeding five single-drug resistant bacteria, and no multi-drug
// seeding.
class ExtMtbTest : public mactest::MacTest
{
protected:
  ExtMtbTest()
  {
#if !YB_LEGACY
    params().Drugs_numberOfRandomMultiResistantBugsToAdd = 0;
#endif
    params().Drugs_dosageStartTime = 2;
  }

  void makeModel(bool mtbAsAgents)
  {
    sim = editionbuild::simulation(Pos2D(5, 5), 2, bacteriaSwitches(mtbAsAgents, false), 10, 10, 0);
    for (int i = 0; i < 2; ++i)
    {
      AntibioticSimulationGrid* drug = new AntibioticSimulationGrid(Pos2D(5, 5));
#if !YB_LEGACY
      drug->setNumberOfRandomMonoResistantBugsToAdd(5);
      drug->setRelativeFitnessResist(1.0);
      drug->setFoldIncreaseC50FromResistance(1.0);
#endif
      grid().getAntibioticSimulationGridList().push_back(drug);
      sim->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
    }
  }

  AntibioticSimulationGrid* drug(int i)
  {
    return grid().getAntibioticSimulationGridList().at(i);
  }

  // 100 active bacteria, 25 in each of four compartments.
  void addHundredBacteria()
  {
    for (const Pos2D& p : {Pos2D(0, 1), Pos2D(1, 3), Pos2D(3, 0), Pos2D(4, 4)})
      grid().getExtMtb(p)->inc(MtbStateDef::MTB_ACTIVE, 25, grid());
  }

#if !YB_LEGACY
  std::vector<Mtb*> candidates()
  {
    YbSimulation::ResistanceCandidates list;
    sim->getNonResistantMtbList(list);
    std::vector<Mtb*> bacteria;
    for (const auto& c : list)
      bacteria.push_back(c.first);
    return bacteria;
  }

  // The first k of list after the forward shuffle with draws from r.
  static std::vector<Mtb*> chosen(std::vector<Mtb*> list, Rand& r, int k)
  {
    for (std::size_t i = 1; i < list.size(); ++i)
      std::swap(list[i], list[static_cast<std::size_t>(r.getInt(0, static_cast<int>(i)))]);
    return std::vector<Mtb*>(list.begin(), list.begin() + k);
  }

  // The bacteria of the candidates whose entry for record is resistant.
  static std::set<Mtb*> resistantTo(const std::vector<Mtb*>& bacteria, const AntibioticSimulationGrid* record)
  {
    std::set<Mtb*> out;
    for (Mtb* m : bacteria)
      for (const AntibioticConcentration* e : m->getAbxConcentrationList())
        if (e->getAbxgrid() == record && e->getIsGeneticallyResistant())
          out.insert(m);
    return out;
  }

  // Which of all, and to which drug, the seeding is expected to turn, with
  // the draws taken from r: the candidates are collected afresh per drug.
  void expectedChoice(const std::vector<Mtb*>& all, Rand& r, std::set<Mtb*>& first, std::set<Mtb*>& second)
  {
    const std::vector<Mtb*> a = chosen(all, r, 5);
    first.insert(a.begin(), a.end());
    std::vector<Mtb*> rest;
    for (Mtb* m : all)
      if (!first.count(m))
        rest.push_back(m);
    const std::vector<Mtb*> b = chosen(rest, r, 5);
    second.insert(b.begin(), b.end());
  }
#endif
};

#endif
