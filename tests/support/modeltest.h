#ifndef YB_TESTS_SUPPORT_MODELTEST_H
#define YB_TESTS_SUPPORT_MODELTEST_H

#include "model/agentbase/agent.h"
#include "model/core/pos2d.h"
#include "model/core/rand.h"
#include "model/core/sigfigcmp.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/params.h"
#include "model/params/zereparam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// The base of every fixture that touches the model's process-wide state: the
// parameter set, the agent id counter and grid centre, the warning counters,
// the significant-figure settings and g_Rand.
//
// The constructor saves all of it and starts the test from one known state:
// every parameter at its default for the program's default grid size
// (GRID_SIZE x GRID_SIZE), agent ids from 0, no centre, no warnings counted,
// 6 significant figures, g_Rand as Rand(1) leaves it. The destructor puts the
// saved state back, after the derived fixture's members are gone. So a test
// passes or fails alone, in any order, and leaves nothing for the next one;
// a derived fixture sets only the parameters its tests read (in its
// constructor or SetUp; neither needs to call the base).
//
// Whoever adds process-wide state to the model adds it here.
class ModelTest : public ::testing::Test
{
public:
  static constexpr int GRID_SIZE = 100;

protected:
  ModelTest()
    : _savedParams(new Params(Pos2D(GRID_SIZE, GRID_SIZE))),
      _savedRand(g_Rand.getState()),
      _savedNextID(Agent::_nextID),
      _savedCenter(Agent::_center),
      _savedWarningCount(MtbGroup::warningCount),
      _savedSigfig(SigFigCmp::_sigfig),
      _savedSigfigPlace(SigFigCmp::_sigfigDecimalPlace)
  {
    Params& live = *ZereParam::getInstance(Pos2D(GRID_SIZE, GRID_SIZE));
    *_savedParams = live;
    live = defaults();
    g_Rand.setState(Rand(1).getState());
    Agent::_nextID = 0;
    Agent::_center = Pos2D(-1, -1);
    MtbGroup::warningCount = 0;
    SigFigCmp::_sigfig = 6;
    SigFigCmp::_sigfigDecimalPlace = 5;
  }

  ~ModelTest() override
  {
    *ZereParam::getInstance() = *_savedParams;
    g_Rand.setState(_savedRand);
    Agent::_nextID = _savedNextID;
    Agent::_center = _savedCenter;
    MtbGroup::warningCount = _savedWarningCount;
    SigFigCmp::_sigfig = _savedSigfig;
    SigFigCmp::_sigfigDecimalPlace = _savedSigfigPlace;
  }

  // The live parameter set, the one _PARAM reads.
  static Params& params() { return *ZereParam::getInstance(); }

  // Every parameter at its default, for the default grid size; built once.
  static const Params& defaults()
  {
    static const Params set(Pos2D(GRID_SIZE, GRID_SIZE));
    return set;
  }

private:
  std::unique_ptr<Params> _savedParams;
  Rand::State _savedRand;
  std::uint64_t _savedNextID;
  Pos2D _savedCenter;
  int _savedWarningCount;
  int _savedSigfig;
  int _savedSigfigPlace;
};

#endif
