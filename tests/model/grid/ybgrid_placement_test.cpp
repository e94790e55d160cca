/*
 * Checks who may enter a compartment and with what probability, under the standard rules and those
 * for drug delivery, and where an admitted agent is put. It also covers the neighbour counts, the
 * shuffling of sources and the slot queries. A test first calls build, which creates the grid,
 * then fill, which puts agents into slots without asking the rules, and then queries or adds. The
 * fixture's vector owns the agents made by fill, while the grid's slots hold bare pointers to
 * them. Entry by addAgent needs a rule that gives more than zero and a free slot, with no random
 * draw.
 */
#include "model/grid/ybgrid.h"

#include "model/core/edition.h"
#include "model/core/rand.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/grid/slotqueries.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using testagents::TestAgent;
using testagents::TestMac;

namespace
{
// Agents of the kinds a compartment can hold, by letter: m macrophage,
// d dendritic cell (a macrophage to the grid), f fibroblast (simulator only),
// t T cell, p delivery particle, b bacterium agent.
std::unique_ptr<Agent> makeAgent(char kind, const Pos2D& p)
{
  // In the legacy edition 'f' has no case of its own and would end in the default as a bacterium,
  // which is why the tables keep their fibroblast rows to the simulator.
  switch (kind)
  {
    case 'm':
    case 'd': return std::unique_ptr<Agent>(new TestMac(p));
#if !YB_LEGACY
    case 'f': return std::unique_ptr<Agent>(testagents::fibroblast(p));
#endif
    case 't': return std::unique_ptr<Agent>(testagents::tcell(p));
    case 'p': return std::unique_ptr<Agent>(testagents::particle(p));
    default: return std::unique_ptr<Agent>(testagents::bacterium(p));
  }
}

// A fibroblast where the edition has them; the legacy edition's stand-in for
// a cell that is no T cell is a macrophage.
constexpr char FIBROBLAST_OR_MAC = LEGACY_EDITION ? 'm' : 'f';

// SetUp sets parameters but builds no grid, so a test can still change a parameter before its call
// to build.
class PlacementTest : public ModelTest
{
protected:
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    p.Core_nrKillingsCaseation = 10;
    p.Core_Tcell_probMoveToMac = 0.3;
    p.Core_Tcell_probMoveToTcell = 0.6;
    p.DDTS_probMoveToMac = 0.5;
    p.DDTS_probMoveToTcell = 0.7;
    p.DDTS_particleSize = 1.0;  // capacity 10
  }

  // Starts over with no agents and a new grid. Indices into agents, and pointers or references to
  // the old grid or its agents, are void afterwards.
  void build(int maxAgents, bool ddts)
  {
    agents.clear();
    pair.reset(new YbSimulationGrid(Pos2D(4, 5), maxAgents, false, false, false));
    grid().setDDTSDynamics(ddts);
  }

  YbGrid& grid() { return pair->getCurrentGrid(); }

  // Fills p with the agents named by the letters, in slot order, without any rule.
  void fill(const Pos2D& p, const std::string& kinds)
  {
    // Numbering starts at slot 0 on each call, so a second fill of the same compartment overwrites
    // the first. The replaced agents stay alive in the vector.
    int k = 0;
    for (char c : kinds)
    {
      agents.push_back(makeAgent(c, p));
      grid().setAgent(p, k++, agents.back().get());
    }
  }

  std::unique_ptr<YbSimulationGrid> pair;
  // Kept in order of creation, which the tests use as an index: after a first fill with "tpd",
  // agents[2] is the dendritic cell. Growth of the vector moves the owning pointers, not the
  // agents, so the slots stay valid.
  std::vector<std::unique_ptr<Agent>> agents;
  const Pos2D p{2, 3};
};
}  // namespace

