#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "tests/model/state/savedstatetestsupport.h"
#include "tests/support/modelswitchesfor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>

using namespace savedstatetest;

namespace
{
// The first compartment from p on (row by row) with both slots free.
Pos2D freeFrom(const YbSimulation& sim, Pos2D p)
{
  const YbGrid& grid = sim.getCurrentGrid();
  const Pos2D dim = grid.getRange();
  for (int i = 0; i < dim.x * dim.y; ++i)
  {
    if (!grid.getAgent(p, 0) && !grid.getAgent(p, 1) && !grid.isCaseated(p))
      return p;
    p = p.y + 1 < dim.y ? Pos2D(p.x, p.y + 1) : Pos2D((p.x + 1) % dim.x, 0);
  }
  ADD_FAILURE() << "no free compartment";
  return p;
}

// Lists the agent at index at (or last) and puts it in both grids.
template <class T>
void place(YbSimulation& sim, std::vector<T*>& list, T* agent, std::size_t at = SIZE_MAX)
{
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), agent);
  ASSERT_EQ(sim.getCurrentGrid().addAgent(agent), 1);
  sim.getNextGrid().setAgent(agent->getPosition(), sim.getCurrentGrid().agentIndex(agent), agent);
}

Mac* newMac(YbSimulation& sim, Pos2D p, Mac::State s, double count, bool mtbAsAgents, int particles)
{
  return new Mac(0, freeFrom(sim, p), s, count, false, false, bacteriaSwitches(mtbAsAgents, false), 0, particles, 0,
                 sim.getCurrentGrid());
}

// Drops every macrophage from index n on.
void keepMacs(YbSimulation& sim, std::size_t n)
{
  YbSimulation::MacList& macs = sim.getMacList();
  for (std::size_t i = n; i < macs.size(); ++i)
  {
    sim.getCurrentGrid().removeAgent(macs[i]);
    sim.getNextGrid().removeAgent(macs[i]);
    delete macs[i];
  }
  macs.resize(std::min(n, macs.size()));
}

// A model state: drugs, agents made before the steps, the number of steps,
// and changes made afterwards (agents a step would not make or keep).
struct Scene
{
  const char* name;
  const char* antibiotics;
  std::function<void(YbSimulation&)> before;
  int steps;
  std::function<void(YbSimulation&)> after;
};

