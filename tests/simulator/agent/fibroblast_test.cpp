/*
 * Checks the behaviour of Fibroblast in small steps, from construction through division,
 * differentiation, death, binding, secretion and movement to its reports. Many tests copy g_Rand
 * before a call, take from the copy the draws the cell should make and compare the two generators,
 * so a draw too many or of the wrong kind fails even if the outcome is right. The copy also
 * reveals the coming draw, which lets a test set a probability exactly at it or just beside it.
 * Expected numbers follow from the fixture's parameters, which are set again before each of its
 * tests.
 */
#include "model/agent/fibroblast.h"

#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/stats/stats.h"
#include "tests/simulator/agent/fibroblasttestsupport.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/errorof.h"
#include "tests/support/stepswitchesfor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace
{
const int FIB = static_cast<int>(AgentType::Fibroblast);
const Pos2D here(2, 2);

// Offsets the scratch copies of a molecule layer from the layer at p, so a
// test sees that a change moved all three.
void offsetScratch(YbGrid& g, YbGrid::GRID_IDX idx, const Pos2D& p)
{
  const std::size_t j = g.paddedIndex(p);
  // The two offsets have opposite signs, so a copy overwritten from the layer or from the other
  // copy can't pass for one that was moved along.
  g.moleculeU(idx)[j] = g.molecule(idx)[j] + 10.0;
  g.moleculeV(idx)[j] = g.molecule(idx)[j] - 10.0;
}

// Passes only if the layer and both copies changed by the same amount. With 6 taken from a layer
// of 100, the copies must go from 110 and 90 to 104 and 84.
void expectScratchKept(const YbGrid& g, YbGrid::GRID_IDX idx, const Pos2D& p)
{
  const std::size_t j = g.paddedIndex(p);
  EXPECT_DOUBLE_EQ(g.moleculeU(idx)[j], g.molecule(idx)[j] + 10.0) << "u copy of layer " << idx;
  EXPECT_DOUBLE_EQ(g.moleculeV(idx)[j], g.molecule(idx)[j] - 10.0) << "v copy of layer " << idx;
}
}  // namespace

// ---- Construction ------------------------------------------------------------

TEST_F(FibroblastTest, ConstructionTakesOnlyTheAgentDrawsAndSetsTheMembers)
{
  // The id counter is shared by all agents, so it is set here to make the ids known: 41 for the
  // first cell and 42 for the second.
  Agent::_nextID = 41;
  Rand expected = g_Rand;
  // The order of these three draws is part of the check. Each range is a mean plus or minus one
  // standard deviation of the macrophage receptor parameters, as in 1000 - 100 to 1000 + 100.
  const double r1 = expected.getReal(900, 1100);
  const double r2 = expected.getReal(450, 550);
  const double il10r = expected.getReal(270, 330);

  FibroblastProbe active(12, here, Fibroblast::FIB_ACTIVE);
  EXPECT_TRUE(g_Rand == expected) << "three receptor reals and nothing else";
  EXPECT_EQ(active.id, 41u);
  EXPECT_EQ(active.birthTime, 12);
  EXPECT_EQ(active.deathTime, 7200) << "Core.Fibroblast.maxAge itself, not birth + maxAge";
  EXPECT_EQ(active.surfTNFR1, r1);
  EXPECT_EQ(active.surfTNFR2, r2);
  EXPECT_EQ(active.surfIL10R, il10r);
  EXPECT_EQ(active.state, Fibroblast::FIB_ACTIVE);
  EXPECT_EQ(active.nextState, Fibroblast::FIB_ACTIVE);
  EXPECT_EQ(active.proliferationTime, 12) << "may divide in its birth step";
  EXPECT_EQ(active.timeBecameMyo, 0);
  EXPECT_EQ(active.divisionCount, 0);
  EXPECT_EQ(active.TGFB1R, 1500);
  EXPECT_EQ(active.TGFB1Rint, 150);
  EXPECT_EQ(active.TGFB1R_TGFB1A, 15);
  EXPECT_EQ(active.TGFB1R_TGFB1Aint, 1.5);
  EXPECT_EQ(active.cumulativeTGFB1R_TGFB1Aint, 0);
  EXPECT_EQ(active.cumulativeASMA, 0);
  EXPECT_EQ(active.IL10int, 0);
  EXPECT_EQ(active.cumulativeBoundTGFB, 0);
  EXPECT_EQ(active.cumulativeBoundIL10, 0);
  EXPECT_TRUE(active.isBig());
  EXPECT_EQ(active.getAgentType(), AgentType::Fibroblast);

  FibroblastProbe myo(12, here, Fibroblast::FIB_MYO);
  EXPECT_EQ(myo.proliferationTime, -1) << "a myofibroblast never divides";
  EXPECT_EQ(myo.getState(), Fibroblast::FIB_MYO);
  EXPECT_EQ(myo.id, 42u);
}

