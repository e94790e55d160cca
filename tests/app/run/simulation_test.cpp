#include "app/run/maininterface.h"
#include "app/run/runcontrol.h"
#include "app/program/runmodel.h"
#include "app/program/scriptlines.h"
#include "app/run/simulation.h"
#include "app/run/snapshot.h"
#include "model/agentbase/agent.h"
#include "model/engine/mtbtest.h"
#include "model/mtb/mtbgroup.h"
#include "model/engine/ybsimulation.h"
#include "model/recruitment/recruitmentmethod.h"
#include "tests/app/filelines.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/modeltest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
QCoreApplication& application()
{
  static int argc = 1;
  static char name[] = "run_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Counts the signals of a simulation, received on the emitting thread.
struct Signals
{
  explicit Signals(Simulation& sim)
  {
    QObject::connect(
        &sim, &Simulation::updated, &sim, [this] { order += 'u'; }, Qt::DirectConnection);
    QObject::connect(
        &sim, &Simulation::stopConditionMet, &sim, [this] { order += 's'; }, Qt::DirectConnection);
  }
  std::string order;  // 'u' per updated(), 's' per stopConditionMet()
};

// An outcome test whose windows hold two different samples, so that the
// final test (performT_Test) visibly rolls them.
void armOutcomeTest(YbSimulation& model)
{
  model.setOutcomeMethod(0, OUTCOME_MTB, 0.05, 1000, 1);
  model.getTTest(0)->update(1, 0, model.getStats(), 1.0);
  model.getTTest(0)->update(2, 0, model.getStats(), 2.0);
}

bool outcomeTested(const YbSimulation& model)
{
  return model.getTTest(0)->getPrev().getN() > 0;
}

class SimulationThreadTest : public ModelTest
{
protected:
  SimulationThreadTest() : _sim(Pos2D(10, 10), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10}) {}

  void setBacteriaAndTnf(double mtb, double tnf)
  {
    Stats& s = _sim.getModelSimulation().getStats();
    s.setTotExtMtb(mtb);
    s.setTotIntMtb(0.0);
    s.setTotTNF(tnf);
  }

  // The model saved at time step t, the time step it then keeps.
  std::stringstream stateAt(int t)
  {
    YbSimulation& model = _sim.getModelSimulation();
    model.setTime(t);
    std::stringstream state;
    model.save(state);
    return state;
  }

  Simulation _sim;
};
}  // namespace

TEST_F(SimulationThreadTest, FreshValues)
{
  EXPECT_EQ(_sim.getDisplayTime(), 0);
  EXPECT_FALSE(_sim.isRefreshPending());
  EXPECT_EQ(_sim.getDelay(), 0);
  EXPECT_EQ(_sim.getStopTimeStep(), 28800);
  EXPECT_TRUE(_sim.getStopClearance());
  EXPECT_FALSE(_sim.isStopRequested());
  EXPECT_FALSE(_sim.isRunning());
  EXPECT_FALSE(_sim.isChainAlive());
  EXPECT_TRUE(_sim.getDisplayRand().getState() == g_Rand.getState());
}

TEST_F(SimulationThreadTest, StopStepZeroEndsTheFirstStepAtOnce)
{
  Signals seen(_sim);
  _sim.setStopTimeStep(0);
  _sim.step();
  EXPECT_EQ(seen.order, "s");
  EXPECT_EQ(_sim.getModelSimulation().getTime(), 0);
  EXPECT_FALSE(_sim.isChainAlive());
}

// A time-limit stop is met by the step after the clone that reached the
// limit; the final outcome tests are not run on this path.
TEST_F(SimulationThreadTest, TheTimeLimitStopsInTheNextStep)
{
  Signals seen(_sim);
  YbSimulation& model = _sim.getModelSimulation();
  armOutcomeTest(model);
  setBacteriaAndTnf(5.0, 1.0);
  model.setTime(28800);
  _sim.update();
  EXPECT_EQ(seen.order, "u");
  EXPECT_EQ(_sim.getDisplayTime(), 28800);
  EXPECT_TRUE(_sim.isChainAlive()) << "the clone queued a step";
  _sim.clearRefresh();
  _sim.step();
  EXPECT_EQ(seen.order, "us");
  EXPECT_EQ(model.getTime(), 28800) << "the stopping step does not solve";
  EXPECT_FALSE(outcomeTested(model));
  EXPECT_FALSE(_sim.isChainAlive());
}

