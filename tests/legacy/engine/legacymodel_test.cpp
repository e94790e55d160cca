#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace paramfiletest;

namespace
{
// The legacy model read from the shipped parameter file on a small grid,
// stepped as the simulation thread steps it.
class LegacyModel : public ModelTest
{
protected:
  static constexpr int SIDE = 24;

  LegacyModel()
  {
    LoadResult loaded = loadSet(shippedTree(), Pos2D(SIDE, SIDE));
    EXPECT_TRUE(loaded.accepted) << loaded.messages;
    params() = *loaded.params;
  }

  std::unique_ptr<YbSimulation> freshModel(RecruitmentMethod recruitment, const ModelSwitches& switches = {},
                                           const std::string& antibiotics = "")
  {
    g_Rand.setSeed(11);
    Agent::_nextID = 0;
    auto sim = std::make_unique<YbSimulation>(Pos2D(SIDE, SIDE), 2, switches, MtbStat(10, switches.useFba, switches.mtbAsAgents, 10, 10));
    sim->setRecruitmentMethod(recruitment, nullptr, 28800, false);
    sim->init(shippedTree(), true, antibiotics);
    return sim;
  }

  // What a step leaves: the bacteria, the cells by kind and state, and
  // every molecule layer's sum.
  static std::string snapshot(const YbSimulation& sim)
  {
    std::ostringstream s;
    s.precision(17);
    const Stats& st = sim.getStats();
    s << sim.getTime() << " mtb " << st.getTotExtMtb() << " " << st.getTotIntMtb();
    const auto states = [&s](const char* kind, const auto& list)
    {
      s << " " << kind;
      for (const auto* a : list)
        s << " " << a->getID() << ":" << a->getState() << "@" << a->getPosition();
    };
    states("mac", sim.getMacList());
    states("tgam", sim.getTgamList());
    states("tcyt", sim.getTcytList());
    states("treg", sim.getTregList());
    const YbGrid& g = sim.getCurrentGrid();
    for (int layer = YbGrid::TNF; layer < YbGrid::TNF + YbGrid::MOLECULE_COUNT; ++layer)
    {
      double sum = 0;
      for (int x = 0; x < SIDE; ++x)
        for (int y = 0; y < SIDE; ++y)
          sum += g.molecule(static_cast<YbGrid::GRID_IDX>(layer))[g.paddedIndex(Pos2D(x, y))];
      s << " L" << layer << "=" << sum;
    }
    return s.str();
  }

  struct Trace
  {
    std::vector<std::string> steps;
    Rand::State rand;
  };

  Trace run(RecruitmentMethod recruitment, int steps)
  {
    auto sim = freshModel(recruitment);
    Trace trace;
    for (int i = 0; i < steps; ++i)
    {
      sim->solve(false);
      trace.steps.push_back(snapshot(*sim));
    }
    trace.rand = g_Rand.getState();
    return trace;
  }
};
}  // namespace

// The same seed gives the same run, step by step, with either recruitment
// (the lymph-node model reads the exposed macrophages of the step before).
TEST_F(LegacyModel, OneSeedGivesTheSameRunTwice)
{
  for (RecruitmentMethod method : {RECR_PROB, RECR_LN_ODE})
  {
    SCOPED_TRACE(static_cast<int>(method));
    const Trace a = run(method, 120);
    const Trace b = run(method, 120);
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (std::size_t i = 0; i < a.steps.size(); ++i)
      ASSERT_EQ(a.steps[i], b.steps[i]) << "step " << i + 1;
    EXPECT_TRUE(a.rand == b.rand);
  }
}

TEST_F(LegacyModel, StepsAdvanceTheModel)
{
  auto sim = freshModel(RECR_PROB);
  const std::string start = snapshot(*sim);
  for (int i = 0; i < 60; ++i)
    sim->solve(false);
  EXPECT_EQ(sim->getTime(), 60);
  EXPECT_NE(snapshot(*sim), start);
  EXPECT_GT(sim->getStats().getTotExtMtb() + sim->getStats().getTotIntMtb(), 0.0);
  EXPECT_FALSE(sim->getMacList().empty());
  EXPECT_TRUE(sim->getTgamListNew().empty());
  EXPECT_TRUE(sim->getProliferationMap().empty());
}

// The cell densities that slow the diffusion are refreshed from the step
// the drugs are dosed on, into both grids, so that every sub-step of the
// step reads them; before that they stay 0, where the slowed kernels give
// the plain ones' values (the kernel tests show both).
TEST_F(LegacyModel, DensitiesAreRefreshedIntoBothGridsFromTheDosingStep)
{
  const int dosing = 4;
  params().Drugs_dosageStartTime = dosing;
  params()._lowerDiffGran = true;
  ModelSwitches switches;
  switches.odeSolver = ODESolvers::RK4;
  auto sim = freshModel(RECR_PROB, switches, "INH");
  for (int step = 1; step <= dosing + 2; ++step)
  {
    SCOPED_TRACE(step);
    sim->solve(false);
    const std::vector<double>& now = sim->getCurrentGrid().getNCellsLayer();
    EXPECT_EQ(now, sim->getNextGrid().getNCellsLayer());
    const bool refreshed = std::any_of(now.begin(), now.end(), [](double d) { return d > 0; });
    EXPECT_EQ(refreshed, step >= dosing);
  }
}

