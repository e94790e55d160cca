/*
 * Runs whole macrophage steps and checks the next state, the statistics, the grid and the number
 * of random draws together. A step goes from ageing and apoptosis through signalling to the work
 * of the state, and several tests show where it stops early: a dying, dead or deactivated cell
 * leaves later draws untaken. The step normally prepares only the next state, which updateState
 * then applies, while a burst or a TNF death takes effect at once. Expected generators are derived
 * from g_Rand, so they have to be taken just before the call they are compared with.
 */
#include "model/agent/mac.h"

#include "model/agent/lymphaticszere.h"
#include "model/core/rand.h"
#include "tests/model/agent/macstatemachinetestsupport.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/errorof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

using mactest::FakeGroup;
using mactest::MacProbe;

TEST_F(MacStateMachineTest, RestingBecomesActive)
{
  MacProbe* m = cell(Mac::MAC_RESTING);
  // Activation rests on two signals: the STAT1 time 5 steps back, still current at step 100, and
  // the NF-kB switch that the 6 bacteria turn on.
  m->stat1Time = 95;
  ext->count[0] = 6.0;             // stimulates NF-kB
  ext->biomass = 1.0;              // and is killed whole, without a draw
  const Rand expected = after(3);  // apoptosis, NF-kB, STAT3
  m->computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(m->nextState, Mac::MAC_ACTIVE);
  EXPECT_EQ(m->state, Mac::MAC_RESTING) << "only the next state changes";
  EXPECT_EQ(m->activationTime, 100);
  EXPECT_EQ(m->deathTime, 200) << "t + Core.Mac.maxAgeAct";
  EXPECT_EQ(stats().getMacActivation(Mac::MAC_RESTING), 1);
  EXPECT_EQ(stats().getTotalMac(Mac::MAC_ACTIVE), 1);
  EXPECT_EQ(ext->count[0], 6.0) << "an activated cell does not meet the bacteria this step";
}

TEST_F(MacStateMachineTest, RestingTakesUpBacteria)
{
  MacProbe* m = cell(Mac::MAC_RESTING);
  ext->count[0] = 4.0;  // more than Core.Mac.nrExtMtbUptakeRest = 2; killing probability 0
  const Rand expected = after(4);
  m->computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected) << "apoptosis, NF-kB, STAT3, killing";
  EXPECT_EQ(m->nextState, Mac::MAC_INFECTED);
  EXPECT_EQ(group(m).count[0], 2.0);
  EXPECT_EQ(group(m).callList(), "uptake intGrow");
  EXPECT_EQ(stats().getTotalMac(Mac::MAC_INFECTED), 1);

  // With the killing probability at 1 the same uptake of 2 ends as a kill. The second cell works
  // at (0, 0) on bacteria of its own, since those at the centre were already drawn on.
  ZereParam::getInstance()->Core_Mac_probKillExtMtbRest = 1.0;
  MacProbe* k = cell(Mac::MAC_RESTING);
  k->setPosition(Pos2D(0, 0));
  extGroup(Pos2D(0, 0), 4.0);
  k->computeNextState(sim->stepContext());
  EXPECT_EQ(k->nextState, Mac::MAC_RESTING) << "p >= 1 kills, never infects";
  EXPECT_EQ(stats().getTotUptakeKillRest(), 2.0);
}

// Exactly 2 bacteria are not more than Core.Mac.nrExtMtbUptakeRest = 2, so the kill is certain and
// the fourth draw of the uptake case is absent.
TEST_F(MacStateMachineTest, FewBacteriaAreKilledWithoutADraw)
{
  MacProbe* m = cell(Mac::MAC_RESTING);
  ext->count[0] = 2.0;
  const Rand expected = after(3);
  m->computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(stats().getTotUptakeKillRest(), 2.0);
  EXPECT_EQ(m->nextState, Mac::MAC_RESTING);
}

