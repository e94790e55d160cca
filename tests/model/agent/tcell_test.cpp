/*
 * Checks the behaviour T cells share: moving, counting macrophage contacts, ageing and dying,
 * searching the Moore block and dividing. Besides results, many tests pin the random numbers
 * consumed: a Draws object is told which integers and reals to expect, the call runs, and
 * matched() compares, so an extra or missing draw fails even when the outcome is right. The
 * generator g_Rand is global state, so tests that need a given outcome seed it or read ahead on a
 * copy just before the call. Changing the order or number of draws in the model therefore breaks
 * tests here by design.
 */
#include "model/agent/tcell.h"

#include "tests/model/agent/tcelldivisiontestsupport.h"
#include "tests/model/agent/tcelltestsupport.h"
#include "tests/model/agent/testagents.h"

#include <functional>
#include <sstream>
#include <string>

using tcelltest::Draws;
using tcelltest::FakeMac;
using tcelltest::TcellTest;

namespace
{
// Seeds g_Rand with the first seed whose fresh sequence satisfies pred.
void seedWhere(const std::function<bool(Rand&)>& pred)
{
  // Seeds are tried in rising order, so a given predicate finds the same seed on every run. The
  // trial generator is local; g_Rand is touched only once a seed fits.
  for (unsigned seed = 1; seed < 100000; ++seed)
  {
    Rand r(seed);
    if (pred(r))
    {
      // Seeding restarts g_Rand at the beginning, so its next draws are the ones pred has just
      // accepted.
      g_Rand.setSeed(seed);
      return;
    }
  }
  // FAIL returns from the current function only and needs a void one; the calling test goes on
  // after it.
  FAIL() << "no seed found";
}

class TcellMoveTest : public TcellTest
{
protected:
  // Without chemokines the destination is a uniform ordinal (one integer);
  // seeds g_Rand so that it is `ordinal` (any but 4 when -1).
  Pos2D destinationFor(int ordinal)
  {
    // Ordinal 4 is the cell's own compartment, so -1 means any real change of place.
    seedWhere(
        [ordinal](Rand& r)
        {
      const int k = r.getInt(0, 8);
      return ordinal < 0 ? k != 4 : k == ordinal;
    });
    // Reading from a copy leaves g_Rand where it was, so the move that follows draws this same
    // integer and picks the same destination.
    Rand peek = g_Rand;
    return Agent::mooreNeighbour(grid().getRange(), centre, peek.getInt(0, 8));
  }
};
}  // namespace

