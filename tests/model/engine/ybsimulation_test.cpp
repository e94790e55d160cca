/*
 * Checks how a model is built, how its enums and step times are turned into text and clock values,
 * and above all how it is cloned. The clone tests fill a small model with agents, bacteria groups
 * or a recruitment strategy, copy it into a new model or an existing one, and compare pointers to
 * see what was duplicated, shared between the copy's two grids, or reused. Two local fakes stand
 * in for an agent that cannot be copied and for a strategy that only reports its method.
 */
#include "model/engine/ybsimulation.h"

#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/agenttype.h"
#include "model/core/edition.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/vascular/vascular.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/engine/simulationtestsupport.h"
#include "tests/support/errorof.h"

#if !YB_LEGACY
#include "model/agent/fibroblast.h"
#include "model/agent/lymphaticszere.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

using testagents::TestAgent;
using testagents::TestMac;

namespace
{
// A macrophage whose copy fails, as an allocation failure would.
class FailingMac : public TestMac
{
public:
  using TestMac::TestMac;
  // Throwing from here interrupts YbSimulation::clone while it copies the agents, which is what
  // the failure test needs.
  Agent* clone() const override { throw std::runtime_error("no copy"); }
};

// A strategy that answers a given method and counts its copies.
class FakeRecruitment : public RecruitmentBase
{
public:
  explicit FakeRecruitment(RecruitmentMethod method) : _method(method) {}
  RecruitmentMethod getMethod() const override { return _method; }
  void recruit(const StepContext&, int, bool, bool) override {}
  // The implicit copy constructor carries _method over, so a test can recognise the copy by its
  // method and tell it from the source by its address.
  RecruitmentBase* clone() const override { return new FakeRecruitment(*this); }

private:
  RecruitmentMethod _method;
};

}  // namespace

TEST_F(SimulationTest, FreshModel)
{
  std::unique_ptr<YbSimulation> sim = model(Pos2D(100, 101));
  // The centre is static in Agent and set when a model is built; integer halving gives 50 for both
  // 100 and 101.
  EXPECT_EQ(Agent::_center, Pos2D(50, 50));
  EXPECT_EQ(sim->getTime(), 0);
  // 100 diffusion steps of 6 s fill the 600 s of one agent step.
  EXPECT_EQ(sim->getNumDiffusionPerAgent(), 100);
  EXPECT_EQ(sim->getNumMolecularPerDiffusion(), 1);
  ASSERT_NE(sim->getDiffusion(), nullptr);
  EXPECT_EQ(sim->getDiffusion()->getMethod(), DIFF_ADE_SWAP);
  EXPECT_EQ(sim->getOdeSolver(), 9);
  EXPECT_EQ(sim->getAreaThresholdTNF(), 0.5);
  EXPECT_EQ(sim->getAreaThresholdCellDensity(), 0.5);
  EXPECT_EQ(sim->getRecruitment(), nullptr);
  EXPECT_EQ(sim->getTTest(0), nullptr);
  EXPECT_EQ(sim->getTTest(1), nullptr);
  ASSERT_NE(sim->getVascular(), nullptr);
#if !YB_LEGACY
  ASSERT_NE(sim->getLymphatics(), nullptr);
  EXPECT_TRUE(sim->getLymphatics()->empty());
  EXPECT_EQ(sim->getTgfbrDynamics(), TGFB_NONE);
  EXPECT_EQ(sim->getTgfbDepletionTimeStep(), -1);
#endif
  EXPECT_EQ(sim->getTnfDepletionTimeStep(), -1);
  EXPECT_EQ(sim->getIl10DepletionTimeStep(), -1);
  EXPECT_FALSE(sim->getDDTSDynamics());
  EXPECT_FALSE(sim->getTcellRecruitmentBegun());
}

// The step parameters are set before the model is built, because construction derives the counts
// from them. 600 s / 4 s gives 150 exactly, while 4 s / 3 s = 1.33 is cut to 1.
TEST_F(SimulationTest, SubStepCountsTruncate)
{
  ZereParam::getInstance()->Core_timestepDiffusion = 4.0;
  ZereParam::getInstance()->Core_timestepMolecular = 3.0;
  std::unique_ptr<YbSimulation> sim = model();
  EXPECT_EQ(sim->getNumDiffusionPerAgent(), 150);
  EXPECT_EQ(sim->getNumMolecularPerDiffusion(), 1);
}