TEST_F(MacStateMachineTest, InfectedStages)
{
  struct Case
  {
    const char* what;
    Mac::State state;
    double bacteria, drugKill;
    Mac::State next;
    bool NFkB;
  };
  // The chronic stage starts at exactly 10 bacteria and switches NF-kB on; 19 stays one below the
  // burst at 20.
  const Case cases[] = {
      {"reaches Core.Mac.nrIntMtbCInf", Mac::MAC_INFECTED, 10.0, 0.0, Mac::MAC_CINFECTED, true},
      {"keeps its bacteria", Mac::MAC_INFECTED, 5.0, 0.0, Mac::MAC_INFECTED, false},
      {"chronically infected below the burst", Mac::MAC_CINFECTED, 19.0, 0.0, Mac::MAC_CINFECTED, true},
  };
  for (const Case& c : cases)
  {
    MacProbe* m = cell(c.state, c.bacteria);
    m->NFkB = c.state == Mac::MAC_CINFECTED;
    m->computeNextState(sim->stepContext());
    EXPECT_EQ(m->nextState, c.next) << c.what;
    EXPECT_EQ(m->NFkB, c.NFkB) << c.what;
    EXPECT_EQ(m->intMtbTime, 1) << c.what;
    grid().setAgent(here, 0, nullptr);
  }
  // Counts entries into the state, not cells in it: only the first row moved there, and the cell
  // that was chronic already adds nothing.
  EXPECT_EQ(stats().getTotalMac(Mac::MAC_CINFECTED), 1);
}

TEST_F(MacStateMachineTest, LastFractionOfABacteriumIsKilled)
{
  // 0.4 of a bacterium does not persist: the remainder goes to the drug kill total and the cell
  // recovers. The step itself still counts as infected time, 6 + 1 = 7, before the tally is handed
  // over and zeroed.
  MacProbe* m = cell(Mac::MAC_INFECTED, 0.4);
  m->intMtbTime = 6;
  m->computeNextState(sim->stepContext());
  EXPECT_EQ(stats().getTotDrugKill(), 0.4);
  EXPECT_EQ(m->nextState, Mac::MAC_RESTING);
  EXPECT_EQ(stats().getTotalIntMtbTime(), 7) << "reported once the count is 0";
  EXPECT_EQ(m->intMtbTime, 0);
}

TEST_F(MacStateMachineTest, InfectedUptakeDrawsAtAnyCount)
{
  MacProbe* m = cell(Mac::MAC_INFECTED, 12.0);
  ext->count[0] = 4.0;
  const Rand expected = after(2);  // apoptosis and uptake; at the chronic stage no NF-kB or STAT3 test
  m->computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(group(m).count[0], 12.0) << "(1 - 12 / 10) < 0: nothing taken up";
  EXPECT_EQ(m->nextState, Mac::MAC_CINFECTED);
}

TEST_F(MacStateMachineTest, ChronicallyInfectedBursts)
{
  MacProbe* m = cell(Mac::MAC_CINFECTED, 20.0);
  m->NFkB = true;
  group(m).dispersed = 0.0;
  m->computeNextState(sim->stepContext());
  EXPECT_EQ(group(m).lastFraction, 1.0);
  EXPECT_EQ(stats().getBurstMci(), 1);
  EXPECT_EQ(grid().getNKillings(here), 1);
  EXPECT_TRUE(m->isDead()) << "dead at once";
}

TEST_F(MacStateMachineTest, DeathStep)
{
  MacProbe* m = cell(Mac::MAC_ACTIVE, 3.0);
  // The death time counts as reached on the step equal to it, 100, and the second cell shows that
  // one already past, 50, works as well.
  m->deathTime = 100;
  m->intMtbTime = 4;
  const Rand expected = after(0);
  m->computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected) << "no draw at the death step";
  EXPECT_EQ(ext->count[0], 3.0) << "every bacterium released";
  EXPECT_EQ(grid().getNKillings(here), 1) << "an active cell adds a killing";
  EXPECT_EQ(m->nextState, Mac::MAC_DEAD);
  EXPECT_EQ(stats().getTotalIntMtbTime(), 4);

  MacProbe* r = cell(Mac::MAC_RESTING, 0.0);
  r->setPosition(Pos2D(0, 0));
  r->deathTime = 50;
  r->computeNextState(sim->stepContext());
  EXPECT_EQ(r->nextState, Mac::MAC_DEAD);
  EXPECT_EQ(grid().getNKillings(Pos2D(0, 0)), 0);
}