TEST_F(FibroblastTest, DefaultConstructionIsADeadCellWithInitialReceptors)
{
  // Default construction must use neither a draw nor an id, or making such a cell would shift the
  // random sequence and the numbering of the cells after it.
  const Rand before = g_Rand;
  const std::uint64_t nextID = Agent::_nextID;
  FibroblastProbe f;
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(Agent::_nextID, nextID);
  EXPECT_EQ(f.state, Fibroblast::FIB_DEAD);
  EXPECT_EQ(f.nextState, Fibroblast::FIB_DEAD);
  EXPECT_TRUE(f.isDead());
  EXPECT_EQ(f.timeBecameMyo, 0);
  EXPECT_EQ(f.proliferationTime, -1);
  EXPECT_EQ(f.divisionCount, 0);
  EXPECT_EQ(f.TGFB1R, 1500);
  EXPECT_EQ(f.TGFB1Rint, 150);
  EXPECT_EQ(f.TGFB1R_TGFB1A, 15);
  EXPECT_EQ(f.TGFB1R_TGFB1Aint, 1.5);
  EXPECT_EQ(f.cumulativeTGFB1R_TGFB1Aint, 0);
  EXPECT_EQ(f.cumulativeASMA, 0);
  EXPECT_EQ(f.IL10int, 0);
  EXPECT_EQ(f.cumulativeBoundTGFB, 0);
  EXPECT_EQ(f.cumulativeBoundIL10, 0);
}

TEST_F(FibroblastTest, CloneCopiesEveryMemberAndTheStateVector)
{
  FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 3);
  f.cumulativeASMA = 7;
  // The fibroblast and its Agent base each have a total of bound TGF-beta under the same name. The
  // values 8 and 9 differ so that a clone that mixes them up is noticed.
  f.cumulativeBoundTGFB = 8;
  f.agentBoundTGFB() = 9;
  f.odeState.resize(12, 0.5);
  std::unique_ptr<Agent> clone(f.clone());
  const Fibroblast* made = dynamic_cast<const Fibroblast*>(clone.get());
  ASSERT_NE(made, nullptr);
  std::unique_ptr<FibroblastProbe> copy(new FibroblastProbe(*made));
  EXPECT_EQ(copy->id, f.id);
  EXPECT_EQ(copy->cumulativeASMA, 7);
  EXPECT_EQ(copy->cumulativeBoundTGFB, 8);
  EXPECT_EQ(copy->agentBoundTGFB(), 9);
  ASSERT_EQ(copy->odeState.size(), 12u);
  EXPECT_EQ(copy->odeState[11], 0.5);
}

// ---- Division -------------------------------------------------------------------

namespace
{
// Supplies a cell that meets every condition for division, so that a test can spoil or adjust one
// of them and know that the others hold.
class FibroblastDivisionTest : public FibroblastTest
{
protected:
  // An active cell at here that passes the four division tests at step t,
  // and fails the differentiation tests (its bound TGF-beta is below them).
  FibroblastProbe& readyToDivide(int t)
  {
    sim->setTime(t);
    // Born at t, an active cell is due to divide at t, because its proliferation time starts as
    // its birth time.
    FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, t);
    // Exactly the division threshold, which is enough, and half of the 20 that differentiation
    // asks for. The TNF below also sits right on its threshold of 5.
    f.cumulativeBoundTGFB = 10.0;
    grid().setTNF(here, 5.0);
    return f;
  }
};
}  // namespace

TEST_F(FibroblastDivisionTest, DividesInItsBirthStepIntoAnIdenticalDaughter)
{
  FibroblastProbe& f = readyToDivide(12);
  // Unlike the initial 1500, so the daughter can only show this value if it was copied from its
  // mother.
  f.TGFB1R = 1234;
  // Far more than the 6 molecules a cell can bind in a step, so the amount bound is exactly 6.
  grid().setIl10(here, 100.0);
  Agent::_nextID = 77;

  // Some IL-10 bound, but the division chance (50 - b) / 50 still above the
  // coming draw.
  Rand expected = g_Rand;
  const double u = expected.getReal();
  // Makes the chance (1 + u) / 2, which is above u for any draw below 1. With u = 0.4, 15 is bound
  // and the chance is 35 / 50 = 0.7.
  f.cumulativeBoundIL10 = 25.0 * (1.0 - u);
  ASSERT_GT((50.0 - f.cumulativeBoundIL10) / 50.0, u);
  const double boundBefore = f.cumulativeBoundIL10;
  const int pick = expected.getInt(0, 7);  // 8 candidates: here has one free slot only
  // Ordinal 4 is the cell's own compartment and is left out of the candidates, so picks 0 to 3
  // stand as they are and picks 4 to 7 become ordinals 5 to 8.
  const int k = pick < 4 ? pick : pick + 1;
  const Pos2D site = Agent::mooreNeighbour(grid().getRange(), here, k);

  f.computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected) << "the division real and the site integer, nothing more";

  ASSERT_EQ(sim->getFibroblastListNew().size(), 1u);
  const Fibroblast& d = *sim->getFibroblastListNew()[0];
  EXPECT_EQ(d.getID(), 77u);
  EXPECT_EQ(Agent::_nextID, 78u);
  EXPECT_EQ(d.getBirthTime(), 12);
  EXPECT_EQ(d.getPosition(), site);
  // Mother and daughter leave the division with the same due time and count: both wait 36 steps
  // from step 12 and both stand at one division.
  EXPECT_EQ(d.getProliferationTime(), 12 + 36);
  EXPECT_EQ(d.getDivisionCount(), 1);
  EXPECT_EQ(d.getTGFB1R(), 1234);
  EXPECT_EQ(d.getState(), Fibroblast::FIB_ACTIVE);
  EXPECT_EQ(grid().getAgent(site, 0) == &d || grid().getAgent(site, 1) == &d, false)
      << "the simulation places daughters later";

  EXPECT_EQ(f.proliferationTime, 48);
  EXPECT_EQ(f.divisionCount, 1);
  EXPECT_EQ(f.nextState, Fibroblast::FIB_ACTIVE);
  EXPECT_EQ(f.cumulativeBoundIL10, boundBefore + 6.0) << "a dividing cell still binds IL-10";
  EXPECT_EQ(sim->getStats().getProliferated(FIB), 1);
  EXPECT_EQ(sim->getStats().getDeferredProliferation(FIB), 0);
  EXPECT_TRUE(sim->getFibroblastProliferationBegun());
  EXPECT_EQ(sim->getProliferationMap().at(site), 0) << "both slots of the site promised";
}