TEST_F(TcellMoveTest, DestinationRulesAsATable)
{
  enum Fill
  {
    EMPTY,
    ONE_MAC,
    ONE_TCELL,
    ONE_FIBROBLAST,
    TWO_CELLS,
    CASEUM
  };
  // Each lone-cell row that must refuse sets the other kind's probability to 1, so a rule that
  // read the wrong parameter would move the cell and fail. The full and caseated rows have both at
  // 1 and expect no real draw: they are refused before any probability is tested.
  struct Case
  {
    const char* name;
    Fill fill;
    double probMac;
    double probTcell;
    bool moves;
    int reals;  // real draws after the destination's integer
  } const cases[] = {{"empty", EMPTY, 0.0, 0.0, true, 0},
                     {"macrophage, prob 1", ONE_MAC, 1.0, 0.0, true, 1},
                     {"macrophage, prob 0", ONE_MAC, 0.0, 1.0, false, 1},
                     {"T cell, prob 1", ONE_TCELL, 0.0, 1.0, true, 1},
                     {"T cell, prob 0", ONE_TCELL, 1.0, 0.0, false, 1},
                     {"two cells", TWO_CELLS, 1.0, 1.0, false, 0},
                     {"caseum", CASEUM, 1.0, 1.0, false, 0},
                     YB_ROW_IN(SIM, {"lone fibroblast", ONE_FIBROBLAST, 1.0, 1.0, false, 0})};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh simulation for each row keeps the cells and killings of the row before from filling
    // this row's destination.
    resetSim();
    params().Core_Tcell_probMoveToMac = c.probMac;
    params().Core_Tcell_probMoveToTcell = c.probTcell;
    Tgam* t = tgam(centre);
    // The own compartment is left out because the T cell in it would add to the row's filling.
    const Pos2D dest = destinationFor(-1);
    switch (c.fill)
    {
      case EMPTY: break;
      case ONE_MAC: mac(dest, Mac::MAC_RESTING); break;
      case ONE_TCELL: tcyt(dest); break;
      case ONE_FIBROBLAST:  // a row of the simulator's alone
#if !YB_LEGACY
        place(testagents::fibroblast(dest), dest);
#endif
        break;
      case TWO_CELLS:
        mac(dest, Mac::MAC_RESTING);
        tcyt(dest);
        break;
      case CASEUM: setKillings(dest, params().Core_nrKillingsCaseation); break;
    }
    // Counting starts only after the fillers are placed, as building a cell can take real draws of
    // its own.
    Draws draws;
    draws.integer(0, 8).reals(c.reals);
    t->move(grid(), now());
    EXPECT_TRUE(draws.matched());
    EXPECT_EQ(t->getPosition(), c.moves ? dest : centre);
    EXPECT_EQ(grid().agentIndex(t) >= 0, true) << "the cell holds a slot where it stands";
    // Slot 0 of centre must be empty after a move and still hold the cell after a refusal; this
    // catches a cell left in both places.
    EXPECT_EQ(grid().getAgent(centre, 0) == t, !c.moves);
  }
}

// The cell finds itself in the compartment it has drawn, which costs the same single real as one
// holding another T cell. With probability 0 or 1 the result is the same: it stays in its slot.
TEST_F(TcellMoveTest, OwnCompartmentTakesOneDrawAndStays)
{
  for (double prob : {0.0, 1.0})
  {
    params().Core_Tcell_probMoveToTcell = prob;
    Tcyt* t = tcyt(centre);
    // Called for its seeding alone; the position returned is centre.
    destinationFor(4);
    Draws draws;
    draws.integer(0, 8).reals(1);
    t->move(grid(), now());
    EXPECT_TRUE(draws.matched());
    EXPECT_EQ(t->getPosition(), centre);
    EXPECT_EQ(grid().getAgent(centre, 0), t);
    // Without this the second round's cell would not get slot 0.
    grid().removeAgent(t);
  }
}

// Drug-delivery mode admits a compartment whose slots are all taken by
// particles; the grid then refuses the cell, which must keep its place.
TEST_F(TcellMoveTest, RefusedAddKeepsSlotAndPosition)
{
  grid().setDDTSDynamics(true);
  params().DDTS_probMoveToTcell = 1.0;
  Treg* t = treg(centre);
  // A particle first, so that the cell sits in the second slot.
  grid().removeAgent(t);
  place(testagents::particle(centre), centre);
  grid().setAgent(centre, 1, t);
  // The predicate draws in the move's own order, integer first and then real. The real must be low
  // enough for the move to be attempted, or the grid's refusal would never be reached.
  seedWhere([](Rand& r) { return r.getInt(0, 8) != 4 && r.getReal() <= 1.0 / 3.0; });
  Rand peek = g_Rand;
  const Pos2D dest = Agent::mooreNeighbour(grid().getRange(), centre, peek.getInt(0, 8));
  place(testagents::particle(dest), dest);
  place(testagents::particle(dest), dest);
  // Guards the premise: if the compartment were not admitted at all, the cell would stay for
  // another reason and the test would prove nothing.
  ASSERT_GT(grid().canMoveTCell(dest), 0.0);

  Draws draws;
  draws.integer(0, 8).reals(1);
  t->move(grid(), now());
  EXPECT_TRUE(draws.matched());
  EXPECT_EQ(t->getPosition(), centre);
  EXPECT_EQ(grid().getAgent(centre, 1), t);
  // Slot 1 is checked by number, so code that assumed the cell sits in slot 0 would be found out.
  EXPECT_EQ(grid().agentIndex(t), 1);
}