TEST_F(MacStateMachineTest, TNFApoptosisEndsTheStep)
{
  tnfKills();
  MacProbe* m = cell(Mac::MAC_RESTING, 0.0);
  group(m).count[1] = 1.0;
  group(m).dispersed = 0.5;
  // Bacteria that a surviving cell would meet: exposedToMtb staying false shows that the step
  // ended before looking at them.
  ext->count[0] = 4.0;
  const Rand expected = after(1);
  m->computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected) << "only the apoptosis draw";
  EXPECT_EQ(stats().getMacApoptosisTNF(Mac::MAC_RESTING), 1);
  EXPECT_EQ(stats().getTotApopKill(), 0.5);
  EXPECT_EQ(grid().getNKillings(here), 1);
  EXPECT_TRUE(m->isDead());
  EXPECT_FALSE(m->exposedToMtb) << "exposure is not tested";
}

TEST_F(MacStateMachineTest, DeadOrDyingCellsOnlyStayDead)
{
  for (Mac::State s : {Mac::MAC_DEAD, Mac::MAC_RESTING})
  {
    MacProbe* m = cell(s);
    m->nextState = Mac::MAC_DEAD;
    const Rand expected = after(0);
    m->computeNextState(sim->stepContext());
    EXPECT_TRUE(g_Rand == expected);
    EXPECT_EQ(m->nextState, Mac::MAC_DEAD);
    EXPECT_EQ(group(m).callList(), "");
    grid().setAgent(here, 0, nullptr);
  }
}

TEST_F(MacStateMachineTest, DeactivationWindow)
{
  for (Mac::State s : {Mac::MAC_RESTING, Mac::MAC_ACTIVE, Mac::MAC_M1})
  {
    MacProbe* m = cell(s);
    m->deactivationTime = 100;
    // 4 bacteria would cost an ordinary resting cell an uptake draw, so the single draw shows that
    // the window suspends uptake. The window is half open: steps 100 to 104 are idle, and 100 + 5
    // = 105 is the first on which the cell acts.
    ext->count[0] = 4.0;
    for (int t = 100; t < 105; ++t)
    {
      sim->setTime(t);
      const Rand expected = after(1);
      m->computeNextState(sim->stepContext());
      EXPECT_TRUE(g_Rand == expected) << Mac::_macStrings[s] << " step " << t << ": only the apoptosis draw";
      EXPECT_EQ(m->nextState, s);
    }
    sim->setTime(105);
    m->computeNextState(sim->stepContext());
    EXPECT_EQ(m->getDeactivationTime(), -1) << Mac::_macStrings[s] << " acts again at 100 + Core.Mac.maxTimeReg";
    grid().setAgent(here, 0, nullptr);
    sim->setTime(100);
  }

  // An infected cell is not idle during its window: its bacteria grow, decay and meet drugs, and
  // from 9 they pass the chronic threshold of 10.
  MacProbe* i = cell(Mac::MAC_INFECTED, 9.0);
  i->deactivationTime = 100;
  group(i).growth = 0.2;
  i->computeNextState(sim->stepContext());
  EXPECT_EQ(group(i).callList(), "intGrow decay drugKilling");
  EXPECT_EQ(i->nextState, Mac::MAC_CINFECTED) << "grows on and reaches the chronic stage";
}

TEST_F(MacStateMachineTest, InvalidState)
{
  MacProbe* m = cell(Mac::MAC_RESTING);
  m->state = static_cast<Mac::State>(12);
  m->nextState = Mac::MAC_RESTING;
  EXPECT_EQ(errorOf([&] { m->computeNextState(sim->stepContext()); }), "Invalid Macrophage State");
}