TEST_F(FibroblastDivisionTest, EachFailedTestStopsBeforeAnyDraw)
{
  // Each row spoils one condition and keeps the rest passing. The values sit close to the limits:
  // 13 is one step after the current step, and 9.999 and 4.999 are just under thresholds that pass
  // when met exactly. IL-10 bound at 50 already makes the chance zero, and this is settled without
  // a draw.
  struct Case
  {
    const char* what;
    int proliferationTime;
    double boundTGFB;
    double boundIL10;
    double tnf;
  } const cases[] = {
      {"never divides", -1, 10, 0, 5},
      {"not yet due", 13, 10, 0, 5},
      {"too little TGF-beta bound", 12, 9.999, 0, 5},
      {"IL-10 bound at the maximum", 12, 10, 50, 5},
      {"IL-10 bound above the maximum", 12, 10, 60, 5},
      {"too little TNF", 12, 10, 0, 4.999},
  };
  for (const Case& c : cases)
  {
    FibroblastProbe& f = readyToDivide(12);
    f.proliferationTime = c.proliferationTime;
    f.cumulativeBoundTGFB = c.boundTGFB;
    f.cumulativeBoundIL10 = c.boundIL10;
    grid().setTNF(here, c.tnf);
    const Rand before = g_Rand;
    // Called directly, so that IL-10 binding and differentiation do not change the cell or the
    // generator.
    EXPECT_FALSE(f.checkProliferation(sim->stepContext(), 12, grid(), sim->getStats())) << c.what;
    EXPECT_TRUE(g_Rand == before) << c.what;
    EXPECT_EQ(f.divisionCount, 0) << c.what;
    // Only the slot on the grid is given back; the fixture goes on owning the cell. Without this
    // the compartment would fill up and the next row could not place its cell.
    grid().removeAgent(&f);
  }
  // A cell that is not ready does not count as deferred. The count is for one that passed these
  // tests and then lost its draw.
  EXPECT_EQ(sim->getStats().getDeferredProliferation(FIB), 0);
  EXPECT_TRUE(sim->getFibroblastListNew().empty());
}

TEST_F(FibroblastDivisionTest, AFailedDrawIsDeferredAndLackOfRoomIsNot)
{
  FibroblastProbe& f = readyToDivide(12);
  // The chance (50 - b) / 50 placed just at the coming draw: not above it.
  Rand expected = g_Rand;
  const double u = expected.getReal();
  // Solves (50 - b) / 50 = u for b: u = 0.3 gives b = 35 and a chance of 0.3. Rounding can leave
  // the chance slightly above u, so the loop raises b by the smallest possible steps until it is
  // not. Division needs a chance strictly above the draw.
  f.cumulativeBoundIL10 = 50.0 - 50.0 * u;
  while ((50.0 - f.cumulativeBoundIL10) / 50.0 > u)
    f.cumulativeBoundIL10 = std::nextafter(f.cumulativeBoundIL10, 100.0);
  EXPECT_FALSE(f.checkProliferation(sim->stepContext(), 12, grid(), sim->getStats()));
  EXPECT_TRUE(g_Rand == expected) << "one real";
  EXPECT_EQ(sim->getStats().getDeferredProliferation(FIB), 1);

  // Every compartment of the block already promised to other daughters.
  f.cumulativeBoundIL10 = 0;
  // An entry is the number of slots still to be had in a compartment. A daughter takes two, so one
  // slot is not enough and none of the nine can be chosen.
  for (int k = 0; k < 9; ++k)
    sim->getProliferationMap()[Agent::mooreNeighbour(grid().getRange(), here, k)] = 1;
  // With no IL-10 bound the chance is 1 and the draw is won, which leaves lack of room as the only
  // obstacle. Room is looked for after the draw, so the real is used up all the same.
  expected = g_Rand;
  expected.getReal();
  EXPECT_FALSE(f.checkProliferation(sim->stepContext(), 12, grid(), sim->getStats()));
  EXPECT_TRUE(g_Rand == expected) << "the division real, no site integer";
  EXPECT_EQ(sim->getStats().getDeferredProliferation(FIB), 1) << "no room counts nothing";
  EXPECT_EQ(sim->getStats().getProliferated(FIB), 0);
  EXPECT_EQ(f.divisionCount, 0);
  // The due time stays in the past after a failure, so the cell can try again in the next step.
  EXPECT_EQ(f.proliferationTime, 12);
  EXPECT_FALSE(sim->getFibroblastProliferationBegun());
}