// ---- Construction ---------------------------------------------------------------

TEST_F(TcellTest, ConstructionSetsTheSharedMembers)
{
  // Read before the construction, because the new cell takes this value as its ID.
  const std::uint64_t id = Agent::_nextID;
  Draws draws;
  draws.reals(3);  // the Agent's receptor numbers
  Treg r(now(), centre, Treg::TREG_ACTIVE);
  EXPECT_TRUE(draws.matched());
  EXPECT_EQ(r.getID(), id);
  EXPECT_EQ(r.getBirthTime(), now());
  // A cell built directly lives exactly the maximum age, with no draw; a daughter's lifetime is
  // drawn, as the division test shows.
  EXPECT_EQ(r.getDeathTime(), now() + params().Core_Tcell_maxAge);
  EXPECT_EQ(r.getProliferationTime(), -1);
  EXPECT_EQ(r.getDivisionCount(), 0);
  EXPECT_TRUE(r.getCognate());
  EXPECT_EQ(r.getMacInteractionStat(), std::vector<int>(9, 0));
  EXPECT_EQ(r.getExposedMacInteractionStat(), std::vector<int>(9, 0));
  EXPECT_EQ(r.getTotalExposedMacInteractions(), 0);
  EXPECT_EQ(r.getDeactivationTime(), -1);
  EXPECT_EQ(r.getKSynth(), 0.0);

  Tcyt c(now(), centre, Tcyt::TCYT_ACTIVE, false, true);
  // A Tcyt starts at a tenth of the synthesis rate a Tgam gets.
  EXPECT_DOUBLE_EQ(c.getKSynth(), params().Molecular_TNF_Tcell_kSynthTcell / 10);
  Tgam g(now(), centre, Tgam::TGAM_ACTIVE, false, true);
  EXPECT_EQ(g.getKSynth(), params().Molecular_TNF_Tcell_kSynthTcell);
}

// ---- Contacts and exhaustion ------------------------------------------------------

TEST_F(TcellTest, ContactsCountTheFirstMacrophageOfEachCompartmentOfTheSquare)
{
  Tgam* t = tgam(centre);
  mac(Pos2D(1, 1), Mac::MAC_INFECTED, true);  // corner of the square
  mac(Pos2D(5, 4), Mac::MAC_RESTING);
  mac(Pos2D(3, 4), Mac::MAC_ACTIVE, true);
  mac(Pos2D(3, 4), Mac::MAC_RESTING, true);   // second in its compartment
  mac(Pos2D(0, 3), Mac::MAC_INFECTED, true);  // outside the square
  t->checkMacInteraction(grid(), stats());

  // Of the five macrophages three count: the one behind another in (3, 4) and the one outside the
  // square are skipped. Two of the three are exposed, hence the total of 2.
  std::vector<int> all(9, 0), exposed(9, 0);
  all[Mac::MAC_INFECTED] = 1;
  all[Mac::MAC_RESTING] = 1;
  all[Mac::MAC_ACTIVE] = 1;
  exposed[Mac::MAC_INFECTED] = 1;
  exposed[Mac::MAC_ACTIVE] = 1;
  EXPECT_EQ(t->getMacInteractionStat(), all);
  EXPECT_EQ(t->getExposedMacInteractionStat(), exposed);
  EXPECT_EQ(t->getTotalExposedMacInteractions(), 2);
#if !YB_LEGACY
  // The simulator's record keeps the contacts too.
  EXPECT_EQ(stats().getTcellMacInteraction(), all);
  EXPECT_EQ(stats().getTcellExposedMacInteraction(), exposed);
  // These two count T cells, not contacts, so one cell with three contacts adds 1.
  EXPECT_EQ(stats().getNrTcellsInteractWithMacs(), 1);
  EXPECT_EQ(stats().getNrTcellsInteractWithExposedMacs(), 1);
#endif
}

