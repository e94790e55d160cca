/*
 * Checks what a macrophage holds straight after construction or copying, and which inputs its
 * constructor refuses. The tests build MacProbe objects, whose members can be read directly, and
 * compare them with literal values or with a second cell prepared another way. Random draws are
 * checked by repeating the expected calls on a copy of g_Rand, while the warm-up test rewinds the
 * generator so that two cells get the same receptors. The last tests cover the solver and the
 * derivative layout that a cell hands out on request.
 */
#include "model/agent/mac.h"

#include "model/agent/zerefunc.h"
#include "model/core/odesolvers.h"
#include "model/core/rand.h"
#include "tests/model/agent/mactestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/modelswitchesfor.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using mactest::FakeGroup;
using mactest::MacProbe;

namespace
{
class MacConstructionTest : public mactest::MacTest
{
protected:
  // Keeps the values in visiting order and drops the names, so comparing two result vectors
  // compares all visited properties at once, but a failure shows a position and not a member name.
  struct Collect
  {
    std::vector<double> values;
    void visit(const char*, double v, const char*) { values.push_back(v); }
  };
  static std::vector<double> properties(const Agent& a)
  {
    Collect c;
    a.visitProperties(c);
    return c.values;
  }

  // The probe is a local of the lambda, so the constructor's own error reaches errorOf(), and a
  // cell that is accepted after all is destroyed at once.
  std::string constructionError(Mac::State s, double count, bool NFkB, bool agents)
  {
    return errorOf(
        [&] { MacProbe m(0, Pos2D(1, 1), s, count, NFkB, false, bacteriaSwitches(agents, false), 0, 0, 0, grid()); });
  }
};
}  // namespace

TEST_F(MacConstructionTest, RefusedStateAndCountPairs)
{
  struct Case
  {
    Mac::State state;
    double count;
    bool NFkB;
    bool agents;
    const char* message;
  };
  // The state decides which counts are accepted: resting and active need 0, infected needs more
  // than 0, and chronically infected needs NFkB. Bacteria held as agents need a whole number, so
  // 3.7 is refused there, while without agents the same count is accepted and cut to 3.
  const Case cases[] = {
      {Mac::MAC_RESTING, 0.5, false, false,
       "Mac constructor: creating a mac with state Resting that is neither infected nor chronically infected but has "
       "a non-zero intMtbCount of 0.5"},
      {Mac::MAC_ACTIVE, 2.0, false, false,
       "Mac constructor: creating a mac with state Active that is neither infected nor chronically infected but has "
       "a non-zero intMtbCount of 2"},
      {Mac::MAC_INFECTED, 0.0, false, false,
       "Mac constructor: creating a mac with state Infected but has an intMtbCount <= 0.0 of 0"},
      {Mac::MAC_CINFECTED, 3.0, false, false, "Mac constructor: creating a chronically infected mac but NFkB is false"},
      {Mac::MAC_INFECTED, 3.7, false, true,
       "Mac constructor: creating a mac with mtb as agents but the mtb count of 3.7 is not an integer."},
  };
  for (const Case& c : cases)
  {
    Rand expected = g_Rand;
    EXPECT_EQ(constructionError(c.state, c.count, c.NFkB, c.agents), c.message);
    // A range with equal ends still advances the generator, so a refused cell costs the same three
    // draws as an accepted one.
    expected.getReal(1000.0, 1000.0);
    expected.getReal(500.0, 500.0);
    expected.getReal(300.0, 300.0);
    EXPECT_TRUE(g_Rand == expected) << "the three receptor draws come before the check: " << c.message;
  }
}