TEST_F(FibroblastDivisionTest, ACellThatDividedDoesNotDifferentiate)
{
  FibroblastProbe& f = readyToDivide(12);
  // Every differentiation test would pass, with certainty.
  f.cumulativeBoundTGFB = 20.0;
  f.cumulativeASMA = 100.0;
  // No IL-10 was put here, so the ratio is about 1 / 1e-7, far above the 2 required, while
  // alpha-SMA at its maximum makes the probability 1. Only the division can hold the cell back.
  grid().setTGFBActive(here, 1.0);
  Rand expected = g_Rand;
  expected.getReal();
  expected.getInt(0, 7);
  f.computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == expected) << "no differentiation draw";
  EXPECT_EQ(f.nextState, Fibroblast::FIB_ACTIVE);
  EXPECT_EQ(f.proliferationTime, 48);
}

// ---- Differentiation and the myofibroblast -------------------------------------------

TEST_F(FibroblastTest, DifferentiationNeedsThreeTestsThenTheDraw)
{
  struct Case
  {
    const char* what;
    // The 20 here and the TNF of 5 equal their thresholds and pass; only lower values are refused.
    double boundTGFB;
    double tgfb;
    double tnf;
    double asma;
    // Shows where a case ends. The three threshold tests come before the draw, so failing one
    // costs no real, while alpha-SMA only sets the probability and costs a real even when it is 0.
    int draws;
    bool myo;
  } const cases[] = {
      // IL-10 after binding is 4: the ratio test needs active TGF-beta above 8 (4 + 1e-7 below).
      {"all pass, alpha-SMA at the maximum", 20, 8.001, 5, 100, 1, true},
      {"alpha-SMA 0 never differentiates", 20, 8.001, 5, 0, 1, false},
      {"too little TGF-beta bound", 19.99, 8.001, 5, 100, 0, false},
      {"TGF-beta / IL-10 too low", 20, 7.99, 5, 100, 0, false},
      {"too little TNF", 20, 8.001, 4.99, 100, 0, false},
  };
  for (const Case& c : cases)
  {
    FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
    f.proliferationTime = -1;
    f.cumulativeBoundTGFB = c.boundTGFB;
    f.cumulativeASMA = c.asma;
    grid().setIl10(here, 10.0);
    grid().setTGFBActive(here, c.tgfb);
    grid().setTNF(here, c.tnf);
    Rand expected = g_Rand;
    for (int i = 0; i < c.draws; ++i)
      expected.getReal();
    // Called directly with step 30, so that no division draw enters the count and the step can be
    // recognized in timeBecameMyo.
    f.handleActive(30, grid(), sim->getStats(), false);
    EXPECT_TRUE(g_Rand == expected) << c.what;
    EXPECT_EQ(f.nextState, c.myo ? Fibroblast::FIB_MYO : Fibroblast::FIB_ACTIVE) << c.what;
    EXPECT_EQ(f.timeBecameMyo, c.myo ? 30 : 0) << c.what;
    // The same 6 in every row: binding does not depend on whether the cell differentiates.
    EXPECT_EQ(f.cumulativeBoundIL10, 6.0) << c.what;
    grid().removeAgent(&f);
  }
}

TEST_F(FibroblastTest, DifferentiationComparesTheScaledAlphaSmaWithTheDraw)
{
  FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
  f.cumulativeBoundTGFB = 20;
  grid().setTGFBActive(here, 1.0);
  grid().setTNF(here, 5.0);
  Rand peek = g_Rand;
  const double u = peek.getReal();
  // slope 2: probability cumulativeASMA / 100 x 2, here exactly u: not above it.
  ZereParam::getInstance()->Core_Myofibroblast_differentiation_Slope = 2.0;
  // Solves b / 100 x 2 = u for the alpha-SMA b: u = 0.3 gives 15. The loop then steps down until
  // rounding no longer leaves the probability above the draw.
  f.cumulativeASMA = u * 50.0;
  while (f.cumulativeASMA / 100.0 * 2.0 > u)
    f.cumulativeASMA = std::nextafter(f.cumulativeASMA, 0.0);
  Rand saved = g_Rand;
  f.handleActive(30, grid(), sim->getStats(), false);
  EXPECT_EQ(f.nextState, Fibroblast::FIB_ACTIVE);

  // Rewound so that the second call meets the same draw, and the tiny rise in alpha-SMA is what
  // decides.
  g_Rand = saved;
  // One step up may be lost in rounding, so the loop goes on until the computed probability really
  // is above u.
  f.cumulativeASMA = std::nextafter(f.cumulativeASMA, 100.0);
  while (!(f.cumulativeASMA / 100.0 * 2.0 > u))
    f.cumulativeASMA = std::nextafter(f.cumulativeASMA, 100.0);
  f.handleActive(30, grid(), sim->getStats(), false);
  EXPECT_EQ(f.nextState, Fibroblast::FIB_MYO);
  // The change of state also clears the due time, so the cell cannot divide afterwards.
  EXPECT_EQ(f.proliferationTime, -1);
}