TEST_F(TcellTest, ContactsWrapAtTheGridEdge)
{
  Tcyt* t = tcyt(Pos2D(0, 0));
  // Seen from (0, 0) across the edge, this compartment lies two steps back in x and one in y.
  mac(Pos2D(DIM - 2, DIM - 1), Mac::MAC_RESTING);
  t->checkMacInteraction(grid(), stats());
  EXPECT_EQ(t->getMacInteractionStat()[Mac::MAC_RESTING], 1);
#if !YB_LEGACY
  EXPECT_EQ(stats().getNrTcellsInteractWithExposedMacs(), 0);
#endif
}

TEST_F(TcellTest, NonCognateCellsOnlyAgeAndDieOfTNF)
{
#if !YB_LEGACY
  // A threshold of 0 leaves no margin, so a non-cognate cell that did count its contact could show
  // it as exhaustion.
  params().Core_Tcell_exhaustionThreshold = 0;
#endif
  mac(Pos2D(3, 4), Mac::MAC_INFECTED, true);
  Tgam* g = tgam(centre, Tgam::TGAM_ACTIVE, false);
  Tcyt* y = tcyt(centre, Tcyt::TCYT_ACTIVE, false);
  Draws draws;
  draws.reals(2);  // one TNF test each
  g->computeNextState(sim->stepContext());
  y->computeNextState(sim->stepContext());
  EXPECT_TRUE(draws.matched());
  EXPECT_EQ(g->getNextState(), Tgam::TGAM_ACTIVE);
  EXPECT_EQ(y->getNextState(), Tcyt::TCYT_ACTIVE);
  EXPECT_EQ(g->getTotalExposedMacInteractions(), 0);
#if !YB_LEGACY
  EXPECT_EQ(stats().getNrTcellsInteractWithMacs(), 0);
#endif

  g->updateStatistics(stats());
  EXPECT_EQ(stats().getNrOfTgamsNonCognate(Tgam::TGAM_ACTIVE), 1);
  EXPECT_EQ(stats().getNrOfTgamsCognate(Tgam::TGAM_ACTIVE), 0);

  // Death of age takes no draw; death of TNF kills at once and counts a killing.
  Draws none;
  // The time equals the death time, so the boundary itself already counts as too old. Death of age
  // is only planned here: isDeadNext holds while isDead does not yet.
  sim->setTime(g->getDeathTime());
  g->computeNextState(sim->stepContext());
  EXPECT_TRUE(none.matched());
  EXPECT_TRUE(g->isDeadNext());
  EXPECT_FALSE(g->isDead());

  // The clock goes back first, since the second cell is as old as the first and would otherwise
  // die of age before its TNF test.
  sim->setTime(100);
  grid().setTNF(centre, 1e9);
  params().Core_thresholdApoptosisTNF = 0.0;
  params().Core_kApoptosis = 100.0;
  y->computeNextState(sim->stepContext());
  EXPECT_TRUE(y->isDead());
  EXPECT_EQ(stats().getTcellApoptosisTNF(), 1);
  EXPECT_EQ(grid().getNKillings(centre), 1);
}