// Building the model is what throws. One parameter at a time is bad, so the message must name the
// right one and print its value.
TEST_F(SimulationTest, TimeStepsMustBePositive)
{
  struct Case
  {
    double diffusion, molecular;
    const char* message;
  };
  const Case cases[] = {
      {0.0, 6.0, "YbSimulation, Core.timestepDiffusion must be greater than 0, not 0"},
      {-6.0, 6.0, "YbSimulation, Core.timestepDiffusion must be greater than 0, not -6"},
      {6.0, 0.0, "YbSimulation, Core.timestepMolecular must be greater than 0, not 0"},
      {6.0, -1.5, "YbSimulation, Core.timestepMolecular must be greater than 0, not -1.5"},
  };
  for (const Case& c : cases)
  {
    ZereParam::getInstance()->Core_timestepDiffusion = c.diffusion;
    ZereParam::getInstance()->Core_timestepMolecular = c.molecular;
    EXPECT_EQ(errorOf([] { model(); }), c.message);
  }
}

TEST_F(SimulationTest, ConvertSimTime)
{
  struct Case
  {
    int step, days, hours, minutes;
  };
  // A step is 10 minutes, so 144 make a day. 143 is the last step of day 0: 138 steps are 23 hours
  // and the other 5 are 50 minutes. 151 is one day plus 7 steps, or 1 hour 10 minutes.
  const Case cases[] = {{0, 0, 0, 0}, {143, 0, 23, 50}, {144, 1, 0, 0}, {151, 1, 1, 10}};
  for (const Case& c : cases)
  {
    // No expected value is negative, so an output that convertSimTime leaves unset shows up as -1.
    int d = -1, h = -1, m = -1;
    YbSimulation::convertSimTime(c.step, d, h, m);
    EXPECT_EQ(d, c.days) << c.step;
    EXPECT_EQ(h, c.hours) << c.step;
    EXPECT_EQ(m, c.minutes) << c.step;
  }
}

TEST_F(SimulationTest, Printers)
{
  // The position in this table is the enum value, so the rows must follow the order of AgentType.
  // The last, empty entry is for AGENT_TYPE_COUNT itself, which the loop reaches through <=.
  const char* const types[] = {"Mac",      YB_ROW_IN(SIM, "DCellZere", ) "Tgam", "Tcyt", "Treg", "Mtb",
                               "Delivery", YB_ROW_IN(SIM, "Fibroblast", ) ""};
  for (int i = 0; i <= AGENT_TYPE_COUNT; ++i)
  {
    std::ostringstream s;
    s << AgentType(i);
    EXPECT_EQ(s.str(), types[i]);
  }
  const char* const methods[] = {"RECR_PROB", "RECR_LN_ODE", "RECR_LN_ABM", "Invalid recruitment method"};
  for (int i = 0; i <= 3; ++i)
  {
    std::ostringstream s;
    // The fourth round prints 7, which is no recruitment method, to reach the fallback text.
    s << RecruitmentMethod(i == 3 ? 7 : i);
    EXPECT_EQ(s.str(), methods[i]);
  }
#if !YB_LEGACY
  EXPECT_EQ(tgfbrDynamicsToStr(0), "TGFB_NONE(0)");
  EXPECT_EQ(tgfbrDynamicsToStr(1), "TGFB_COARSE(1)");
  EXPECT_EQ(tgfbrDynamicsToStr(2), "TGFB_ODE(2)");
  // The details go to stderr while the exception only says "Fatal error", so the two are checked
  // separately.
  testing::internal::CaptureStderr();
  EXPECT_EQ(errorOf([] { tgfbrDynamicsToStr(3); }), "Fatal error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n*** ERROR: Invalid TGFBR Dynamics setting: 3\n\n");
#endif
}