TEST_F(FibroblastTest, AMyofibroblastDrawsEveryStepAndDiesOnlyWhenOldAndUnlucky)
{
  struct Case
  {
    const char* what;
    int age;
    int deathProbVsDraw;  // -1 just below the draw, 0 equal to it
    bool dies;
  } const cases[] = {
      {"old enough, probability equal to the draw", 100, 0, true},
      {"old enough, probability below the draw", 150, -1, false},
      {"one step too young", 99, 0, false},
  };
  for (const Case& c : cases)
  {
    FibroblastProbe& f = place(here, Fibroblast::FIB_MYO, 0);
    // Age is counted from this step and not from birth at 0. In the last row the clock reads 119,
    // past the threshold of 100 since birth, and yet the cell must live because it has been a
    // myofibroblast for only 99 steps.
    f.timeBecameMyo = 20;
    // Less than the 6 a cell can bind in a step, so a survivor takes it all and leaves the layer
    // at 0.
    grid().setIl10(here, 3.0);
    Rand expected = g_Rand;
    const double u = expected.getReal();
    // Here a probability equal to the draw is enough, unlike in division and differentiation. The
    // step below goes towards -1, so that even a draw of 0 would have a value beneath it.
    ZereParam::getInstance()->Core_Myofibroblast_deathProb = c.deathProbVsDraw == 0 ? u : std::nextafter(u, -1.0);
    sim->setTime(20 + c.age);
    // The cell that is too young takes its draw as well, so the random sequence does not depend on
    // age.
    f.computeNextState(sim->stepContext());
    EXPECT_TRUE(g_Rand == expected) << c.what << ": exactly one real";
    EXPECT_EQ(f.nextState, c.dies ? Fibroblast::FIB_DEAD : Fibroblast::FIB_MYO) << c.what;
    EXPECT_EQ(f.cumulativeBoundIL10, c.dies ? 0.0 : 3.0) << c.what << ": only a survivor binds IL-10";
    EXPECT_EQ(grid().getIl10(here), c.dies ? 3.0 : 0.0) << c.what;
    grid().removeAgent(&f);
  }
  EXPECT_TRUE(sim->getFibroblastListNew().empty());
}

TEST_F(FibroblastTest, DeadCellsStayDeadAndUnknownStatesAreErrors)
{
  FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
  // Sets the current and the next state together, so the cell is dead at once, without waiting for
  // updateState().
  f.kill();
  EXPECT_TRUE(f.isDead());
  EXPECT_TRUE(f.isDeadNext());
  const Rand before = g_Rand;
  f.computeNextState(sim->stepContext());
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(f.nextState, Fibroblast::FIB_DEAD);

  // The named states are 0 to 2, so 3 is the first value without a case of its own.
  f.state = static_cast<Fibroblast::State>(3);
  EXPECT_EQ(errorOf([&] { f.computeNextState(sim->stepContext()); }), "Unknown Fibroblast state");
  EXPECT_EQ(errorOf([&] { f.print(); }), "Unknown Fibroblast state");
  EXPECT_EQ(errorOf([&] { f.secrete(grid(), tgfbSwitches(TGFB_COARSE), 6); }),
            "Secretion Function - Invalid Fibroblast State");
}

TEST_F(FibroblastTest, UpdateStateCommitsTheNextState)
{
  FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
  // Takes the place of a decision by computeNextState(), which waits in nextState until
  // updateState() makes it the current state.
  f.nextState = Fibroblast::FIB_MYO;
  EXPECT_FALSE(f.isDeadNext());
  f.updateState();
  EXPECT_EQ(f.getState(), Fibroblast::FIB_MYO);
  f.deactivate(5, sim->getStats());
  EXPECT_EQ(f.getState(), Fibroblast::FIB_MYO) << "T-cell down-regulation leaves fibroblasts alone";
}

// ---- IL-10 binding ---------------------------------------------------------------------

TEST_F(FibroblastTest, BindsAtMostSixHundredTimesTheRateFromTheLayerAndItsCopies)
{
  // The limit is the binding rate times 600, here 0.01 x 600 = 6. Of 100 the cell takes 6 and
  // leaves 94; 2.5 is less than the limit and is taken whole, so the layer never goes below zero.
  struct Case
  {
    double il10;
    double bound;
  } const cases[] = {{100.0, 6.0}, {2.5, 2.5}, {0.0, 0.0}};
  for (const Case& c : cases)
  {
    FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
    // Starts above zero, so that adding to the total can be told from overwriting it.
    f.cumulativeBoundIL10 = 1.0;
    grid().setIl10(here, c.il10);
    // Must come after setIl10(), because the offsets are measured from the value the layer has at
    // this moment.
    offsetScratch(grid(), YbGrid::IL10, here);
    const Rand before = g_Rand;
    f.bindIL10(grid());
    EXPECT_TRUE(g_Rand == before);
    EXPECT_EQ(grid().getIl10(here), c.il10 - c.bound) << c.il10;
    expectScratchKept(grid(), YbGrid::IL10, here);
    EXPECT_EQ(f.cumulativeBoundIL10, 1.0 + c.bound) << c.il10;
    grid().removeAgent(&f);
  }
}