TEST_F(PlacementTest, SlotQueries)
{
  build(4, false);
  // A fibroblast counts as a cell and as M; the legacy edition has none.
  const int fibroblasts = LEGACY_EDITION ? 0 : 1;
  fill(p, "tpd" YB_ROW_IN(SIM, "f"));
  // The cast holds because the letter d makes a TestMac. State 5 lets the query by state tell a
  // match from a miss on state 0.
  static_cast<TestMac*>(agents[2].get())->state = 5;
  EXPECT_EQ(grid().hasTcell(p), 1);
  EXPECT_EQ(grid().hasAgentType(AgentType::Mac, p), 1) << "the dendritic cell is a macrophage";
#if !YB_LEGACY
  EXPECT_EQ(grid().hasAgentType(AgentType::DCellZere, p), 0);
#endif
  EXPECT_EQ(grid().hasAgentType(AgentType::Delivery, p), 1);
  EXPECT_EQ(grid().hasAgentType(AgentType::Mac, 5, p), 1);
  EXPECT_EQ(grid().hasAgentType(AgentType::Mac, 0, p), 0);
  EXPECT_TRUE(grid().hasAgentBig(p));
  EXPECT_EQ(grid().getMac(p), agents[2].get());
  // The T cell and the dendritic cell make 2, plus the fibroblast in the simulator.
  EXPECT_EQ(grid().getNumberofCells(p), 2 + fibroblasts) << "the particle takes a slot but is no cell";
  // Starting at -1 shows whether getCellCounts really writes all three results.
  int M = -1, T = -1, P = -1;
  grid().getCellCounts(p, M, T, P);
  EXPECT_EQ(M, 1 + fibroblasts);
  EXPECT_EQ(T, 1);
  EXPECT_EQ(P, 1);

  EXPECT_EQ(grid().getMac(Pos2D(0, 0)), nullptr);
  EXPECT_FALSE(grid().hasAgentBig(Pos2D(0, 0)));

  fill(Pos2D(1, 1), "b");
  // A bacterium agent fits none of the three counts, so the query throws instead of leaving it
  // out.
  EXPECT_EQ(errorOf([&] { grid().getCellCounts(Pos2D(1, 1), M, T, P); }), "Invalid Type of Agent - canMoveMac");
}

TEST_F(PlacementTest, StandardRules)
{
  struct Case
  {
    const char* holds;
    bool caseated;
    // Without drug delivery the rules give 1 or 0. Two cells close a compartment to a third, and a
    // macrophage or fibroblast does not join another of either kind, while a T cell may join one.
    // Particles make no difference: "pp" answers like an empty compartment.
    double mac, tcell, fibroblast;
  } const cases[] = {{"", false, 1, 1, 1},
                     {"t", false, 1, 1, 1},
                     {"m", false, 0, 1, 0},
                     {"d", false, 0, 1, 0},
                     {"tt", false, 0, 0, 0},
                     {"mt", false, 0, 0, 0},
                     {"p", false, 1, 1, 1},
                     {"pp", false, 1, 1, 1},
                     {"pt", false, 1, 1, 1},
                     {"pm", false, 0, 1, 0},
                     {"", true, 0, 0, 0},
                     {"t", true, 0, 0, 0},
                     YB_ROW_IN(SIM, {"f", false, 0, 1, 0}, {"ft", false, 0, 0, 0}, )};
  for (const Case& c : cases)
  {
    build(3, false);
    fill(p, c.holds);
    if (c.caseated)
      grid().setIndexedValue(YbGrid::N_KILLINGS, p, 10.0);
    const std::string what = std::string("holding '") + c.holds + "'" + (c.caseated ? ", caseated" : "");
    // The general form has to pick the standard rules when drug delivery is off, so it is compared
    // with the same number as the form that names them.
    EXPECT_EQ(grid().canMoveMac(p), c.mac) << what;
    EXPECT_EQ(grid().canMoveMacNoDDTSDynamics(p), c.mac) << what;
    EXPECT_EQ(grid().canMoveTCell(p), c.tcell) << what;
    EXPECT_EQ(grid().canMoveTCellNoDDTSDynamics(p), c.tcell) << what;
    EXPECT_EQ(grid().canMoveFibroblast(p), c.fibroblast) << what;
    EXPECT_EQ(grid().canMoveFibroblastNoDDTSDynamics(p), c.fibroblast) << what;
    // The canAdd forms turn the probability into a yes or no: whatever is above zero may enter.
    EXPECT_EQ(grid().canAddMac(p), c.mac > 0) << what;
    EXPECT_EQ(grid().canAddTCell(p), c.tcell > 0) << what;
    EXPECT_EQ(grid().canAddFibroblast(p), c.fibroblast > 0) << what;
  }
}