// Clearance: no bacteria and TNF below ten machine epsilons, exactly.
TEST_F(SimulationThreadTest, ClearanceStopsInTheUpdateWithTheFinalOutcomeTests)
{
  const double threshold = 2.220446049250313e-15;
  const struct
  {
    double mtb;
    double tnf;
    bool stops;
  } cases[] = {
      {0.0, threshold, false}, {0.0, std::nextafter(threshold, 0.0), true},
      {0.0, 0.0, true},        {0.0, std::numeric_limits<double>::quiet_NaN(), false},
      {1.0, 0.0, false},
  };
  for (const auto& c : cases)
  {
    Simulation sim(Pos2D(10, 10), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10});
    Signals seen(sim);
    YbSimulation& model = sim.getModelSimulation();
    armOutcomeTest(model);
    model.getStats().setTotExtMtb(c.mtb);
    model.getStats().setTotIntMtb(0.0);
    model.getStats().setTotTNF(c.tnf);
    EXPECT_EQ(sim.stopCondition(), c.stops) << c.tnf;
    sim.update();
    EXPECT_EQ(seen.order, c.stops ? "us" : "u") << c.tnf;
    EXPECT_EQ(outcomeTested(model), c.stops) << c.tnf;
    EXPECT_EQ(sim.isChainAlive(), !c.stops) << c.tnf << ": a step is queued unless the run stopped";
  }
}

// The end line of a script run names the reason the stop condition gives;
// a run that ends without one had its window closed, and a failed run's
// error line is the only word.
TEST_F(SimulationThreadTest, TheEndOfAScriptRunNamesItsReason)
{
  const struct
  {
    const char* name;
    int stopStep;
    double mtb;
    bool fails;
    const char* line;
  } cases[] = {
      {"time limit", 6, 5.0, false,
       "Run ended at time step 6 (000d01h00m): the time limit of 6 time steps was reached\n"},
      {"clearance", 100, 0.0, false,
       "Run ended at time step 6 (000d01h00m): the infection cleared, no bacteria and no TNF left\n"},
      {"both, the limit first", 6, 0.0, false,
       "Run ended at time step 6 (000d01h00m): the time limit of 6 time steps was reached\n"},
      {"neither", 100, 5.0, false, "Run ended at time step 6 (000d01h00m): its window was closed\n"},
      {"failed", 6, 5.0, true, ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Simulation sim(Pos2D(10, 10), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10});
    Stats& stats = sim.getModelSimulation().getStats();
    stats.setTotExtMtb(c.mtb);
    stats.setTotIntMtb(0.0);
    stats.setTotTNF(0.0);
    sim.getModelSimulation().setTime(6);
    sim.update();
    sim.setStopTimeStep(c.stopStep);
    std::ostringstream failure;
    std::streambuf* const err = std::cerr.rdbuf(failure.rdbuf());
    if (c.fails)
      sim.fail(6, "a cause");
    std::cerr.rdbuf(err);
    std::ostringstream said;
    explainScriptEnd(sim, said);
    EXPECT_EQ(said.str(), c.line);
  }
}

TEST_F(SimulationThreadTest, AnUpdateBeforeTheViewTookTheLastCopyOnlyRequeues)
{
  Signals seen(_sim);
  setBacteriaAndTnf(5.0, 1.0);
  _sim.update();
  ASSERT_TRUE(_sim.isRefreshPending());
  _sim.getModelSimulation().setTime(5);
  _sim.update();
  EXPECT_EQ(seen.order, "u");
  EXPECT_EQ(_sim.getDisplayTime(), 0) << "no clone while the refresh is pending";
  EXPECT_EQ(_sim.getDisplaySimulation().getTime(), 0);
  EXPECT_TRUE(_sim.isRefreshPending());
}