const Scene scenes[] =
    {
        {"crowded", "",
         [](YbSimulation& sim)
         {
  Pos2D p(2, 3);
  for (int s : {Mac::MAC_RESTING, Mac::MAC_INFECTED, Mac::MAC_ACTIVE, Mac::MAC_INFECTED, Mac::MAC_RESTING})
    sim.createMac(p = freeFrom(sim, p), 0, s, s == Mac::MAC_INFECTED ? 4 : 0);
  sim.createDCellZere(p = freeFrom(sim, p), 0, Mac::MAC_RESTING);
  sim.createTgam(p = freeFrom(sim, p), 0, true);
  sim.createTgam(p = freeFrom(sim, p), 0, false);
  sim.createTreg(p = freeFrom(sim, p), 0);
  sim.createTcyt(p = freeFrom(sim, p), 0, true);
  sim.createFibroblast(p = freeFrom(sim, p), 0, Fibroblast::FIB_ACTIVE);
  sim.createFibroblast(p = freeFrom(sim, p), 0, Fibroblast::FIB_ACTIVE);
         },
         2,
         [](YbSimulation& sim)
         {
  // A dendritic cell where the other scenes list a macrophage, a cell
  // holding particles and one holding bacterium agents, and a layer
  // that is no longer known to be zero.
  place(sim, sim.getMacList(),
        static_cast<Mac*>(new DCellZere(0, freeFrom(sim, Pos2D(9, 9)), Mac::MAC_RESTING, 0.0, false, false,
                                        ModelSwitches{}, 0, 0, 0, sim.getCurrentGrid())),
        1);
  place(sim, sim.getMacList(), newMac(sim, Pos2D(12, 0), Mac::MAC_RESTING, 0.0, false, 2));
  place(sim, sim.getMacList(), newMac(sim, Pos2D(14, 0), Mac::MAC_INFECTED, 3.0, true, 0));
  sim.getCurrentGrid().setTGFBActive(Pos2D(4, 4), 2.5);
        }},
            {"sparse", "INH,RIF", [](YbSimulation&) {}, 1,
             [](YbSimulation& sim)
             {
  keepMacs(sim, 1);
  // Values no few steps reach, at the index every scene has a macrophage.
  sim.getMacList()[0]->setDeactivationVariables(true, true, 7, 8, 9, 10, 11, 12, 13);
  sim.getMacList()[0]->getNutrients() = Nutrients(1.5, 0.25, 2.0);
  sim.getMacList()[0]->getAbxConcentrationList().at(1)->setConcentration(0.75);
  sim.createTgam(freeFrom(sim, Pos2D(5, 5)), 1, true);
             }},
    {"drugs", "INH,RIF",
     [](YbSimulation& sim)
     {
  Pos2D p(7, 1);
  for (int i = 0; i < 3; ++i)
    sim.createMac(p = freeFrom(sim, p), 0, Mac::MAC_INFECTED, 2 + i);
  sim.createTcyt(p = freeFrom(sim, p), 0, false);
  sim.createFibroblast(p = freeFrom(sim, p), 0, Fibroblast::FIB_ACTIVE);
     },
     3,
     [](YbSimulation& sim)
     {
  // At the crowded scene's dendritic cell's index, a stimulated one.
  sim.createDCellZere(freeFrom(sim, Pos2D(3, 8)), 0, Mac::MAC_RESTING)
      ->checkForStimulation(sim.getTime(), sim.getCurrentGrid(), sim.getStats());
  // Drug in the tissue, which the other drug scene has none of.
  for (AntibioticSimulationGrid* record : sim.getCurrentGrid().getAntibioticSimulationGridList())
    record->getCurrentGrid()->setFreeConcentration(Pos2D(6, 2), 0.5);
    }},
    };

class CloneIntoCopyTest : public SavedStateTest
{
protected:
  static std::unique_ptr<YbSimulation> build(const Scene& scene)
  {
    auto sim = shippedModel(DIFF_ADE_SWAP, RECR_PROB, scene.antibiotics);
    scene.before(*sim);
    for (int i = 0; i < scene.steps; ++i)
      sim->solve(false);
    scene.after(*sim);
    return sim;
  }

  // What the saved state leaves out: the agents' classes, ODE scratch and
  // solved marks, and what each grid knows to be zero.
  template <class T>
  static void expectSameUnsaved(const std::vector<T*>& a, const std::vector<T*>& b, const std::string& what)
  {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
      ASSERT_EQ(typeid(*a[i]), typeid(*b[i])) << what << " " << i;
      EXPECT_EQ(a[i]->getMolecularScaleSolved(), b[i]->getMolecularScaleSolved()) << what << " " << i;
      const std::valarray<double>& x = a[i]->getOdeState();
      const std::valarray<double>& y = b[i]->getOdeState();
      ASSERT_EQ(x.size(), y.size()) << what << " " << i;
      EXPECT_TRUE(x.size() == 0 || std::memcmp(&x[0], &y[0], x.size() * sizeof(double)) == 0) << what << " " << i;
    }
  }

  static void expectSameUnsaved(const YbSimulation& a, const YbSimulation& b, const std::string& what)
  {
    expectSameUnsaved(a.getMacList(), b.getMacList(), what + " mac");
    expectSameUnsaved(a.getDcellList(), b.getDcellList(), what + " dcell");
    expectSameUnsaved(a.getTgamList(), b.getTgamList(), what + " tgam");
    expectSameUnsaved(a.getTregList(), b.getTregList(), what + " treg");
    expectSameUnsaved(a.getTcytList(), b.getTcytList(), what + " tcyt");
    expectSameUnsaved(a.getFibroblastList(), b.getFibroblastList(), what + " fibroblast");
    for (int m = YbGrid::TNF; m <= YbGrid::TGFB_ACTIVE; ++m)
      for (unsigned k : {YbGrid::ZERO_X, YbGrid::ZERO_U, YbGrid::ZERO_V})
        EXPECT_EQ(a.getCurrentGrid().isKnownZero(YbGrid::GRID_IDX(m), k),
                  b.getCurrentGrid().isKnownZero(YbGrid::GRID_IDX(m), k))
            << what << " molecule " << m << " array " << k;
  }

  // The next grid of a copy into a copy keeps old layers, but what it
  // claims to know of them holds.
  static void expectTrueClaims(const YbGrid& grid, const std::string& what)
  {
    for (int m = YbGrid::TNF; m <= YbGrid::TGFB_ACTIVE; ++m)
    {
      const YbGrid::GRID_IDX idx = YbGrid::GRID_IDX(m);
      const YbGrid::Layer* arrays[] = {&grid.molecule(idx), &grid.moleculeU(idx), &grid.moleculeV(idx)};
      const unsigned bits[] = {YbGrid::ZERO_X, YbGrid::ZERO_U, YbGrid::ZERO_V};
      for (int k = 0; k < 3; ++k)
      {
        if (!grid.isKnownZero(idx, bits[k]))
          continue;
        for (double v : *arrays[k])
          ASSERT_TRUE(v == 0.0 && !std::signbit(v)) << what << " molecule " << m << " array " << k;
      }
    }
  }
};
}  // namespace