// ---- Secretion --------------------------------------------------------------------------

TEST_F(FibroblastTest, MyofibroblastCollagenIsCappedAndNeverTakenAway)
{
  // dt 6 x 0.5 = 3 per call, maximum 40.
  struct Case
  {
    double before;
    double after;
  } const cases[] = {{0, 3}, {38.5, 40}, {40, 40}, {55, 55}};
  for (const Case& c : cases)
  {
    FibroblastProbe& f = place(here, Fibroblast::FIB_MYO, 0);
    // Collagen stays behind when a cell is removed, so only the difference is added: the first row
    // leaves 3, and the second needs another 35.5 to start from 38.5.
    grid().incCollagen(here, c.before - grid().getCollagen(here));
    f.secrete(grid(), tgfbSwitches(TGFB_ODE), 6.0);
    EXPECT_EQ(grid().getCollagen(here), c.after) << "collagen " << c.before;
    grid().removeAgent(&f);
  }
}

TEST_F(FibroblastTest, ActiveCellsSecreteOnlyUnderTheCoarseTgfbModel)
{
  struct Case
  {
    const char* what;
    TgfbrDynamicsMethod method;
    // Depletion stops the release of latent TGF-beta but not the binding: in both coarse rows the
    // active layer falls from 10 to 7.
    bool depletion;
    double activeTGFB;
    double latentTGFB;
    double agentBound;
  } const cases[] = {
      // dt 6: binding 0.5 x 6 = 3 of the 10 active, latent 2 x 6 = 12.
      {"coarse", TGFB_COARSE, false, 7, 12, 3},
      {"coarse, depleted", TGFB_COARSE, true, 7, 0, 3},
      {"none", TGFB_NONE, false, 10, 0, 0},
      {"receptor equations", TGFB_ODE, false, 10, 0, 0},
  };
  for (const Case& c : cases)
  {
    FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
    // Both layers are set again for each row, since the cell of the row before may have changed
    // them, and the scratch copies are then offset from these values.
    grid().setTGFBActive(here, 10.0);
    grid().setTGFBInactive(here, 0.0);
    offsetScratch(grid(), YbGrid::TGFB_ACTIVE, here);
    offsetScratch(grid(), YbGrid::TGFB_INACTIVE, here);
    f.secrete(grid(), tgfbSwitches(c.method, c.depletion), 6.0);
    EXPECT_EQ(grid().getTGFBActive(here), c.activeTGFB) << c.what;
    EXPECT_EQ(grid().getTGFBInactive(here), c.latentTGFB) << c.what;
    expectScratchKept(grid(), YbGrid::TGFB_ACTIVE, here);
    expectScratchKept(grid(), YbGrid::TGFB_INACTIVE, here);
    EXPECT_EQ(f.agentBoundTGFB(), c.agentBound) << c.what << ": the Agent total";
    EXPECT_EQ(f.cumulativeBoundTGFB, 0.0) << c.what << ": the fibroblast's own total is the equations'";
    EXPECT_EQ(grid().getCollagen(here), 0.0) << c.what;
    grid().removeAgent(&f);
  }
}

TEST_F(FibroblastTest, DeadCellsSecreteNothing)
{
  FibroblastProbe& f = place(here, Fibroblast::FIB_DEAD, 0);
  // Under the coarse model an active cell would bind 3 of these and release 12 latent molecules,
  // so unchanged layers show that the dead state is what stops it.
  grid().setTGFBActive(here, 10.0);
  f.secrete(grid(), tgfbSwitches(TGFB_COARSE), 6.0);
  EXPECT_EQ(grid().getTGFBActive(here), 10.0);
  EXPECT_EQ(grid().getTGFBInactive(here), 0.0);
  EXPECT_EQ(grid().getCollagen(here), 0.0);
}

// ---- Movement -------------------------------------------------------------------------

TEST_F(FibroblastTest, ACellThatStaysTakesOneDraw)
{
  // The draw that decides between staying and going comes before the state matters, so even a dead
  // cell uses one real.
  const Fibroblast::State states[] = {Fibroblast::FIB_ACTIVE, Fibroblast::FIB_MYO, Fibroblast::FIB_DEAD};
  for (Fibroblast::State s : states)
  {
    FibroblastProbe& f = place(here, s, 0);
    Rand expected = g_Rand;
    const double u = expected.getReal();
    // probMove equal to the draw: u >= probMove, the cell stays.
    ZereParam::getInstance()->Core_Fibroblast_probMove = u;
    f.move(grid(), 0);
    EXPECT_TRUE(g_Rand == expected) << s;
    EXPECT_EQ(f.getPosition(), here) << s;
    grid().removeAgent(&f);
  }
  // A dead cell never takes a candidate draw.
  ZereParam::getInstance()->Core_Fibroblast_probMove = 1.0;
  FibroblastProbe& dead = place(here, Fibroblast::FIB_DEAD, 0);
  Rand expected = g_Rand;
  expected.getReal();
  dead.move(grid(), 0);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(dead.getPosition(), here);
}

