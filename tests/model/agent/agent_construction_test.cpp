/*
 * Checks what constructing an Agent draws, stores and numbers, and what its property visitor
 * reports. The construction tests copy the global generator g_Rand, build an agent, then repeat
 * the expected draws on the copy; equal generators at the end prove the number and kind of draws.
 * This makes the order of draws in the constructor part of its contract. The property tests record
 * each visited name, text, address and value.
 */
#include "model/agentbase/agent.h"

#include "model/core/rand.h"
#include "model/params/zereparam.h"
#include "tests/model/agent/testagents.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using testagents::TestAgent;

namespace
{
class AgentConstructionTest : public ModelTest
{
protected:
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    // A mean of 0 turns the NFkB pool off, which saves its random draw. The test that needs the
    // pool sets a positive mean itself.
    p.NFkB_meanNFkB = 0.0;
    p.NFkB_KNN = 100000.0;
    p.Core_timestepMolecular = 6.0;
    p.Molecular_TNF_kT1 = 0.5;
    p.Molecular_TNF_kT2 = 0.25;
    p.Molecular_IL10_IkT = 2.0;
  }

  // Receptor numbers are passed as mean and range pairs: 1000 with 100 is drawn from 900 to 1100,
  // 500 with 50 from 450 to 550, and 300 with 30 from 270 to 330.
  static TestAgent make(int birth = 3, int death = 700)
  {
    return TestAgent(birth, death, Pos2D(4, 7), 1000.0, 100.0, 500.0, 50.0, 0.1, 0.02, 300.0, 30.0);
  }
};
}  // namespace

TEST_F(AgentConstructionTest, ThreeRealDrawsWithoutNFkBPool)
{
  // A copy of the generator taken before construction, so the same draws can be replayed from the
  // same state.
  Rand expected = g_Rand;
  const std::uint64_t firstId = Agent::_nextID;

  const TestAgent a = make();

  // The replay has to follow the constructor's order, TNFR1, TNFR2, IL10R, because each draw
  // advances the state for the next.
  const double r1 = expected.getReal(900.0, 1100.0);
  const double r2 = expected.getReal(450.0, 550.0);
  const double il10r = expected.getReal(270.0, 330.0);
  EXPECT_TRUE(g_Rand == expected) << "exactly three real draws, no integer draw";

  EXPECT_EQ(a.id, firstId);
  EXPECT_EQ(Agent::_nextID, firstId + 1);
  EXPECT_EQ(a.getBirthTime(), 3);
  EXPECT_EQ(a.getDeathTime(), 700);
  EXPECT_EQ(a.getPosition(), Pos2D(4, 7));
  EXPECT_EQ(a.getDeactivationTime(), -1);
  EXPECT_FALSE(a.getTrackMolecularDynamics());
  EXPECT_FALSE(a.getExitedZere());
  EXPECT_EQ(a.surfTNFR1, r1);
  EXPECT_EQ(a.surfTNFR2, r2);
  EXPECT_EQ(a.surfIL10R, il10r);
  // Each synthesis rate is the drawn receptor number times its rate parameter, so it varies from
  // agent to agent along with the draw.
  EXPECT_EQ(a.vTNFR1, r1 * 0.5);
  EXPECT_EQ(a.vTNFR2, r2 * 0.25);
  EXPECT_EQ(a.vIL10R, il10r * 2.0);
  EXPECT_EQ(a.kSynth, 0.1);
  EXPECT_EQ(a.kTACE, 0.02);
  // The mean as passed in, not the drawn number kept in surfIL10R.
  EXPECT_EQ(a.meanIL10R, 300.0);
  EXPECT_EQ(a.IKKn, 100000.0);
  EXPECT_EQ(a.NFkB_IkB, 0.0);
  EXPECT_EQ(a.getLastTimestep(), 6.0);
  EXPECT_EQ(a.getOdeState().size(), 0u);
}