// The legacy edition's kinds and T-cell states, by number and name.
TEST(LegacyEnumerations, AgentTypesAndTcellStatesHaveTheirLegacyNumbersAndNames)
{
  const struct
  {
    AgentType type;
    int number;
    const char* name;
  } types[] = {{AgentType::Mac, 0, "Mac"},   {AgentType::Tgam, 1, "Tgam"}, {AgentType::Tcyt, 2, "Tcyt"},
               {AgentType::Treg, 3, "Treg"}, {AgentType::Mtb, 4, "Mtb"},   {AgentType::Delivery, 5, "Delivery"}};
  for (const auto& t : types)
  {
    EXPECT_EQ(static_cast<int>(t.type), t.number);
    std::ostringstream s;
    s << static_cast<AgentType>(t.number);
    EXPECT_EQ(s.str(), t.name);
  }
  EXPECT_EQ(AGENT_TYPE_COUNT, 6);
  std::ostringstream outside;
  outside << static_cast<AgentType>(AGENT_TYPE_COUNT);
  EXPECT_EQ(outside.str(), "");

  const auto names = [](auto state, int count)
  {
    std::string all;
    for (int s = 0; s < count; ++s)
    {
      std::ostringstream o;
      o << static_cast<decltype(state)>(s);
      all += o.str() + "|";
    }
    return all;
  };
  EXPECT_EQ(Tgam::STATE_COUNT, 5);
  EXPECT_EQ(Tgam::TGAM_DEAD, 4);
  EXPECT_EQ(names(Tgam::TGAM_ACTIVE, Tgam::STATE_COUNT),
            "Active|Down Regulated|Active Double|Induced Regulatory|Dead|");
  EXPECT_EQ(Tcyt::STATE_COUNT, 3);
  EXPECT_EQ(Tcyt::TCYT_DEAD, 2);
  EXPECT_EQ(names(Tcyt::TCYT_ACTIVE, Tcyt::STATE_COUNT), "Active|Down Regulated|Dead|");
  EXPECT_EQ(names(Treg::TREG_ACTIVE, Treg::STATE_COUNT), "Active|Dead|");
}

namespace
{
class LegacyDiffusionMethod : public ModelTest
{
protected:
  LegacyDiffusionMethod()
  {
    params().Core_timestepDiffusion = 6.0;
    params().Core_timestepMolecular = 6.0;
  }

  // What installing method writes to standard error, with the model built at
  // diffusion step dt and the ADE solver installed.
  static std::string warningOf(DiffusionMethod method, double dt)
  {
    YbSimulation sim(Pos2D(4, 4), 2, ModelSwitches{}, MtbStat(10, false, false, 10, 10));
    params().Core_timestepDiffusion = dt;
    testing::internal::CaptureStderr();
    sim.setDiffusionMethod(method);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sim.getDiffusion()->getMethod(), method);
    return text;
  }
};
}  // namespace

TEST_F(LegacyDiffusionMethod, WarnsAboveTwelveSecondsForFTCSAndAboveSixtyForADE)
{
  const std::string unstable = "*** WARNING: This diffusion method is unstable for timesteps greater than 12 seconds\n";
  const std::string inaccurate =
      "*** WARNING: This diffusion method is inaccurate for timesteps greater than 30 seconds\n";
  const struct
  {
    DiffusionMethod method;
    double dt;
    std::string warning;
  } cases[] = {{DIFF_REC_EQ_SWAP, 12.0, ""}, {DIFF_REC_EQ_SWAP, 15.0, unstable}, {DIFF_FFT_EXHAUSTIVE, 100.0, ""}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.method) + " at " + std::to_string(c.dt));
    EXPECT_EQ(warningOf(c.method, c.dt), c.warning);
  }
  // ADE is installed at construction: the warning shows on the way back to it.
  YbSimulation sim(Pos2D(4, 4), 2, ModelSwitches{}, MtbStat(10, false, false, 10, 10));
  for (double dt : {30.0, 60.0, 75.0})
  {
    SCOPED_TRACE(dt);
    params().Core_timestepDiffusion = dt;
    sim.setDiffusionMethod(DIFF_FFT_EXHAUSTIVE);
    testing::internal::CaptureStderr();
    sim.setDiffusionMethod(DIFF_ADE_SWAP);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), dt > 60.0 ? inaccurate : "");
  }
}

TEST_F(LegacyDiffusionMethod, OnlyThreeFourAndFiveAreMethods)
{
  YbSimulation sim(Pos2D(4, 4), 2, ModelSwitches{}, MtbStat(10, false, false, 10, 10));
  sim.setDiffusionMethod(DIFF_REC_EQ_SWAP);
  for (int n : {6, 2, 0, -1})
  {
    EXPECT_EQ(errorOf([&] { sim.setDiffusionMethod(static_cast<DiffusionMethod>(n)); }),
              "Invalid diffusion method: " + std::to_string(n));
    // The installed solver stays.
    EXPECT_EQ(sim.getDiffusion()->getMethod(), DIFF_REC_EQ_SWAP);
  }
}