TEST_F(FibroblastTest, ActiveCellsMoveToAUniformNeighbour)
{
  ZereParam::getInstance()->Core_Fibroblast_probMove = 1.0;
  FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
  for (int i = 0; i < 20; ++i)
  {
    const Pos2D from = f.getPosition();
    Rand expected = g_Rand;
    expected.getReal();
    // Movement counts the cell's own compartment, ordinal 4, among nine equal candidates, where
    // division has only eight. Picking it means staying.
    const int k = expected.getInt(0, 8);
    const Pos2D to = k == 4 ? from : Agent::mooreNeighbour(grid().getRange(), from, k);
    f.move(grid(), i);
    EXPECT_TRUE(g_Rand == expected) << "a real and an integer";
    EXPECT_EQ(f.getPosition(), to) << "ordinal " << k << " (its own compartment holds a big agent: stays)";
    EXPECT_EQ(grid().agentIndex(&f), 0);
    // When the cell stayed, from still holds it, so its slot is expected to be empty only after a
    // real move.
    if (to != from)
    {
      EXPECT_EQ(grid().getAgent(from, 0), nullptr);
    }
  }
}

TEST_F(FibroblastTest, MyofibroblastsFollowCcl2Ccl5AndCxcl9WithoutBonus)
{
  ZereParam::getInstance()->Core_Fibroblast_probMove = 1.0;
  // Weights: own compartment 0.5, ordinal 0 2.0, ordinal 8 1.0. The bonus 0
  // zeroes the largest, leaving own 1/3 (stays) and ordinal 8 2/3.
  const YbGrid::GRID_IDX chemokines[] = {YbGrid::CCL2, YbGrid::CCL5, YbGrid::CXCL9};
  for (YbGrid::GRID_IDX c : chemokines)
  {
    for (int trial = 0; trial < 6; ++trial)
    {
      // A new simulation drops the values set for the last trial. The old grid still points at the
      // old cell, so it is destroyed before the cells are freed.
      sim.reset(new YbSimulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 10, 10));
      cells.clear();
      FibroblastProbe& f = place(here, Fibroblast::FIB_MYO, 0);
      grid().setIndexedValue(c, here, 0.5);
      grid().setIndexedValue(c, Agent::mooreNeighbour(grid().getRange(), here, 0), 2.0);
      grid().setIndexedValue(c, Agent::mooreNeighbour(grid().getRange(), here, 8), 1.0);
      Rand expected = g_Rand;
      expected.getReal();
      const double r = expected.getReal();
      f.move(grid(), 0);
      EXPECT_TRUE(g_Rand == expected) << c << ": two reals";
      // The second real is measured against the running sum of the weights, with the own
      // compartment first: of a total of 1.5 it covers 0.5, so a draw of 0.2 stays and one of 0.6
      // goes to ordinal 8. Ordinal 0 has the strongest signal and is never chosen.
      EXPECT_EQ(f.getPosition(), r <= 0.5 / 1.5 ? here : Pos2D(3, 3)) << c << " draw " << r;
    }
  }
  // The macrophage attractant is not followed: no weight, a uniform ordinal.
  sim.reset(new YbSimulation(Pos2D(5, 5), 2, ModelSwitches{}, 10, 10, 10));
  cells.clear();
  FibroblastProbe& f = place(here, Fibroblast::FIB_MYO, 0);
  // With no chemokine that it follows nearby, the choice takes an integer and not a second real,
  // so the generator comparison shows which of the two ways was used.
  grid().setMacAttractant(Pos2D(1, 1), 5.0);
  Rand expected = g_Rand;
  expected.getReal();
  expected.getInt(0, 8);
  f.move(grid(), 0);
  EXPECT_TRUE(g_Rand == expected) << "a real and a uniform integer";
}

TEST_F(FibroblastTest, ARefusedCellKeepsItsSlot)
{
  ZereParam::getInstance()->Core_Fibroblast_probMove = 1.0;
  FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
  // Two particles fill every neighbour's slots: the movement rule (cells
  // only) allows entry, but no slot is free.
  std::vector<std::unique_ptr<testagents::TestAgent>> particles;
  for (int k = 0; k < 9; ++k)
  {
    // The cell itself sits in this compartment and must keep slot 0.
    if (k == 4)
      continue;
    const Pos2D q = Agent::mooreNeighbour(grid().getRange(), here, k);
    for (int s = 0; s < 2; ++s)
    {
      particles.emplace_back(new testagents::TestAgent(AgentType::Delivery, q));
      grid().setAgent(q, s, particles.back().get());
    }
    // A weight of 1 keeps the full neighbour among the candidates, so the refusal comes only
    // later, when no free slot is found.
    ASSERT_EQ(grid().canMoveFibroblast(q), 1.0);
  }
  // Staying by choice has a chance of one in nine per call, so over ten calls a full neighbour is
  // almost certain to be picked.
  for (int i = 0; i < 10; ++i)
  {
    f.move(grid(), i);
    EXPECT_EQ(f.getPosition(), here);
    // A move that emptied the old slot before finding a new one would lose the cell from the grid
    // here.
    EXPECT_EQ(grid().getAgent(here, 0), &f) << "still in its slot";
  }
}