TEST_F(MacConstructionTest, MembersOfANewMacrophage)
{
  Rand expected = g_Rand;
  MacProbe m(7, Pos2D(2, 3), Mac::MAC_INFECTED, 3.7, false, true, ModelSwitches{}, 7, 0, 7, grid());
  expected.getReal(1000.0, 1000.0);
  expected.getReal(500.0, 500.0);
  expected.getReal(300.0, 300.0);
  EXPECT_TRUE(g_Rand == expected) << "counts without randomised growth draw only the receptors";

  EXPECT_EQ(m.getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE), 3.0) << "the count is truncated";
  EXPECT_EQ(m.getIntMtb()->getLocation(), MTB_INTRACELLULAR);
  EXPECT_EQ(m.getBirthTime(), 7);
  // The death time is the birth time plus 1000: 7 + 1000 = 1007.
  EXPECT_EQ(m.getDeathTime(), 1007);
  EXPECT_EQ(m.state, Mac::MAC_INFECTED);
  EXPECT_EQ(m.nextState, Mac::MAC_INFECTED);
  EXPECT_TRUE(m.exposedToMtb);
  EXPECT_TRUE(m.stat1);
  EXPECT_FALSE(m.NFkB);
  EXPECT_EQ(m.nfkbCounter, 0);
  EXPECT_EQ(m.stat1Time, -1);
  EXPECT_EQ(m.stat1Genes, 1.0);
  EXPECT_EQ(m.m1m2ScalingFactorPro, 0.0);
  EXPECT_EQ(m.intMtbTime, 0);
  EXPECT_EQ(m.reducedTGFBSecretionEndTimestep, -1);
  // The product is about 0.97 and is compared with a tolerance, because multiplying in another
  // order can round differently.
  EXPECT_DOUBLE_EQ(m.getNutrients()._O2, 2e-4 * 4.85e-12 * 1e15);
  EXPECT_EQ(m.getNutrients()._glucose, 0.25);
  EXPECT_EQ(m.getNutrients()._tag, 0.5);
  EXPECT_EQ(m.surfTNFR1, 1000.0);
  EXPECT_EQ(m.kSynth, 0.0);
  EXPECT_TRUE(m.getAbxConcentrationList().empty()) << "no drug records, no drug entries";
  EXPECT_TRUE(m.getIntDelivery().empty());

  const std::unique_ptr<MacProbe> resting = mac(Pos2D(0, 0));
  EXPECT_FALSE(resting->exposedToMtb);
  EXPECT_EQ(resting->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE), 0.0);
}

TEST_F(MacConstructionTest, DefaultMacrophageWaitsForASavedState)
{
  // Without arguments the cell is dead, has no bacteria object and carries -1 where a normally
  // built cell starts at 0 or 1.0. Its getIntMtb() is null and must not be dereferenced until a
  // state has been loaded.
  MacProbe m;
  EXPECT_EQ(m.state, Mac::MAC_DEAD);
  EXPECT_EQ(m.getIntMtb(), nullptr);
  EXPECT_EQ(m.nfkbCounter, -1);
  EXPECT_EQ(m.stat1Genes, -1.0);
  EXPECT_EQ(m.m1m2ScalingFactorAnti, -1.0);
  EXPECT_EQ(m.intMtbTime, -1);
}

TEST_F(MacConstructionTest, WarmUpOnlyWithNFkBDynamics)
{
  Params& p = *ZereParam::getInstance();
  p.NFkB_meanNFkB = 0.06;
  p.NFkB_c6a = 1e-5;  // the pool dissociates, so the warm-up moves NFkBc
  for (int coefficient : {1, 10})
  {
    p.NFkB_NFkBTimeCoefficient = coefficient;
    // The generator is put back before the second cell is built, so both draw identical receptors
    // and any difference comes from the warm-up.
    const Rand::State before = g_Rand.getState();
    const MacProbe cold(0, Pos2D(1, 1), Mac::MAC_RESTING, 0.0, false, false, ModelSwitches{}, 0, 0, 0, grid());
    g_Rand.setState(before);
    ModelSwitches nfkb;
    nfkb.nfkbDynamics = true;
    const MacProbe warm(0, Pos2D(1, 1), Mac::MAC_RESTING, 0.0, false, false, nfkb, 0, 0, 0, grid());
    // Repeats the warm-up by hand from the cold cell. Both coefficients cover the same span, 7200
    // * 6 = 72000 * 0.6 = 43200, in coarser or finer steps. The comparison is exact, so the number
    // of steps and their length must both match the constructor's.
    MacProbe expected(cold);
    for (int i = 0; i < 7200 * coefficient; ++i)
      expected.solveNFkBODEsEquilibrium(6.0 / coefficient);
    EXPECT_EQ(properties(warm), properties(expected)) << "7200 x " << coefficient << " steps of 6 / " << coefficient;
    EXPECT_NE(properties(warm), properties(cold)) << "without the switch the values stay as constructed";
  }
}