TEST_F(AgentConstructionTest, FiveDrawsWithNFkBPool)
{
  ZereParam::getInstance()->NFkB_meanNFkB = 2.0;
  Rand expected = g_Rand;

  const TestAgent a = make();

  expected.getReal(900.0, 1100.0);
  expected.getReal(450.0, 550.0);
  expected.getReal(270.0, 330.0);
  // The pool is drawn last, with the spread proportional to the mean: 0.64872 * 2.0 = 1.29744.
  const double pool = expected.getLogNormal(2.0, 0.64872 * 2.0);
  EXPECT_TRUE(g_Rand == expected) << "three reals and the two engine steps of the log-normal draw";
  EXPECT_EQ(a.NFkB_IkB, pool);
  EXPECT_EQ(g_Rand.getLastReal(), pool);
}

// A range of 0 still uses up its draw. Skipping it would shift the random sequence for everything
// built afterwards.
TEST_F(AgentConstructionTest, ZeroRangeGivesTheMeanAfterTheDraw)
{
  Rand expected = g_Rand;
  const TestAgent a(0, 10, Pos2D(0, 0), 1000.0, 0.0, 500.0, 0.0, 0.0, 0.0, 300.0, 0.0);
  expected.getReal(1000.0, 1000.0);
  expected.getReal(500.0, 500.0);
  expected.getReal(300.0, 300.0);
  EXPECT_TRUE(g_Rand == expected);
  EXPECT_EQ(a.surfTNFR1, 1000.0);
  EXPECT_EQ(a.surfTNFR2, 500.0);
  EXPECT_EQ(a.surfIL10R, 300.0);
}

TEST_F(AgentConstructionTest, NegativeRangeIsRefused)
{
  EXPECT_EQ(errorOf([] { TestAgent(0, 10, Pos2D(0, 0), 1000.0, -1.0, 500.0, 0.0, 0.0, 0.0, 300.0, 0.0); }),
            "Agent::Agent: negative range -1 for the number of TNFR1");
  // The first range is valid and the second is 0, so the error must come from the third check and
  // name IL10R.
  EXPECT_EQ(errorOf([] { TestAgent(0, 10, Pos2D(0, 0), 1000.0, 1.0, 500.0, 0.0, 0.0, 0.0, 300.0, -0.5); }),
            "Agent::Agent: negative range -0.5 for the number of IL10R");
}

TEST_F(AgentConstructionTest, IdsAreUniqueAndClonesKeepThem)
{
  std::set<std::uint64_t> ids;
  for (int i = 0; i < 50; ++i)
    ids.insert(make().getID());
  EXPECT_EQ(ids.size(), 50u);

  // After the clone, the next id is still one above that of the original, so only full
  // construction advances the counter.
  const TestAgent a = make();
  std::unique_ptr<Agent> copy(a.clone());
  EXPECT_EQ(copy->getID(), a.getID());
  EXPECT_EQ(Agent::_nextID, a.getID() + 1) << "a clone takes no new id";
}

TEST_F(AgentConstructionTest, DefaultConstructionDrawsNothingAndTakesNoId)
{
  const Rand before = g_Rand;
  const std::uint64_t next = Agent::_nextID;
  const TestAgent a;
  EXPECT_TRUE(g_Rand == before);
  EXPECT_EQ(Agent::_nextID, next);
  EXPECT_EQ(a.getID(), 0u);
  EXPECT_EQ(a.getPosition(), Pos2D(-1, -1));
  // Differs from the full constructor, which starts the deactivation time at -1.
  EXPECT_EQ(a.getDeactivationTime(), 0);
  EXPECT_EQ(a.getLastTimestep(), -1.0);
  EXPECT_EQ(a.IKKn, 0.0);
}

namespace
{
struct Recorder
{
  void visit(const char* name, const double& value, const char* description)
  {
    names.push_back(name);
    descriptions.push_back(description);
    // Takes the address of the reference passed in, so it is the member's own address when the
    // visitor hands over the member itself. It is kept for comparison only.
    addresses.push_back(&value);
    values.push_back(value);
  }
  std::vector<std::string> names;
  std::vector<std::string> descriptions;
  std::vector<const double*> addresses;
  std::vector<double> values;
};
}  // namespace