TEST_F(PlacementTest, DrugDeliveryRules)
{
  // A pair of kinds shares one probability in both directions: pTM applies to a macrophage joining
  // a T cell and to a T cell joining a macrophage.
  const double pTM = 0.3, pTT = 0.6, pDM = 0.5, pDT = 0.7;
  struct Case
  {
    const char* holds;
    bool caseated;
    // Particles already present scale a cell's chance by 1 / (1 + their number): two give 1/3,
    // nine give 0.1. Factors then multiply, so a T cell entering "mpp" has 1/3 x 0.7 x 0.3 = 0.07.
    // A particle joining particles alone is not scaled until the capacity is reached.
    double mac, tcell, particle;
  } const cases[] = {{"", false, 1.0, 1.0, 1.0},
                     {"pp", false, 1.0 / 3 * pDM, 1.0 / 3 * pDT, 1.0},
                     {"m", false, 0.0, pTM, pDM},
                     {"mpp", false, 0.0, 1.0 / 3 * pDT * pTM, 1.0 / 3 * pDM},
                     {"t", false, pTM, pTT, pDT},
                     {"tpp", false, 1.0 / 3 * pDM * pTM, 1.0 / 3 * pDT * pTT, 1.0 / 3 * pDT},
                     {"mt", false, 0.0, 0.0, 0.0},
                     {"tt", false, 0.0, 0.0, 0.0},
                     {"pppppppppp", false, 0.0, 0.0, 0.0},  // capacity reached
                     {"ppppppppp", false, 0.1 * pDM, 0.1 * pDT, 1.0},
                     {"", true, 0.0, 0.0, 0.0},
                     YB_ROW_IN(SIM, {"f", false, 0.0, pTM, pDM}, )};
  for (const Case& c : cases)
  {
    // Twelve slots leave room beyond the capacity of 10 particles, so the zeros for ten particles
    // come from the capacity and not from a lack of slots.
    build(12, true);
    fill(p, c.holds);
    if (c.caseated)
      grid().setIndexedValue(YbGrid::TRAPPED_CASEATION, p, 1.0);
    const std::string what = std::string("holding '") + c.holds + "'" + (c.caseated ? ", caseated" : "");
    EXPECT_DOUBLE_EQ(grid().canMoveMac(p), c.mac) << what;
    EXPECT_DOUBLE_EQ(grid().canMoveMacDDTSDynamics(p), c.mac) << what;
    EXPECT_DOUBLE_EQ(grid().canMoveTCell(p), c.tcell) << what;
    EXPECT_DOUBLE_EQ(grid().canMoveTCellDDTSDynamics(p), c.tcell) << what;
    EXPECT_DOUBLE_EQ(grid().canMoveDelivery(p), c.particle) << what;
    EXPECT_EQ(grid().canAddMac(p), c.mac > 0) << what;
    EXPECT_EQ(grid().canAddTCell(p), c.tcell > 0) << what;
    EXPECT_EQ(grid().canAddDelivery(p), c.particle > 0) << what;
  }
}

TEST_F(PlacementTest, ParticleRuleIsTheSameInBothModes)
{
  for (bool ddts : {false, true})
  {
    build(12, ddts);
    fill(p, "tpp");
    // 1/3 for the two particles already there times 0.7 for the T cell, whether drug delivery is
    // on or off.
    EXPECT_DOUBLE_EQ(grid().canMoveDelivery(p), 1.0 / 3 * 0.7) << ddts;
  }
}

TEST_F(PlacementTest, ParticleCapacityFromTheParticleSize)
{
  // 5 / (0.5 d) truncated, at least 1: d = 20 gives 0.5, raised to 1.
  struct Case
  {
    double size;
    int capacity;
  } const cases[] = {{20.0, 1}, {10.0, 1}, {1.0, 10}, {3.0, 3}, {0.8, 12}};
  for (const Case& c : cases)
  {
    ZereParam::getInstance()->DDTS_particleSize = c.size;
    // More slots than the largest capacity tested, 12, so that the particle limit alone decides.
    build(14, true);
    // For a capacity of 1 this is an empty string, and the compartment stays empty.
    fill(p, std::string(static_cast<std::size_t>(c.capacity) - 1, 'p'));
    EXPECT_GT(grid().canMoveDelivery(p), 0.0) << "size " << c.size << " below capacity";
    // Overwrites the first fill from slot 0, so the compartment ends with exactly the capacity and
    // not the sum of both fills.
    fill(p, std::string(static_cast<std::size_t>(c.capacity), 'p'));
    EXPECT_EQ(grid().canMoveDelivery(p), 0.0) << "size " << c.size;
    EXPECT_EQ(grid().canMoveMac(p), 0.0) << "size " << c.size;
    EXPECT_EQ(grid().canMoveTCell(p), 0.0) << "size " << c.size;
  }
}