TEST_F(MacStateMachineTest, ActiveCellKillsAndHeals)
{
  Params& p = *ZereParam::getInstance();
  p.Core_Mac_probHealCaseation = 1.0;
  MacProbe* m = cell(Mac::MAC_ACTIVE, 2.0);
  ext->count[0] = 5.0;
  grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(1, 1), 10.0);
  grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(3, 3), 10.0);
  grid().setHealTime(Pos2D(3, 3), 40);
  extGroup(Pos2D(3, 3), 6.0);
  // Replays the four draws from the saved state to learn whether the last falls below 0.1. The
  // expected kill then follows the generator instead of a fixed outcome: 3 of the 5 bacteria here
  // in either case, plus 3 of the 6 at (3, 3) when it does.
  const Rand::State before = g_Rand.getState();
  m->computeNextState(sim->stepContext());
  Rand expected(1);
  expected.setState(before);
  expected.getReal();                           // apoptosis
  expected.getReal();                           // STAT3
  expected.getReal();                           // healing
  const bool kills = expected.getReal() < 0.1;  // (3, 3) is already healing and holds bacteria
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(stats().getTotActMacKill(), 1.0);
  EXPECT_EQ(grid().getHealingTime(Pos2D(1, 1)), 100);
  EXPECT_EQ(stats().getNrHealedCaseation(), 1);
  EXPECT_EQ(stats().getTotUptakeKillAct(), 3.0 + (kills ? 3.0 : 0.0));
  EXPECT_EQ(m->nextState, Mac::MAC_ACTIVE);
  EXPECT_EQ(m->intMtbTime, 1);
}

TEST_F(MacStateMachineTest, ExposureLooksAtTheUnwrappedBlock)
{
  for (const Pos2D& at : {Pos2D(0, 0), Pos2D(0, 2), Pos2D(2, 2)})
  {
    int marking = 0;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
      {
        std::unique_ptr<MacProbe> m = mac(at);
        FakeGroup* g = extGroup(Pos2D(x, y), 0.0, 1.0);  // dead bacteria mark too
        m->checkExposedToMtb(grid());
        marking += m->exposedToMtb ? 1 : 0;
        g->count[1] = 0.0;
      }
    // The block is cut at the edges of the 5 by 5 grid: 2 x 2 = 4 at the corner, 2 x 3 = 6 at the
    // side and 3 x 3 = 9 inside. Wrapping would give 9 throughout.
    EXPECT_EQ(marking, at == Pos2D(0, 0) ? 4 : at == Pos2D(0, 2) ? 6 : 9) << at;
  }

  std::unique_ptr<MacProbe> m = mac(here);
  std::unique_ptr<MacProbe> deadInside = mac(Pos2D(3, 3));
  deadInside->setGroup(new FakeGroup(0.0, 5.0));
  grid().setAgent(Pos2D(3, 3), 0, deadInside.get());
  m->checkExposedToMtb(grid());
  EXPECT_FALSE(m->exposedToMtb) << "dead bacteria inside a neighbour do not mark";
  // The grid was handed a plain pointer to a cell the test owns, so it is taken out before the
  // cell is freed.
  grid().setAgent(Pos2D(3, 3), 0, nullptr);
  // An infected dendritic cell next door: the simulator's own tests.
}