TEST_F(TcellTest, StatisticsByCognateAndStimulation)
{
  Tcyt* y = tcyt(centre, Tcyt::TCYT_DOWN_REGULATED);
  // A proliferation time other than -1 is what makes a cell count as stimulated; the Treg below
  // has none and is expected under cognate only.
  y->setProliferationTime(120);
  y->updateStatistics(stats());
  Tcyt* z = tcyt(Pos2D(0, 0), Tcyt::TCYT_ACTIVE, false);
  z->setProliferationTime(120);
  z->updateStatistics(stats());
  Treg* r = treg(Pos2D(1, 1));
  r->updateStatistics(stats());

  EXPECT_EQ(stats().getNrOfAgents(int(AgentType::Tcyt)), 2);
  EXPECT_EQ(stats().getNrOfAgents(int(AgentType::Treg)), 1);
  EXPECT_EQ(stats().getNrOfTcyts(Tcyt::TCYT_DOWN_REGULATED), 1);
  EXPECT_EQ(stats().getNrOfTcyts(Tcyt::TCYT_ACTIVE), 1);
  EXPECT_EQ(stats().getNrOfTcytsCognate(Tcyt::TCYT_DOWN_REGULATED), 1);
  EXPECT_EQ(stats().getNrOfTcytsCognateStimulated(Tcyt::TCYT_DOWN_REGULATED), 1);
  EXPECT_EQ(stats().getNrOfTcytsNonCognate(Tcyt::TCYT_ACTIVE), 1);
  EXPECT_EQ(stats().getNrOfTcytsNonCognateStimulated(Tcyt::TCYT_ACTIVE), 1);
  EXPECT_EQ(stats().getNrOfTregsCognate(Treg::TREG_ACTIVE), 1);
  EXPECT_EQ(stats().getNrOfTregsCognateStimulated(Treg::TREG_ACTIVE), 0);
}

// ---- Searches --------------------------------------------------------------------

TEST_F(TcellTest, RandomMacFromMooreDrawsOnlyBetweenSeveral)
{
  Tgam* t = tgam(centre);
  Pos2D out(-5, -5);
  Draws none;
  EXPECT_FALSE(t->returnRandMacFromMoore(grid(), out));
  // On failure the output position is left untouched.
  EXPECT_EQ(out, Pos2D(-5, -5));
  mac(Pos2D(4, 4), Mac::MAC_RESTING);
  EXPECT_TRUE(t->returnRandMacFromMoore(grid(), out));
  EXPECT_EQ(out, Pos2D(4, 4));
  EXPECT_TRUE(none.matched()) << "a choice among one takes no draw";

  mac(Pos2D(2, 2), Mac::MAC_RESTING);
  Draws one;
  // The choice is read ahead on a copy. Candidates are numbered in block order, not in order of
  // placing: 0 is (2, 2), although (4, 4) was placed first.
  const int k = Rand(g_Rand).getInt(0, 1);
  one.integer(0, 1);
  EXPECT_TRUE(t->returnRandMacFromMoore(grid(), out));
  EXPECT_TRUE(one.matched());
  EXPECT_EQ(out, k == 0 ? Pos2D(2, 2) : Pos2D(4, 4));
}

TEST_F(TcellTest, ExposedMacInMooreLooksAtFirstMacrophagesOnly)
{
  Tgam* t = tgam(centre);
  mac(Pos2D(2, 3), Mac::MAC_RESTING);
  mac(Pos2D(2, 3), Mac::MAC_INFECTED, true);
  // The exposed macrophage is second in its compartment, hidden behind the resting one.
  EXPECT_FALSE(t->exposedMacInMoore(grid()));
  mac(Pos2D(4, 2), Mac::MAC_RESTING, true);
  EXPECT_TRUE(t->exposedMacInMoore(grid()));
}

// ---- Division --------------------------------------------------------------------

TEST_F(TcellDivisionTest, ScheduledWhenAnExposedMacrophageIsNear)
{
  Tgam* t = tgam(centre);
  mac(Pos2D(2, 2), Mac::MAC_RESTING, false);
  Draws none;
  // A near macrophage that is not exposed does not schedule a division.
  t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_NONE);
  EXPECT_EQ(t->getProliferationTime(), -1);
  mac(Pos2D(4, 3), Mac::MAC_RESTING, true);
  t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_NONE);
  EXPECT_EQ(t->getProliferationTime(), now() + params().Core_Tcell_proliferationTime);
  EXPECT_TRUE(none.matched());
  // Not due yet: nothing happens.
  t->checkProliferation(sim->stepContext(), now() + 4, grid(), stats(), TGFB_NONE);
  EXPECT_TRUE(sim->getTgamListNew().empty());
}