// A copy of the model is deep and keeps every cell in its slots, the
// simulator's fibroblasts and lymphatics included.
TEST_F(SimulationTest, CloneIsDeepAndSlotted)
{
  std::unique_ptr<YbSimulation> sim = model();
  // Slot 1 is used with slot 0 left empty, so a clone that filled slots from the front would be
  // caught.
  TestMac* first = addMac(*sim, Pos2D(1, 2), 1);
  // This one is in the list but in no slot of the grid; the copy has to keep it that way.
  TestMac* unslotted = new TestMac(Pos2D(3, 3));
  sim->getMacList().push_back(unslotted);
#if !YB_LEGACY
  Fibroblast* fib = addFibroblast(*sim, Pos2D(4, 0));
#endif
  Tgam* tgam = new Tgam(0, Pos2D(2, 4), Tgam::TGAM_ACTIVE, true, true);
  Treg* treg = new Treg(0, Pos2D(2, 4), Treg::TREG_ACTIVE);
  Tcyt* tcyt = new Tcyt(0, Pos2D(0, 1), Tcyt::TCYT_ACTIVE, true, true);
  sim->getTgamList().push_back(tgam);
  sim->getTregList().push_back(treg);
  sim->getTcytList().push_back(tcyt);
  // Two agents share a compartment in chosen slots, so swapping them in the copy would show.
  sim->getCurrentGrid().setAgent(Pos2D(2, 4), 1, tgam);
  sim->getCurrentGrid().setAgent(Pos2D(2, 4), 0, treg);
  sim->getCurrentGrid().setAgent(Pos2D(0, 1), 1, tcyt);
  sim->setTime(77);
  sim->setTnfrDynamics(true);

  std::unique_ptr<YbSimulation> copy(sim->clone(nullptr));
  ASSERT_EQ(copy->getMacList().size(), 2u);
#if !YB_LEGACY
  ASSERT_EQ(copy->getFibroblastList().size(), 1u);
#endif
  ASSERT_EQ(copy->getTgamList().size(), 1u);
  ASSERT_EQ(copy->getTregList().size(), 1u);
  ASSERT_EQ(copy->getTcytList().size(), 1u);
  const Agent* ctgam = copy->getTgamList()[0];
  const Agent* ctreg = copy->getTregList()[0];
  const Agent* ctcyt = copy->getTcytList()[0];
  EXPECT_NE(ctgam, tgam);
  EXPECT_NE(ctreg, treg);
  EXPECT_NE(ctcyt, tcyt);
  Mac* c0 = copy->getMacList()[0];
  Mac* c1 = copy->getMacList()[1];
  EXPECT_NE(c0, first);
  EXPECT_NE(c1, unslotted);
#if !YB_LEGACY
  Fibroblast* cf = copy->getFibroblastList()[0];
  EXPECT_NE(cf, fib);
#endif
  EXPECT_EQ(c1->getPosition(), Pos2D(3, 3));
  EXPECT_EQ(copy->getTime(), 77);
  EXPECT_TRUE(copy->getTnfrDynamics());

  // Both grids of the copy hold the clones, in the source's slots; the
  // unslotted macrophage has none.
  for (const YbGrid* grid : {&copy->getCurrentGrid(), &copy->getNextGrid()})
  {
    EXPECT_EQ(grid->getAgent(Pos2D(1, 2), 1), c0);
    EXPECT_EQ(grid->getAgent(Pos2D(1, 2), 0), nullptr);
#if !YB_LEGACY
    EXPECT_EQ(grid->getAgent(Pos2D(4, 0), 0), cf);
#endif
    EXPECT_EQ(grid->getAgent(Pos2D(2, 4), 1), ctgam);
    EXPECT_EQ(grid->getAgent(Pos2D(2, 4), 0), ctreg);
    EXPECT_EQ(grid->getAgent(Pos2D(0, 1), 1), ctcyt);
    // Comparing the whole set also catches stray entries, such as the unslotted macrophage or a
    // pointer to one of the source's agents.
    EXPECT_EQ(slotted(*grid), (std::set<const Agent*>{c0, YB_ROW_IN(SIM, cf, ) ctgam, ctreg, ctcyt}));
  }

  // Owned objects are the copy's own.
  EXPECT_NE(copy->getDiffusion(), sim->getDiffusion());
  EXPECT_NE(copy->getVascular(), sim->getVascular());
#if !YB_LEGACY
  EXPECT_NE(copy->getLymphatics(), sim->getLymphatics());
#endif
  EXPECT_NE(copy->getCurrentGrid().getExtMtb(Pos2D(0, 0)), sim->getCurrentGrid().getExtMtb(Pos2D(0, 0)));

  // The copy outlives the model.
  sim.reset();
  // With the source destroyed, this reads an agent through the copy's grid, which works only if
  // the copy owns it.
  EXPECT_EQ(copy->getCurrentGrid().getAgent(Pos2D(1, 2), 1)->getPosition(), Pos2D(1, 2));
}

TEST_F(SimulationTest, CloneIntoExistingReusesIt)
{
  std::unique_ptr<YbSimulation> sim = model();
  addMac(*sim, Pos2D(1, 2), 0);
  std::unique_ptr<YbSimulation> target(sim->clone(nullptr));
  // The address is kept to show later that the second clone updates this group in place and does
  // not replace it.
  MtbGroup* targetGroup = target->getCurrentGrid().getExtMtb(Pos2D(2, 2));

  // The model moves on; the second clone replaces the first one's agents.
  addMac(*sim, Pos2D(5, 4), 1);
  sim->setTime(3);
  // Cloning into a target returns that same target, so the caller gets no second object to delete.
  EXPECT_EQ(sim->clone(target.get()), target.get());
  ASSERT_EQ(target->getMacList().size(), 2u);
  EXPECT_EQ(target->getTime(), 3);
  EXPECT_EQ(slotted(target->getCurrentGrid()),
            (std::set<const Agent*>{target->getMacList()[0], target->getMacList()[1]}));
  // Equal sets mean that both grids hold the very same agents, not one copy for each grid.
  EXPECT_EQ(slotted(target->getNextGrid()), slotted(target->getCurrentGrid()));
  for (Mac* mac : target->getMacList())
    EXPECT_EQ(std::count(sim->getMacList().begin(), sim->getMacList().end(), mac), 0);
  // A group of the same representation is updated where it is.
  EXPECT_EQ(target->getCurrentGrid().getExtMtb(Pos2D(2, 2)), targetGroup);
  EXPECT_EQ(target->getNextGrid().getExtMtb(Pos2D(2, 2)), targetGroup);
}

