#include "legacy/stats/mtbstat.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbfba.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/errorof.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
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
    auto sim = std::make_unique<YbSimulation>(Pos2D(SIDE, SIDE), 2, switches,
                                              MtbStat(10, switches.useFba, switches.mtbAsAgents, 10, 10));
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

  static void removeExposedMacrophages(YbSimulation& sim)
  {
    auto& macs = sim.getMacList();
    const auto kept = std::remove_if(macs.begin(), macs.end(),
                                     [&sim](Mac* mac)
                                     {
      if (!mac->getExposedToMtb())
        return false;
      sim.getCurrentGrid().removeAgent(mac);
      delete mac;
      return true;
    });
    EXPECT_NE(kept, macs.end());
    macs.erase(kept, macs.end());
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
    const PlainLayer<double>& now = sim->getCurrentGrid().getNCellsLayer();
    EXPECT_EQ(now, sim->getNextGrid().getNCellsLayer());
    const bool refreshed = std::any_of(now.begin(), now.end(), [](double d) { return d > 0; });
    EXPECT_EQ(refreshed, step >= dosing);
  }
}

namespace
{
// Every walked field of a record but the wall time, then its histograms.
struct RecordText
{
  std::ostringstream out;
  RecordText() { out.precision(17); }

  void visit(const char* title, Stats::group_type, const char*) { out << "[" << title << "]"; }
  template <class T>
  void visit(const char* name, const T& value, const char*)
  {
    if (std::string(name) != "TimePerStep")
      out << " " << name << "=" << value;
  }
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>& values, const char*, Index)
  {
    out << " " << name << "=";
    for (const T& v : values)
      out << v << ",";
  }
  void histogram(const char* name, const std::vector<double>& h)
  {
    out << " " << name << "=";
    for (double v : h)
      out << v << ",";
  }
};

std::string withoutWallTime(const Stats& s)
{
  RecordText t;
  s.visit(t);
  t.histogram("growthInt", s.getGrowthIntRateFreq());
  t.histogram("growthExt", s.getGrowthExtRateFreq());
  t.histogram("growth", s.getGrowthRateFreq());
  t.histogram("reserveInt", s.getReserveIntRateFreq());
  t.histogram("reserveExt", s.getReserveExtRateFreq());
  t.histogram("reserve", s.getReserveRateFreq());
  for (std::uint32_t n : s.getIntMtbFreq())
    t.out << " " << n;
  return t.out.str();
}

double sum(const std::vector<double>& v)
{
  double s = 0;
  for (double x : v)
    s += x;
  return s;
}
}  // namespace

// The record of the step before is the step's own, taken after the outcome
// tests and before the wall time is stored.
TEST_F(LegacyModel, ThePreviousStepsRecordIsTheLastStepsButItsWallTime)
{
  auto sim = freshModel(RECR_LN_ODE);
  double lastWallTime = 0.0;
  for (int step = 1; step <= 40; ++step)
  {
    SCOPED_TRACE(step);
    sim->solve(false);
    ASSERT_EQ(withoutWallTime(sim->getStatsPrevious()), withoutWallTime(sim->getStats()));
    EXPECT_EQ(sim->getStatsPrevious().getTimePerStep(), lastWallTime);
    lastWallTime = sim->getStats().getTimePerStep();
  }
}

// The lymph node hears of the macrophages newly exposed to bacteria one
// step late, through the previous step's record, and only of an increase.
TEST_F(LegacyModel, TheLymphNodeTakesAntigenFromTheRiseInExposedMacrophages)
{
  params().Recruit_ODE_mu5 = 0.0;  // the antigen stays: only what is added moves it
  params().Recruit_ODE_scalingZere = 2.0;
  params().Recruit_ODE_scalingMDC = 3.0;
  auto sim = freshModel(RECR_LN_ODE);
  std::vector<int> exposed = {0, 0};  // before the first step, and the constructed previous record
  std::vector<double> apc;
  int rises = 0, falls = 0;
  for (int step = 1; step <= 80; ++step)
  {
    // Halfway the exposed macrophages leave: the count falls.
    if (step == 40)
      removeExposedMacrophages(*sim);
    sim->solve(false);
    exposed.push_back(sim->getStats().getMacExposedToMtb());
    apc.push_back(sim->getStats().getAPC());
    if (step == 1)
      continue;
    SCOPED_TRACE(step);
    // exposed[k + 1] is step k's count.
    const int change = exposed[step] - exposed[step - 1];
    rises += change > 0;
    falls += change < 0;
    EXPECT_EQ(apc[step - 1], apc[step - 2] + (change > 0 ? change * 2.0 * 3.0 : 0.0));
  }
  EXPECT_GT(rises, 0);
  EXPECT_GT(falls, 0);
}