TEST_F(TcellDivisionTest, DeferredWhileTheBlockIsFullThenDivides)
{
  Tcyt* t = tcyt(centre);
  // With centre full as well, the daughter has no place anywhere in the block.
  tcyt(centre);  // centre full
  const int due = now();
  t->setProliferationTime(due);
  blockAllBut(-1);
  for (int step = 1; step <= 3; ++step)
  {
    Draws none;
    t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_NONE);
    EXPECT_TRUE(none.matched());
    EXPECT_EQ(stats().getDeferredProliferation(int(AgentType::Tcyt)), step);
    // The due time stays put while the clock runs on, so by the third try it is two steps past. A
    // test for equality with the current time would lose the division.
    EXPECT_EQ(t->getProliferationTime(), due) << "still due";
    sim->setTime(now() + 1);
  }
  blockAllBut(7);
  const Pos2D open = Agent::mooreNeighbour(grid().getRange(), centre, 7);
  const std::uint64_t id = Agent::_nextID;
  const int maxAge = params().Core_Tcell_maxAge;
  Rand peek = g_Rand;
  // The daughter's lifetime is one integer between maxAge - 144 and maxAge, read ahead here to
  // predict her death time.
  const int deathDraw = peek.getInt(maxAge - 144, maxAge);
  Draws draws;
  draws.integer(maxAge - 144, maxAge);  // one candidate: no location draw
  t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_NONE);
  EXPECT_TRUE(draws.matched());

  ASSERT_EQ(sim->getTcytListNew().size(), 1u);
  Tcyt* d = sim->getTcytListNew()[0];
  EXPECT_EQ(d->getID(), id);
  EXPECT_EQ(Agent::_nextID, id + 1);
  EXPECT_EQ(d->getBirthTime(), now());
  EXPECT_EQ(d->getDeathTime(), now() + deathDraw);
  EXPECT_EQ(d->getPosition(), open);
  EXPECT_EQ(d->getProliferationTime(), -1);
  EXPECT_EQ(d->getDivisionCount(), 1);
  EXPECT_EQ(t->getDivisionCount(), 1);
  EXPECT_EQ(t->getProliferationTime(), -1);
  EXPECT_EQ(d->getState(), Tcyt::TCYT_ACTIVE);
  EXPECT_TRUE(d->getCognate());
  EXPECT_EQ(grid().agentIndex(d), -1) << "off the grid until the merge";
  // The daughter is not on the grid yet, so her place is recorded here, as one slot taken in the
  // open compartment.
  EXPECT_EQ(sim->getProliferationSlots().at(open), 1);
  EXPECT_EQ(stats().getProliferated(int(AgentType::Tcyt)), 1);
  EXPECT_EQ(stats().getProliferatedCumulative(int(AgentType::Tcyt)), 1);
  EXPECT_EQ(stats().getReachedMaxDivisions(int(AgentType::Tcyt)), 0);
}

TEST_F(TcellDivisionTest, ReachingMaxDivisionsEndsScheduling)
{
  Tgam* t = tgam(centre);
  mac(Pos2D(3, 4), Mac::MAC_RESTING, true);
  // One short of the limit, so the division below is the last for both cells.
  t->setDivisionCount(params().Core_Tcell_maxDivisions - 1);
  t->setProliferationTime(now());
  t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_NONE);
  ASSERT_EQ(sim->getTgamListNew().size(), 1u);
  Tgam* d = sim->getTgamListNew()[0];
  EXPECT_EQ(t->getDivisionCount(), params().Core_Tcell_maxDivisions);
  EXPECT_EQ(stats().getReachedMaxDivisions(int(AgentType::Tgam)), 1);

  // The daughter's place was drawn; moving her to centre puts the exposed macrophage next to both
  // cells, so only the division limit can keep them unscheduled.
  d->setPosition(centre);
  for (Tgam* cell : {t, d})
  {
    cell->checkProliferation(sim->stepContext(), now() + 1, grid(), stats(), TGFB_NONE);
    EXPECT_EQ(cell->getProliferationTime(), -1);
  }
}

