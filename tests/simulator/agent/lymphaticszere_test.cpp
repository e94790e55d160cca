#include "model/agent/lymphaticszere.h"

#include "model/stats/stats.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/engine/simulationtestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A cell that records its copies and its deletion.
class Traveller : public testagents::TestAgent
{
public:
  Traveller(std::string name, std::vector<std::string>& log)
    : TestAgent(AgentType::Mac, Pos2D(-1, -1)),
      _name(std::move(name)),
      _log(&log)
  {
  }
  ~Traveller() override { _log->push_back("delete " + _name); }
  Agent* clone() const override
  {
    _log->push_back("clone " + _name);
    return new Traveller(_name + "'", *_log);
  }

private:
  std::string _name;
  std::vector<std::string>* _log;
};

class LymphaticsTest : public SimulationTest
{
protected:
  LymphaticsTest() : stats(10, false, false, 10, 10) {}

  Stats stats;
  std::vector<std::string> log;
};
}  // namespace

TEST_F(LymphaticsTest, ExitAfterTheTravelTime)
{
  LymphaticsZere lymph;
  EXPECT_EQ(lymph.getTravelTime(), 6);
  EXPECT_EQ(lymph.exitAgents(1000, stats), 0);
  EXPECT_EQ(stats.getDCellExitedLymphatics(), 0);

  lymph.addAgent(new Traveller("a", log), 100);
  lymph.addAgent(new Traveller("b", log), 100);
  lymph.addAgent(new Traveller("c", log), 101);
  EXPECT_EQ(lymph.size(), 3u);
  EXPECT_EQ(lymph.exitAgents(105, stats), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(lymph.exitAgents(106, stats), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b"}));
  EXPECT_EQ(stats.getDCellExitedLymphatics(), 2);
  EXPECT_EQ(stats.getTotalDCellExitedLymphatics(), 2);
  EXPECT_EQ(lymph.size(), 1u);
  EXPECT_EQ(lymph.getAgents().front().second, 107);
}

TEST_F(LymphaticsTest, NoTravelTime)
{
  params().Core_DCellZere_lymphaticsExitInterval = 0;
  LymphaticsZere lymph;
  lymph.addAgent(new Traveller("a", log), 10);
  EXPECT_EQ(lymph.exitAgents(9, stats), 0);
  EXPECT_EQ(lymph.exitAgents(10, stats), 1);
}

TEST_F(LymphaticsTest, CloneAndDestroyTouchEachCellOnce)
{
  std::unique_ptr<YbSimulation> sim = model();
  {
    LymphaticsZere lymph;
    lymph.addAgent(new Traveller("a", log), 100);
    lymph.addAgent(new Traveller("b", log), 103);
    std::unique_ptr<LymphaticsZere> copy(lymph.clone(&sim->getCurrentGrid()));
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_EQ(copy->getAgents()[1].second, 109);
    EXPECT_NE(copy->getAgents()[0].first, lymph.getAgents()[0].first);
    EXPECT_EQ(log, (std::vector<std::string>{"clone a", "clone b"}));
    log.clear();
    copy.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"delete a'", "delete b'"}));
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b"}));
}