TEST_F(FibroblastTest, MovementInDrugDeliveryModeEndsWithTheGridsError)
{
  ZereParam::getInstance()->Core_Fibroblast_probMove = 1.0;
  FibroblastProbe& f = place(here, Fibroblast::FIB_ACTIVE, 0);
  // With probMove at 1 the cell goes on past its first draw, so it surely gets to asking the grid
  // about candidates, which raises the error in this mode.
  grid().setDDTSDynamics(true);
  EXPECT_EQ(errorOf([&] { f.move(grid(), 0); }),
            "YbGrid::canMoveFibroblast, fibroblast movement with drug delivery not implemented.");
}

// ---- Statistics, printing, names ------------------------------------------------------------

TEST_F(FibroblastTest, CountsItselfByTypeAndState)
{
  // None of these cells is on the grid, since counting needs only their type and state. The
  // myofibroblast reports twice and the dead cell counts too, which makes 4 agents out of three
  // cells.
  FibroblastProbe a(0, here, Fibroblast::FIB_ACTIVE);
  FibroblastProbe m(0, here, Fibroblast::FIB_MYO);
  FibroblastProbe d(0, here, Fibroblast::FIB_DEAD);
  Stats& stats = sim->getStats();
  const Rand before = g_Rand;
  a.updateStatistics(stats);
  m.updateStatistics(stats);
  m.updateStatistics(stats);
  d.updateStatistics(stats);
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(stats.getNrOfAgents(FIB), 4);
  EXPECT_EQ(stats.getNrOfFibroblasts(Fibroblast::FIB_ACTIVE), 1);
  EXPECT_EQ(stats.getNrOfFibroblasts(Fibroblast::FIB_MYO), 2);
  EXPECT_EQ(stats.getNrOfFibroblasts(Fibroblast::FIB_DEAD), 1);
  EXPECT_EQ(stats.getNrOfAgents(static_cast<int>(AgentType::Mac)), 0);
}

TEST_F(FibroblastTest, PrintsClassBirthAndState)
{
  const struct
  {
    Fibroblast::State s;
    const char* line;
  } cases[] = {{Fibroblast::FIB_ACTIVE, "Fibroblast - 12 - active\n"},
               {Fibroblast::FIB_MYO, "Fibroblast - 12 - myo\n"},
               {Fibroblast::FIB_DEAD, "Fibroblast - 12 - dead\n"}};
  for (const auto& c : cases)
  {
    FibroblastProbe f(12, here, c.s);
    testing::internal::CaptureStdout();
    f.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
}

TEST(FibroblastStateNames, WritesTheNameOrNothing)
{
  const struct
  {
    int s;
    const char* name;
  } cases[] = {{0, "Active"}, {1, "Myo"}, {2, "Dead"}, {3, ""}, {-1, ""}};
  for (const auto& c : cases)
  {
    std::ostringstream os;
    os << static_cast<Fibroblast::State>(c.s);
    EXPECT_EQ(os.str(), c.name) << c.s;
    // An unknown state writes nothing and also leaves the stream failed, so later output to it is
    // lost until the error is cleared.
    EXPECT_EQ(os.good(), c.name[0] != '\0') << c.s;
  }
}

// ---- Helpers the step does not call ---------------------------------------------------------

TEST_F(FibroblastTest, UpdateAsmaUsesTheSignalOfTheModelCappedAtTheMaximum)
{
  FibroblastProbe f(0, here, Fibroblast::FIB_ACTIVE);
  f.cumulativeTGFB1R_TGFB1Aint = 10;  // x 3 = 30
  f.cumulativeBoundTGFB = 20;         // x 3 = 60
  // Large enough to give the cap of 100 if the Agent total were used by mistake in place of the
  // fibroblast's own.
  f.agentBoundTGFB() = 1000;
  // The method picks the signal: the receptor equations use the cumulative internalized complex,
  // and without them the bound TGF-beta is used.
  f.updateASMA(TGFB_ODE);
  EXPECT_EQ(f.cumulativeASMA, 30);
  f.updateASMA(TGFB_NONE);
  // Each call replaces the value and does not add to it, or this would be 90.
  EXPECT_EQ(f.cumulativeASMA, 60);
  // Scaled by 3 this would be 120.
  f.cumulativeBoundTGFB = 40;
  f.updateASMA(TGFB_NONE);
  EXPECT_EQ(f.cumulativeASMA, 100) << "capped at Core.Fibroblast.maxASMA";
}

TEST_F(FibroblastTest, UpdateDaughterAndAddToSimAppendToTheNewFibroblasts)
{
  Agent::_nextID = 5;
  // Not held by a smart pointer, because updateDaughter() puts the cell on the new-cell list,
  // which the fixture frees at the end.
  Fibroblast* d = new Fibroblast(0, here, Fibroblast::FIB_ACTIVE);
  d->updateDaughter(sim->stepContext(), 9, Pos2D(1, 3));
  ASSERT_EQ(sim->getFibroblastListNew().size(), 1u);
  EXPECT_EQ(sim->getFibroblastListNew()[0], d);
  // The constructor used id 5 and updateDaughter() takes the next one, so a daughter copied from
  // its mother does not keep the mother's id.
  EXPECT_EQ(d->getID(), 6u);
  EXPECT_EQ(d->getBirthTime(), 9);
  EXPECT_EQ(d->getPosition(), Pos2D(1, 3));
  EXPECT_EQ(d->getProliferationTime(), 0) << "unchanged";
}