// Every scene copied into a copy of every scene (itself included): more or
// fewer agents, another class at the same index, groups of another kind,
// particles, drug entries and records of other numbers, layers known to be
// zero in one model and not in the other. The saved texts are compared
// whole, and what the text leaves out member by member.
TEST_F(CloneIntoCopyTest, ACopyIntoAnEarlierCopyIsAFreshCopy)
{
  std::vector<std::unique_ptr<YbSimulation>> models;
  for (const Scene& scene : scenes)
    models.push_back(build(scene));
  ASSERT_EQ(typeid(*models[0]->getMacList()[1]), typeid(DCellZere));
  ASSERT_EQ(typeid(*models[2]->getMacList()[1]), typeid(Mac));
  ASSERT_EQ(models[0]->getDcellList().size(), models[2]->getDcellList().size());
  EXPECT_TRUE(models[2]->getDcellList().back()->getStimulated());

  std::vector<std::unique_ptr<YbSimulation>> fresh;
  std::vector<std::string> texts;
  for (const auto& model : models)
  {
    fresh.emplace_back(model->clone(nullptr));
    texts.push_back(saveText(*fresh.back()));
    EXPECT_TRUE(saveText(*model) == texts.back());
  }

  for (std::size_t from = 0; from < models.size(); ++from)
  {
    for (std::size_t to = 0; to < models.size(); ++to)
    {
      const std::string what = std::string(scenes[from].name) + " -> " + scenes[to].name;
      std::unique_ptr<YbSimulation> reused(models[from]->clone(nullptr));
      ASSERT_EQ(models[to]->clone(reused.get()), reused.get());
      expectSameUnsaved(*reused, *fresh[to], what);
      expectTrueClaims(reused->getNextGrid(), what);
      EXPECT_TRUE(saveText(*reused) == texts[to]) << what;
    }
  }

  // A step reads nothing the copy into a copy left out: stepped with the
  // same draws, it ends where a fresh copy ends.
  for (std::size_t to = 0; to < models.size(); ++to)
  {
    std::unique_ptr<YbSimulation> reused(models[(to + 1) % models.size()]->clone(nullptr));
    models[to]->clone(reused.get());
    const Rand::State draws = g_Rand.getState();
    const std::uint64_t nextID = Agent::_nextID;
    reused->solve(false);
    const std::string stepped = saveText(*reused);
    g_Rand.setState(draws);
    Agent::_nextID = nextID;
    fresh[to]->solve(false);
    EXPECT_TRUE(saveText(*fresh[to]) == stepped) << scenes[to].name;
  }
}