// A run paused for a load usually has a copy of the replaced model waiting
// for the view: the loaded model is published in its place, at once.
TEST_F(SimulationThreadTest, ALoadPublishesTheLoadedModelInPlaceOfACopyStillWaiting)
{
  Signals seen(_sim);
  _sim.setStopClearance(false);
  std::stringstream state = stateAt(3);
  _sim.getModelSimulation().setTime(5);
  _sim.update();
  ASSERT_TRUE(_sim.isRefreshPending());
  ASSERT_EQ(_sim.getDisplayTime(), 5);

  _sim.loadState(state);
  EXPECT_EQ(seen.order, "uu");
  EXPECT_EQ(_sim.getDisplayTime(), 3);
  EXPECT_EQ(_sim.getDisplaySimulation().getTime(), 3);
  EXPECT_TRUE(_sim.isRefreshPending()) << "the view has the loaded copy to take";
}

// The chain of a run paused for a load has stepped the model the load then
// replaced: its publication shows nothing, since the loaded model is shown
// already (each time step is shown and written once), and it steps on.
TEST_F(SimulationThreadTest, AChainsPublicationAfterALoadShowsNoStepTwice)
{
  Signals seen(_sim);
  _sim.setStopClearance(false);
  std::stringstream state = stateAt(3);
  _sim.loadState(state);
  ASSERT_EQ(seen.order, "u");
  _sim.clearRefresh();  // the view took the loaded copy

  QMetaObject::invokeMethod(&_sim, "continueChain", Qt::DirectConnection);
  EXPECT_EQ(seen.order, "u");
  EXPECT_FALSE(_sim.isRefreshPending());
  EXPECT_EQ(_sim.getDisplayTime(), 3);
  EXPECT_TRUE(_sim.isChainAlive()) << "a step of the loaded model follows";
}

TEST_F(SimulationThreadTest, SaveStateLeavesTheGeneratorAsItWas)
{
  _sim.update();
  g_Rand.setSeed(99);
  g_Rand.getReal();
  const Rand::State before = g_Rand.getState();
  std::ostringstream out;
  try
  {
    _sim.saveState(out);
  }
  catch (const std::exception&)
  {
    // A failing save must leave the generator alone too.
  }
  EXPECT_TRUE(g_Rand.getState() == before);
}

// The model thread goes on stepping while a display copy waits to be saved:
// the saved process-wide values are those of the copy's moment, and the
// live ones are left as the thread has them.
TEST_F(SimulationThreadTest, SaveStateWritesTheProcessValuesOfTheDisplayCopy)
{
  Agent::_nextID = 41;
  MtbGroup::warningCount = 2;
  _sim.update();
  const Rand::State published = g_Rand.getState();
  Agent::_nextID = 57;  // as a later step making new cells would
  MtbGroup::warningCount = 5;
  g_Rand.getReal();
  const Rand::State live = g_Rand.getState();
  std::ostringstream out;
  _sim.saveState(out);
  const std::string xml = out.str();
  EXPECT_NE(xml.find("<nextID>41</nextID>"), std::string::npos);
  EXPECT_NE(xml.find("<warningCount>2</warningCount>"), std::string::npos);
  EXPECT_TRUE(_sim.getDisplayRand().getState() == published);
  EXPECT_EQ(Agent::_nextID, 57u);
  EXPECT_EQ(MtbGroup::warningCount, 5);
  EXPECT_TRUE(g_Rand.getState() == live);
  // The generator written is the copy's, not the thread's live one: a load
  // of the file resumes with the published numbers.
  YbSimulation loaded(Pos2D(10, 10), 2, ModelSwitches{}, 10, 10, 10);
  std::istringstream in(xml);
  loaded.load(in, {});
  Rand resumed = g_Rand, expected(1), later(1);
  expected.setState(published);
  later.setState(live);
  for (int i = 0; i < 5; ++i)
  {
    const double next = resumed.getReal();
    EXPECT_EQ(next, expected.getReal()) << i;
    EXPECT_NE(next, later.getReal()) << i;
  }
}

namespace
{
// The outcome test of a model that fails at a given time step.
class FailingOutcomeTest : public MtbTest
{
public:
  explicit FailingOutcomeTest(int failAt) : MtbTest(0.05, 1000, 1000), _failAt(failAt) {}
  void update(int time, int, Stats&) override
  {
    if (time == _failAt)
      throw std::runtime_error("outcome test failed at " + std::to_string(time));
  }
  TTest* clone() const override { return new FailingOutcomeTest(*this); }

private:
  int _failAt;
};

// The shipped model on a small grid, run by the run control as script mode
// runs it, with a CSV row at every step.
class ScriptedRunTest : public ModelTest
{
protected:
  static constexpr int SIDE = 40;