TEST_F(PlacementTest, FibroblastsHaveNoDrugDeliveryRule)
{
  build(4, true);
  const std::string msg = "YbGrid::canMoveFibroblast, fibroblast movement with drug delivery not implemented.";
  // With drug delivery on, the general query throws instead of returning 0, and so do
  // canAddFibroblast and addAgent, which depend on it.
  EXPECT_EQ(errorOf([&] { grid().canMoveFibroblast(p); }), msg);
  EXPECT_EQ(errorOf([&] { grid().canAddFibroblast(p); }), msg);
#if !YB_LEGACY
  TestAgent f(AgentType::Fibroblast, p, true);
  EXPECT_EQ(errorOf([&] { grid().addAgent(&f); }), msg);
#endif
  EXPECT_EQ(errorOf([&] { grid().canMoveFibroblastDDTSDynamics(p); }),
            "YbGrid::canMoveFibroblastDDTSDynamics, fibroblast movement with drug delivery does not exist.");
  // The form that names drug delivery throws with its own message in both modes, so it is asked
  // again with the mode off.
  build(4, false);
  EXPECT_EQ(errorOf([&] { grid().canMoveFibroblastDDTSDynamics(p); }),
            "YbGrid::canMoveFibroblastDDTSDynamics, fibroblast movement with drug delivery does not exist.");
}

TEST_F(PlacementTest, AddAgentByKind)
{
  struct Case
  {
    const char* holds;
    char entrant;
    bool ddts;
    // With two slots, a refusal can come from the rule or from a lack of space. With drug delivery
    // on, a chance of 0.3 is enough to be placed for certain, since addAgent just asks whether it
    // is above zero.
    int placed;
  } const cases[] = {{"t", 'm', false, 1},  {"m", 'm', false, 0},
                     {"m", 't', false, 1},  {"mt", 't', false, 0},
                     {"tt", 'b', false, 0},  // rule passes, no slot free
                     {"t", 'b', false, 1},  {"t", 'p', false, 1},
                     {"", 'd', false, 1},   {"m", 't', true, 1},  // pTM > 0
                     {"mt", 'p', true, 0},  {"p", 'm', true, 1},
                     {"t", 'm', true, 1},   YB_ROW_IN(SIM, {"t", 'f', false, 1}, {"m", 'f', false, 0}, )};
  for (const Case& c : cases)
  {
    build(2, c.ddts);
    fill(p, c.holds);
    std::unique_ptr<Agent> a = makeAgent(c.entrant, p);
    // Taken before the attempt, so that a refused entry can be shown to leave both slots as they
    // were.
    const std::vector<Agent*> before{grid().getAgent(p, 0), grid().getAgent(p, 1)};
    const std::string what = std::string("'") + c.entrant + "' into '" + c.holds + "'";
    EXPECT_EQ(grid().addAgent(a.get()), c.placed) << what;
    if (c.placed)
      EXPECT_EQ(grid().getAgent(p, static_cast<int>(std::string(c.holds).size())), a.get()) << what;
    else
      EXPECT_EQ((std::vector<Agent*>{grid().getAgent(p, 0), grid().getAgent(p, 1)}), before) << what;
    EXPECT_EQ(a->getPosition(), p) << "placement never moves the agent";
  }
}