TEST(AgentPropertyTableTest, SixtyTwoNamedPropertiesInOrder)
{
  // Position matters here: the description checks below index into the same order, so inserting a
  // property shifts them as well.
  const char* const expected[] = {"cumulativeBoundTGFB",
                                  "mTNF",
                                  "surfTNFR1",
                                  "surfTNFR2",
                                  "surfBoundTNFR1",
                                  "surfBoundTNFR2",
                                  "intBoundTNFR1",
                                  "intBoundTNFR2",
                                  "mTNFRNA",
                                  "vTNFR1",
                                  "vTNFR2",
                                  "kSynth",
                                  "kTACE",
                                  "kmRNA",
                                  "surfIL10R",
                                  "vIL10R",
                                  "surfBoundIL10R",
                                  "kISynth",
                                  "meanIL10R",
                                  "M1M2Ratio",
                                  "IKKKa",
                                  "IKKn",
                                  "IKKa",
                                  "IKKi",
                                  "IkBp",
                                  "NFkB_IkBp",
                                  "NFkBc",
                                  "NFkBn",
                                  "A20",
                                  "A20t",
                                  "IkB",
                                  "IkBn",
                                  "IkBt",
                                  "NFkB_IkB",
                                  "NFkB_IkBn",
                                  "GA20",
                                  "GIkB",
                                  "YB",
                                  "c1rrChemTNF",
                                  "c1rChem",
                                  "c1rTNF",
                                  "chemt",
                                  "chem",
                                  "TNFt",
                                  "TNF",
                                  "ACTt",
                                  "ACT",
                                  "normalizedACT",
                                  "IAPt",
                                  "IAP",
                                  "normalizedIAP",
                                  "etan",
                                  "etanmTNF",
                                  "etansTNF",
                                  "ifx",
                                  "ifx1mTNF",
                                  "ifx2mTNF",
                                  "ifx3mTNF",
                                  "ifx1sTNF",
                                  "ifx2sTNF",
                                  "ifx3sTNF",
                                  "DistanceFromCenter"};

  TestAgent a(AgentType::Mac, Pos2D(1, 1));
  Recorder r;
  a.visitProperties(r);

  // Stops the test on a wrong count, before the fixed indices up to 61 are used.
  ASSERT_EQ(r.names.size(), 62u);
  ASSERT_EQ(static_cast<int>(r.names.size()), Agent::PROPERTY_COUNT);
  for (std::size_t i = 0; i < 62; ++i)
    EXPECT_EQ(r.names[i], expected[i]) << "property " << i;

  // Texts as the panel shows them, odd spellings included.
  EXPECT_EQ(r.descriptions[0], "Cumulative amount of TGFB bound by this cell since it entered the grid");
  EXPECT_EQ(r.descriptions[3], "");
  EXPECT_EQ(r.descriptions[19], "surfBoundTNFR1 / max(surfBoundIL10R1, 1) - updated in ybsimulation");
  EXPECT_EQ(r.descriptions[25], "%NFkB|IkBp");
  EXPECT_EQ(r.descriptions[27], "nucluar NFkB");
  EXPECT_EQ(r.descriptions[32], "IkB trancript");
  EXPECT_EQ(r.descriptions[57], "membranous TNF complexed with 3 infliximab molecule");
  EXPECT_EQ(r.descriptions[61], "Distance from the grid center");

  // The 61 doubles are the members themselves, one contiguous run.
  EXPECT_EQ(r.addresses[0], &a.cumulativeBoundTGFB);
  // Index 60 is the last stored double. Index 61, the distance from the centre, is left out of the
  // address checks because it is worked out from the position.
  EXPECT_EQ(r.addresses[60], &a.ifx3sTNF);
  for (std::size_t i = 1; i < 61; ++i)
    EXPECT_EQ(r.addresses[i], r.addresses[0] + i) << "property " << i;
}

TEST_F(AgentConstructionTest, DistanceFromCenter)
{
  // The centre is static and so applies to each agent. From (10, 20) to (13, 24) the offsets are 3
  // and 4, giving 5; (7, 16) has the same offsets with negative signs and must give 5 too.
  Agent::_center = Pos2D(10, 20);
  struct Case
  {
    Pos2D pos;
    double distance;
  } const cases[] = {{Pos2D(13, 24), 5.0}, {Pos2D(7, 16), 5.0}, {Pos2D(10, 20), 0.0}, {Pos2D(11, 21), std::sqrt(2.0)}};
  for (const Case& c : cases)
  {
    TestAgent a(AgentType::Tgam, c.pos);
    Recorder r;
    a.visitProperties(r);
    EXPECT_EQ(r.values[61], c.distance) << c.pos;
  }
}