TEST_F(MacConstructionTest, CloneSharesNothing)
{
  std::unique_ptr<MacProbe> m = mac(Pos2D(1, 1), Mac::MAC_INFECTED, 4.0);
  m->stat1Genes = 1.5;
  std::unique_ptr<Agent> copy(m->clone());
  MacProbe& c = static_cast<MacProbe&>(*copy);
  EXPECT_NE(c.getIntMtb(), m->getIntMtb());
  EXPECT_EQ(c.getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE), 4.0);
  EXPECT_EQ(c.getID(), m->getID());
  EXPECT_EQ(c.stat1Genes, 1.5);
  m.reset();
  EXPECT_EQ(c.getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE), 4.0) << "the copy outlives its source";
}

TEST_F(MacConstructionTest, DeepCopyReplacesTheTargetsOwnParts)
{
  std::unique_ptr<MacProbe> source = mac(Pos2D(1, 1), Mac::MAC_INFECTED, 4.0);
  std::unique_ptr<MacProbe> target = mac(Pos2D(2, 2), Mac::MAC_INFECTED, 1.0);
  // Copies from the object it is called on into its argument: the target's count of 1.0 becomes
  // 4.0.
  source->deepCopy(target.get());
  EXPECT_NE(target->getIntMtb(), source->getIntMtb());
  EXPECT_EQ(target->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE), 4.0);
  EXPECT_EQ(target->getPosition(), Pos2D(2, 2)) << "plain members stay the target's";
}

TEST_F(MacConstructionTest, PrintWritesOneLine)
{
  std::unique_ptr<MacProbe> m(
      new MacProbe(10, Pos2D(1, 1), Mac::MAC_INFECTED, 3.0, true, false, ModelSwitches{}, 0, 0, 0, grid()));
  testing::internal::CaptureStdout();
  m->print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mac - 10 - infected, NFkB, 30\n");

  std::ostringstream os;
  // 9 is not a known state and prints as nothing, yet the stream stays usable, so the text after
  // it still arrives.
  os << Mac::MAC_CINFECTED << "|" << static_cast<Mac::State>(9) << "|" << Mac::MAC_M1M2;
  EXPECT_EQ(os.str(), "Chronically Infected||M1M2");
}

TEST_F(MacConstructionTest, StepperPerMethodAndLength)
{
  MacProbe m;
  // The cell keeps one solver at a time, so this pointer is good only until a different method is
  // requested; rk4 is not used after the RK2 call.
  ODESolvers::Stepper* rk4 = m.getStepper(ODESolvers::RK4, 49);
  EXPECT_EQ(m.getStepper(ODESolvers::RK4, 49), rk4) << "the same method reuses the solver";
  EXPECT_EQ(rk4->order(), 4);
  EXPECT_EQ(m.getStepper(ODESolvers::RK2, 49)->order(), 2) << "another method replaces it";
  EXPECT_EQ(m.getStepper(ODESolvers::RK4, 49)->order(), 4) << "and back again";
  EXPECT_EQ(errorOf([&] { m.getStepper(static_cast<ODESolvers::ODEMethod>(9), 49); }), "Unknown ODE solver method: 9");

  // Sized by the length asked for, although this cell has no state vector:
  // a 49-entry step with a zero right-hand side must leave the state alone.
  ODESolvers::Stepper* s = m.getStepper(ODESolvers::RK4, 49);
  std::valarray<double> y(1.0, 49), err(0.0, 49);
  ODESolvers::DerivativeFunc zero;
  double h = 1.0;
  s->step(y, zero, 0.0, 1.0, h, err, nullptr);
  EXPECT_EQ(y[48], 1.0);
}

TEST_F(MacConstructionTest, DerivativeLayoutFollowsTheSwitches)
{
  MacProbe m;
  EXPECT_EQ(m.getDerivFunc({false, false, false, false, false})->dim(), 0u);
  ZereFunc* full = m.getDerivFunc({true, true, true, false, false});
  EXPECT_EQ(full->dim(), 39u) << "a later call with other switches gets its own layout";
  // In this layout 13 entries come before the NF-kB part. Offsets depend on the switches, so they
  // must be asked for and not hard-coded: with the third switch alone, the receptors start at 0.
  EXPECT_EQ(full->nfkbStart(), 13);
  EXPECT_EQ(m.getDerivFunc({false, false, true, false, false})->tnfrStart(), 0) << "NF-kB brings the receptors";
  // Layouts are kept for each set of switches, so requests for other sets in between do not
  // replace the earlier one.
  EXPECT_EQ(m.getDerivFunc({true, true, true, false, false}), full);
}