TEST_F(PlacementTest, NothingEntersCaseumAndSlotsAreExact)
{
  build(3, false);
  grid().setIndexedValue(YbGrid::N_KILLINGS, p, 10.0);
  // Bacteria and particles are tried too: caseum refuses even the kinds that the standard rules
  // let in beside cells.
  for (char kind : std::string("mt" YB_ROW_IN(SIM, "f") "pb"))
  {
    std::unique_ptr<Agent> a = makeAgent(kind, p);
    EXPECT_EQ(grid().addAgent(a.get(), p), 0) << kind;
    EXPECT_EQ(grid().addAgent(a.get(), p, 2), 0) << kind;
  }

  // The slot form stores exactly there, and only when that slot is free.
  const Pos2D q(0, 4);
  TestAgent t1(AgentType::Tgam, q), t2(AgentType::Tgam, q);
  // Slot 2 is requested while 0 and 1 are free, so a search for the first free slot would put the
  // agent in the wrong place.
  EXPECT_EQ(grid().addAgent(&t1, 2), 1);
  EXPECT_EQ(grid().getAgent(q, 2), &t1);
  EXPECT_EQ(grid().getAgent(q, 0), nullptr);
  // Refused for the slot and not by the rule: the same agent is accepted into slot 0 on the next
  // line, since two T cells may share a compartment.
  EXPECT_EQ(grid().addAgent(&t2, q, 2), 0) << "slot taken";
  EXPECT_EQ(grid().addAgent(&t2, q, 0), 1);
  EXPECT_EQ(grid().getAgent(q, 0), &t2);
}

TEST_F(PlacementTest, DrugDeliveryEntryWithFullSlots)
{
  // The rules would take a particle, but the compartment has only 2 slots.
  build(2, true);
  fill(p, "pp");
  TestAgent extra(AgentType::Delivery, p);
  // Two particles are below the capacity of 10, so the refusal that follows can come just from the
  // missing slot.
  EXPECT_GT(grid().canMoveDelivery(p), 0.0);
  EXPECT_EQ(grid().addAgent(&extra), 0);
}

TEST_F(PlacementTest, OccupiedNeighboursWrapAround)
{
  build(2, false);
  const Pos2D corner(0, 0);
  // The bacteria groups of a new grid hold no active bacteria, so nothing counts yet.
  EXPECT_EQ(grid().getOccupiedNeighborCount(corner), 0);

  fill(Pos2D(3, 4), "t");                                         // a cell across both edges
  grid().setIndexedValue(YbGrid::N_KILLINGS, Pos2D(0, 4), 10.0);  // caseum across one edge
  // The grid does not free its groups, so the old one is deleted before its pointer is
  // overwritten. The same goes for the group at (1, 1).
  delete grid().getExtMtb(Pos2D(3, 0));
  grid().setExtMtb(Pos2D(3, 0), new testagents::CountGroup(2.0, 0.0));  // active bacteria
  delete grid().getExtMtb(Pos2D(1, 1));
  grid().setExtMtb(Pos2D(1, 1), new testagents::CountGroup(0.0, 5.0));  // dead only: not counted
  fill(Pos2D(1, 0), "p");                                               // a particle is no cell
  fill(Pos2D(2, 2), "t");                                               // outside the block

  // The T cell at (3, 4), the caseum at (0, 4) and the active bacteria at (3, 0) count, all
  // reached by wrapping.
  EXPECT_EQ(grid().getOccupiedNeighborCount(corner), 3);
  // The density divides by 9, not 8, because the block includes the compartment itself.
  EXPECT_DOUBLE_EQ(grid().getCellDensity(corner), 3 / 9.0);

  fill(corner, "m");
  // The centre counts as well once it holds a cell, so a full block can reach 9.
  EXPECT_EQ(grid().getOccupiedNeighborCount(corner), 4);
  EXPECT_DOUBLE_EQ(grid().getCellDensity(corner), 4 / 9.0);
}