TEST_F(TcellDivisionTest, DownRegulatedDivisionMovesOneStepLater)
{
  Tgam* g = tgam(centre, Tgam::TGAM_DOWN_REGULATED);
  g->setDeactivationTime(now());
  g->setProliferationTime(now());
  Tcyt* c = tcyt(centre, Tcyt::TCYT_DOWN_REGULATED);
  c->setDeactivationTime(now());
  c->setProliferationTime(now() + 2);
  for (int i = 1; i <= 2; ++i)
  {
    g->computeNextState(sim->stepContext());
    c->computeNextState(sim->stepContext());
    sim->setTime(now() + 1);
    // Each step pushes the date back by one, keeping the remaining wait constant: the Tgam, due at
    // 100, goes to 101 and 102 and never divides, and the Tcyt stays two steps away.
    EXPECT_EQ(g->getProliferationTime(), 100 + i);
    EXPECT_EQ(c->getProliferationTime(), 102 + i);
  }
  EXPECT_TRUE(sim->getTgamListNew().empty());
}

// ---- Reproducibility ---------------------------------------------------------------

TEST_F(TcellTest, OneSeedRepeatsARunDrawForDraw)
{
  // Probabilities of one half make the outcomes depend on the draws, and the short proliferation
  // time lets divisions fall within the 30 steps.
  params().Core_Tcell_Tgam_probApoptosisFasFasL = 0.5;
  params().Core_Tcell_Tcyt_probKillMac = 0.5;
  params().Core_Tcell_Treg_probTregDeactivate = 0.5;
  params().Core_Tcell_proliferationTime = 2;
  auto run = [this]()
  {
    resetSim();
    // Seeding comes after the reset and before any cell is built, so draws made in building the
    // cells repeat too.
    g_Rand.setSeed(99);
    for (int x = 0; x < DIM; ++x)
      for (int y = 0; y < DIM; ++y)
      {
        // The levels vary from 2 to 6, for example 2 at (1, 1) and 4 at (2, 1), so that movement
        // has uneven chemokine to respond to.
        grid().setCCL5(Pos2D(x, y), 2.0 + (x * 7 + y * 3) % 5);
        grid().setCXCL9(Pos2D(x, y), 2.0 + (x + y) % 3);
      }
    mac(Pos2D(1, 1), Mac::MAC_INFECTED, true);
    mac(Pos2D(5, 5), Mac::MAC_CINFECTED, true);
    mac(Pos2D(3, 4), Mac::MAC_RESTING, true);
    std::vector<Tcell*> cells = {tgam(centre), tcyt(Pos2D(2, 5)), treg(Pos2D(5, 2)), tgam(Pos2D(0, 6))};
    std::ostringstream trace;
    for (int step = 0; step < 30; ++step)
    {
      sim->setTime(100 + step);
      // The phases run one after another over the whole list: every cell has moved before any
      // decides, and all have decided before any state is updated.
      for (Tcell* c : cells)
        c->move(grid(), now());
      for (Tcell* c : cells)
        c->computeNextState(sim->stepContext());
      for (Tcell* c : cells)
      {
        c->updateState();
        trace << c->getPosition() << c->getState() << c->getProliferationTime() << ';';
      }
    }
    // The generator's final state joins the trace, so two runs that look alike but used different
    // numbers of draws still differ. Daughters are only counted; they are never stepped here.
    const Rand::State r = g_Rand.getState();
    trace << r.intIndex << ',' << r.realIndex << ',' << r.intWords[0] << ',' << r.realValues[0] << ','
          << sim->getTgamListNew().size() + sim->getTcytListNew().size();
    return trace.str();
  };
  const std::string first = run();
  EXPECT_EQ(run(), first);
}