  ScriptedRunTest() : _dir(fs::temp_directory_path() / ("yb-run-" + std::to_string(::getpid())))
  {
    application();
    params() = *paramfiletest::loadSet(paramfiletest::shippedTree(), Pos2D(SIDE, SIDE)).params;
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    g_Rand.setSeed(3);
    _itfc.reset(
        new MainInterface(Pos2D(SIDE, SIDE), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10}));
    Simulation& sim = _itfc->getSimulation();
    setupRecruitment(sim, RECR_PROB, 28800);
    sim.getModelSimulation().init(paramfiletest::shippedTree(), true, "");
    _control.reset(new RunControl(_itfc.get(), paramfiletest::shippedTree()));
    const QString csv = QString::fromStdString((_dir / "seed3.csv").string());
    _control->setSnapshot(new Snapshot(QString::fromStdString(_dir.string()), csv, sim.getModelSimulation(), 1));
    RunControl::Intervals intervals;
    intervals.csv = 1;
    _control->setIntervals(intervals);
    _control->setQuitOnStop(true);
  }

  ~ScriptedRunTest() override
  {
    _control.reset();
    _itfc.reset();
    fs::remove_all(_dir);
  }

  // The time column of every row written.
  std::vector<int> rowTimes() const
  {
    std::vector<int> times;
    const std::vector<std::string> all = fileLines(_dir / "seed3.csv");
    for (std::size_t i = 1; i < all.size(); ++i)
      times.push_back(std::stoi(all[i]));
    return times;
  }

  fs::path _dir;
  std::unique_ptr<MainInterface> _itfc;
  std::unique_ptr<RunControl> _control;
};
}  // namespace

// The first update, the start, a pause and a resume each ask for a step;
// one chain runs, so every time step is shown and written once.
TEST_F(ScriptedRunTest, OneChainOfStepsWhateverStartsIt)
{
  Simulation& sim = _itfc->getSimulation();
  sim.setStopTimeStep(5);
  sim.update();
  _control->switchStatus(SIM_RUNNING);
  _control->switchStatus(SIM_PAUSED);
  _control->switchStatus(SIM_RUNNING);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  _control->shutdown();
  EXPECT_EQ(rowTimes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(sim.getModelSimulation().getTime(), 5);
  EXPECT_EQ(_control->getExitStatus(), 0);
}

TEST_F(ScriptedRunTest, AFailingModelStopsTheRunWithTheErrorLine)
{
  Simulation& sim = _itfc->getSimulation();
  sim.getModelSimulation().setOutcomeMethod(0, new FailingOutcomeTest(3));
  sim.setStopTimeStep(10);
  sim.update();
  testing::internal::CaptureStderr();
  _control->switchStatus(SIM_RUNNING);
  const int status = QCoreApplication::exec();
  _control->shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "*** ERROR: The run stopped after time step 2: outcome test failed at 3\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(_control->getExitStatus(), 1);
  EXPECT_TRUE(sim.hasFailed());
  EXPECT_EQ(rowTimes(), (std::vector<int>{0, 1, 2})) << "the rows before the failure stay";
}

// Start-up after --load-state: the load publishes the loaded model and the
// first update follows; still one chain, each later step written once.
TEST_F(ScriptedRunTest, OneChainAfterALoad)
{
  Simulation& sim = _itfc->getSimulation();
  YbSimulation& model = sim.getModelSimulation();
  for (int i = 0; i < 2; ++i)
    model.solve(false);
  const fs::path state = _dir / "two.state";
  {
    std::ofstream out(state);
    model.save(out);
  }
  sim.setStopTimeStep(5);
  _control->loadState(state.string());
  sim.update();
  _control->switchStatus(SIM_RUNNING);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  _control->shutdown();
  std::vector<int> later;
  for (int t : rowTimes())
    if (t > 2)
      later.push_back(t);
  EXPECT_EQ(later, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(sim.getModelSimulation().getTime(), 5);
}