TEST_F(PlacementTest, ShuffleSourcesDrawsOncePerEntryAfterTheFirst)
{
  build(2, false);
  std::vector<Pos2D>& sources = grid().getSources();
  sources = {Pos2D(0, 0)};
  // A copy of the generator's whole state; if it still equals g_Rand after the call, nothing was
  // drawn.
  const Rand before = g_Rand;
  grid().shuffleSources();
  EXPECT_TRUE(g_Rand == before) << "one source: no draw";
  EXPECT_EQ(sources, std::vector<Pos2D>{Pos2D(0, 0)});

  const std::vector<Pos2D> original = {Pos2D(0, 0), Pos2D(0, 1), Pos2D(1, 2), Pos2D(2, 3), Pos2D(3, 4)};
  sources = original;
  // The same Fisher-Yates pass, by hand, on a copy of the generator.
  Rand expected = g_Rand;
  std::vector<Pos2D> shuffled = original;
  // Entry i swaps with one at or before it, so five sources take four draws. The number and order
  // of draws matter as much as the result, since a draw more or less would shift the random
  // numbers that follow.
  for (std::size_t i = 1; i < shuffled.size(); ++i)
    std::swap(shuffled[i], shuffled[static_cast<std::size_t>(expected.getInt(0, static_cast<int>(i)))]);
  grid().shuffleSources();
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(sources, shuffled);
  EXPECT_TRUE(std::is_permutation(sources.begin(), sources.end(), original.begin()));
}

TEST_F(PlacementTest, SlotQueriesFollowEveryChangeOfTheSlots)
{
  build(3, false);
  // The later steps pick agents by index: 0 to 2 are here, 3 and 4 at (0, 1), 5 is the bacterium,
  // 6 to 8 are the particles at (3, 4), 9 and 10 the macrophage and T cell at p.
  fill(Pos2D(0, 0), "tpd");
  fill(Pos2D(0, 1), std::string{FIBROBLAST_OR_MAC, 'p'});
  fill(Pos2D(1, 0), "b");
  fill(Pos2D(3, 4), "ppp");
  fill(p, "mt");
  // A big T cell: size is what the agent says, not what its type suggests.
  agents.emplace_back(new TestAgent(AgentType::Tgam, Pos2D(1, 1), true));
  // Slot 2 with 0 and 1 left empty, so the queries also have to cope with a gap before the first
  // agent.
  grid().setAgent(Pos2D(1, 1), 2, agents.back().get());
  static_cast<TestMac*>(agents[2].get())->state = 3;  // the dendritic cell
  slotqueries::expectAgreeEverywhere(grid(), "filled");
  // Copied before the changes below, so the later assignment has to replace what this grid already
  // keeps about its slots, not fill in a blank one.
  YbGrid assigned(grid());  // shares the groups, owns none

  // Another kind over an occupied slot, a slot cleared, removal and placement.
  grid().setAgent(Pos2D(0, 0), 0, agents[3].get());
  grid().setAgent(Pos2D(0, 1), 1, nullptr);
  EXPECT_TRUE(grid().removeAgent(agents[10].get()));  // the T cell beside the macrophage at p
  agents.push_back(makeAgent(FIBROBLAST_OR_MAC, Pos2D(2, 0)));
  EXPECT_EQ(grid().addAgent(agents.back().get()), 1);
  slotqueries::expectAgreeEverywhere(grid(), "changed");

  const YbGrid copy(grid());
  slotqueries::expectAgreeEverywhere(copy, "copy");
  assigned = grid();
  slotqueries::expectAgreeEverywhere(assigned, "assigned");
  // The copies keep their own slots: changing the original changes neither.
  grid().setAgent(p, 0, nullptr);
  // p held a macrophage and a T cell; the T cell was removed before the copies were made, so they
  // keep one cell although the original now has none.
  EXPECT_EQ(copy.getNumberofCells(p), 1);
  EXPECT_EQ(assigned.getMac(p), agents[9].get());

  // The particles go one by one (one over another kind, the rest cleared or
  // removed): the grid holds some until the last is gone.
  grid().setAgent(Pos2D(0, 0), 1, agents[0].get());
  slotqueries::expectAgreeEverywhere(grid(), "a particle replaced");
  // Particles 1 and 4 have already left their slots, one replaced and one cleared, so the three at
  // (3, 4) are left to remove. Checking after each removal catches a grid that forgets its
  // particles too early.
  for (const auto& a : agents)
    if (a->getAgentType() == AgentType::Delivery && grid().removeAgent(a.get()))
      slotqueries::expectAgreeEverywhere(grid(), "a particle removed");
  EXPECT_FALSE(grid().holdsDelivery());
  EXPECT_TRUE(assigned.holdsDelivery()) << "the copies keep theirs";
}