// The ".Init" macrophages join the histograms as they are placed; the
// ".Init" extracellular bacteria wait for the first step, where each
// compartment's bacteria are counted as they are handled.
TEST_F(LegacyModel, InitialMacrophagesAreBinnedAtOnceInitialBacteriaFromTheFirstStep)
{
  ptree tree = shippedTree();
  ptree ext;
  ext.put("<xmlattr>.pos", "(2, 3)");
  tree.get_child("YB.Init").add_child("ExtMtb", ext);
  g_Rand.setSeed(11);
  YbSimulation sim(Pos2D(SIDE, SIDE), 2, ModelSwitches{}, MtbStat(10, false, false, 0, 0));
  sim.setRecruitmentMethod(RECR_PROB, nullptr, 28800, false);
  sim.init(tree, true, "");
  const Stats& st = sim.getStats();
  EXPECT_EQ(sum(st.getGrowthIntRateFreq()), 1.0) << "the infected macrophage's one bacterium";
  EXPECT_EQ(sum(st.getGrowthRateFreq()), 1.0);
  EXPECT_EQ(sum(st.getGrowthExtRateFreq()), 0.0);
  EXPECT_EQ(st.getTotExtMtb(), 0.0);
  EXPECT_EQ(st.getTotIntMtb(), 1.0);
  EXPECT_EQ(st.getRadialMtbSF(), 0.0) << "the spread waits for the first step";
  EXPECT_EQ(st.getCompressedMtbSF(), 0.0);

  sim.solve(false);
  EXPECT_GT(st.getTotExtMtb(), 0.0);
  EXPECT_EQ(sum(st.getGrowthExtRateFreq()), st.getTotExtMtb());
  EXPECT_EQ(sum(st.getGrowthRateFreq()), sum(st.getGrowthExtRateFreq()) + sum(st.getGrowthIntRateFreq()));
  EXPECT_GT(st.getRadialMtbSF(), 0.0);
}

namespace
{
// The shipped lookup table for the oxygen-consuming runs, released after.
class LegacyOxygenRun : public LegacyModel
{
protected:
  LegacyOxygenRun() { MtbFba::readLookupTable(std::string(YB_SOURCE_DIR) + "/simulation/Lookup.txt.gz"); }
  ~LegacyOxygenRun() override { MtbFba::resetMtbFba(); }

  static std::vector<double> layer(const YbSimulation& sim, YbGrid::GRID_IDX which)
  {
    const YbGrid& g = sim.getCurrentGrid();
    std::vector<double> values;
    for (int x = 0; x < SIDE; ++x)
      for (int y = 0; y < SIDE; ++y)
        values.push_back(g.molecule(which)[g.paddedIndex(Pos2D(x, y))]);
    return values;
  }
};
}  // namespace

// Two runs from one seed, with and without slowing where cells crowd: the
// oxygen fields stay the same until the drugs are dosed, when the densities
// are first taken, and part from that step on, while TNF, which always
// diffuses freely, is still the same then.
TEST_F(LegacyOxygenRun, OxygenIsSlowedWhereCellsCrowdFromTheDosingStepOn)
{
  const int dosing = 5;
  params().Drugs_dosageStartTime = dosing;
  ModelSwitches switches;
  switches.odeSolver = ODESolvers::RK4;
  switches.useFba = true;
  // Slow enough for the shipped time steps (the run refuses a faster one).
  params().Fba_O2_diffusivityO2 = 2e-7;
  params().Fba_O2_minDiffusivityO2 = 1e-7;
  struct Run
  {
    std::vector<std::vector<double>> o2, tnf;
    std::vector<double> density;  // at the end
  };
  // One run at a time: both draw from the one generator.
  const auto run = [&](bool slowed)
  {
    params()._lowerDiffGran = slowed;
    auto sim = freshModel(RECR_PROB, switches, "INH");
    Run r;
    for (int step = 1; step <= dosing; ++step)
    {
      sim->solve(false);
      r.o2.push_back(layer(*sim, YbGrid::O2));
      r.tnf.push_back(layer(*sim, YbGrid::TNF));
    }
    for (int x = 0; x < SIDE; ++x)
      for (int y = 0; y < SIDE; ++y)
        r.density.push_back(sim->getCurrentGrid().getCellDensity(Pos2D(x, y)));
    return r;
  };
  const Run free = run(false);
  const Run slowed = run(true);
  for (int step = 1; step <= dosing; ++step)
  {
    SCOPED_TRACE(step);
    const std::vector<double>& o2 = slowed.o2[step - 1];
    ASSERT_TRUE(std::any_of(o2.begin(), o2.end(), [](double v) { return v > 0; }));
    if (step < dosing)
      EXPECT_EQ(o2, free.o2[step - 1]);
    else
      EXPECT_NE(o2, free.o2[step - 1]);
    EXPECT_EQ(slowed.tnf[step - 1], free.tnf[step - 1]);
  }
  // Slowed where crowded: the crowded compartments' oxygen differs.
  int crowded = 0;
  for (std::size_t i = 0; i < slowed.density.size(); ++i)
    if (slowed.density[i] > 0.2 && slowed.o2.back()[i] != free.o2.back()[i])
      ++crowded;
  EXPECT_GT(crowded, 0);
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