TEST_F(SimulationTest, CloneTakesTheGroupsContent)
{
  std::unique_ptr<YbSimulation> sim = model();
  std::unique_ptr<YbSimulation> target(sim->clone(nullptr));
  const Pos2D p(3, 1);
  MtbGroup* replaced = sim->getCurrentGrid().getExtMtb(p);
  // Counts of 12 and 3 differ from each other, so states mixed up in the copy would be noticed.
  MtbGroup* group = new testagents::CountGroup(12.0, 3.0);
  sim->getCurrentGrid().setExtMtb(p, group);
  sim->getNextGrid().setExtMtb(p, group);
  // The old group is deleted only after both grids point at the new one; in the other order a grid
  // would hold a dangling pointer.
  delete replaced;

  sim->clone(target.get());
  const MtbGroup* copied = target->getCurrentGrid().getExtMtb(p);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, group);
  // The group is copied once and both grids of the target share it, as they do in the source.
  EXPECT_EQ(target->getNextGrid().getExtMtb(p), copied);
  EXPECT_EQ(copied->getCount(MtbStateDef::State(0)), 12.0);
  EXPECT_EQ(copied->getCount(MtbStateDef::State(1)), 3.0);
}

TEST_F(SimulationTest, CloneLeavesOutTheLymphAgentStrategy)
{
  struct Case
  {
    RecruitmentMethod method;
    bool copied;
  };
  for (const Case& c : {Case{RECR_PROB, true}, Case{RECR_LN_ODE, true}, Case{RECR_LN_ABM, false}})
  {
    std::unique_ptr<YbSimulation> sim = model();
    sim->setRecruitment(new FakeRecruitment(c.method));
    std::unique_ptr<YbSimulation> fresh(sim->clone(nullptr));
    std::unique_ptr<YbSimulation> reused = model();
    // The reused target starts with a strategy of its own. For RECR_LN_ABM the clone must
    // therefore clear it, and for RECR_LN_ODE replace it, since keeping the old one would report
    // RECR_PROB.
    reused->setRecruitment(new FakeRecruitment(RECR_PROB));
    sim->clone(reused.get());
    for (const YbSimulation* copy : {fresh.get(), reused.get()})
    {
      if (!c.copied)
      {
        EXPECT_EQ(copy->getRecruitment(), nullptr) << c.method;
        continue;
      }
      ASSERT_NE(copy->getRecruitment(), nullptr) << c.method;
      EXPECT_NE(copy->getRecruitment(), sim->getRecruitment());
      EXPECT_EQ(copy->getRecruitment()->getMethod(), c.method);
    }
  }
}

TEST_F(SimulationTest, FailedAgentCopyLeavesTargetUsable)
{
  std::unique_ptr<YbSimulation> sim = model();
  addMac(*sim, Pos2D(0, 0), 0);
  std::unique_ptr<YbSimulation> target(sim->clone(nullptr));
  Mac* kept = target->getMacList()[0];

  // The failing macrophage is listed after one that copies normally, so the clone has something to
  // copy before it fails. The target must still come out as it was, with the same agent in its
  // list and in its slot.
  FailingMac* failing = new FailingMac(Pos2D(2, 2));
  sim->getMacList().push_back(failing);
  EXPECT_EQ(errorOf([&] { sim->clone(target.get()); }), "no copy");
  ASSERT_EQ(target->getMacList().size(), 1u);
  EXPECT_EQ(target->getMacList()[0], kept);
  EXPECT_EQ(target->getCurrentGrid().getAgent(Pos2D(0, 0), 0), kept);
  // The same failure with no target given: the exception must reach the caller here too.
  EXPECT_EQ(errorOf([&] { sim->clone(nullptr); }), "no copy");

  // The model can still be copied once the failing agent is gone.
  sim->getMacList().pop_back();
  // It is deleted only once it is off the list, because the next clone walks the list and would
  // otherwise call a destroyed object.
  delete failing;
  EXPECT_EQ(sim->clone(target.get()), target.get());
}