namespace
{
// A few macrophages among extracellular bacteria, stepped n times from seed:
// the states after every step and the generator at the end.
std::vector<int> runScenario(unsigned seed, int steps, Rand::State& end)
{
  g_Rand.setState(Rand(seed).getState());
  Agent::_nextID = 0;
  Params& p = *ZereParam::getInstance();
  p.Core_Mac_probKillExtMtbRest = 0.3;
  p.Core_Mac_probHealCaseation = 0.5;
  p.Mtb_Numbers_decayRate = 0.1;
  const std::unique_ptr<YbSimulation> model = editionbuild::simulation(Pos2D(6, 6), 2, ModelSwitches{}, 10, 0, 0);
  YbSimulation& sim = *model;
  YbGrid& grid = sim.getCurrentGrid();
  for (int x = 0; x < 6; x += 2)
    grid.getExtMtb(Pos2D(x, 3))->inc(MtbStateDef::MTB_ACTIVE, 8.0);
  std::vector<std::unique_ptr<Mac>> macs;
  const Mac::State states[] = {Mac::MAC_RESTING, Mac::MAC_INFECTED, Mac::MAC_RESTING, Mac::MAC_ACTIVE};
  for (int i = 0; i < 4; ++i)
  {
    const Mac::State s = states[i];
    // i = 0 to 3 gives (1, 2), (2, 3), (3, 2) and (4, 3), so the second and fourth cells start on
    // compartments that hold 8 bacteria.
    macs.emplace_back(new Mac(0, Pos2D(i + 1, 2 + i % 2), s, s == Mac::MAC_INFECTED ? 3.0 : 0.0, false, false,
                              ModelSwitches{}, 0, 0, 0, grid));
    grid.addAgent(macs.back().get(), macs.back()->getPosition());
  }
  std::vector<int> trace;
  for (int t = 0; t < steps; ++t)
  {
    sim.setTime(t);
    // All cells move, then all decide, then all change state. Updating inside the deciding loop
    // would let later cells react to states of the following step.
    for (auto& m : macs)
      m->move(grid, t);
    for (auto& m : macs)
      m->computeNextState(sim.stepContext());
    for (auto& m : macs)
    {
      m->updateState();
      trace.push_back(m->getState());
    }
  }
  end = g_Rand.getState();
  // Must precede the return: the cells are freed before the model, and its grid would still list
  // them.
  for (auto& m : macs)
    grid.removeAgent(m.get());
  return trace;
}
}  // namespace

TEST_F(MacStateMachineTest, SameSeedSameRun)
{
  Rand::State first, second;
  const std::vector<int> a = runScenario(7, 30, first);
  const std::vector<int> b = runScenario(7, 30, second);
  EXPECT_EQ(a, b);
  // Equal states alone could hide an extra draw that changed no outcome; the final generator state
  // reveals it.
  EXPECT_TRUE(first == second) << "draw for draw";
  EXPECT_NE(std::count(a.begin(), a.end(), static_cast<int>(Mac::MAC_INFECTED)), 0) << "the scenario infects";
}

namespace
{
class ExposureTest : public mactest::MacTest
{
};
}  // namespace

// With drug delivery's bigger slot count a block can hold more cells than the
// test fetches at once: whichever cell holds the bacteria, it is found.
TEST_F(ExposureTest, AnyOfManyCellsInTheBlockMarks)
{
  sim = editionbuild::simulation(Pos2D(5, 5), 4, ModelSwitches{}, 10, 0, 0);
  const Pos2D at(2, 2);
  // Cells per compartment of the block, and which of them (in block and slot
  // order) holds bacteria: two a compartment is as many as are fetched.
  const struct
  {
    // -1 means that no cell holds any. With two in each of 9 compartments the indexes end at 17;
    // with four they end at 35, and 17 and 18 lie on either side of the end of the first 18 cells,
    // the number fetched at once.
    int perCompartment, infected;
  } cases[] = {{2, -1}, {2, 0}, {2, 17}, {4, -1}, {4, 0}, {4, 17}, {4, 18}, {4, 35}};
  for (const auto& c : cases)
  {
    const int infected = c.infected;
    std::vector<std::unique_ptr<MacProbe>> cells;
    for (int x = 1; x <= 3; ++x)
      for (int y = 1; y <= 3; ++y)
        for (int k = 0; k < c.perCompartment; ++k)
        {
          const bool holds = int(cells.size()) == infected;
          cells.push_back(mac(Pos2D(x, y), holds ? Mac::MAC_INFECTED : Mac::MAC_RESTING, holds ? 2.0 : 0.0));
          grid().setAgent(Pos2D(x, y), k, cells.back().get());
        }
    std::unique_ptr<MacProbe> m = mac(at);
    m->checkExposedToMtb(grid());
    EXPECT_EQ(m->exposedToMtb, infected >= 0) << c.perCompartment << " " << infected;
    // The cells are freed at the end of each case, so the grid has to let go of them first.
    for (const auto& cell : cells)
      grid().removeAgent(cell.get());
  }
}
