/*
 * Copies the shipped parameters over the one process-wide set before each test, so changes a test
 * makes there do not reach the next, and then builds a new 10 x 10 simulation. A derived fixture
 * must run this SetUp() first, since grid() and stats() dereference sim.
 */
#ifndef YB_TESTS_MODEL_RECRUITMENT_RECRUITMENTTESTSUPPORT_H
#define YB_TESTS_MODEL_RECRUITMENT_RECRUITMENTTESTSUPPORT_H

// A fixture for the lymph-node recruitment: the shipped parameter file in
// the parameter set and a small simulation without sources.

#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

#include <memory>

class RecruitmentLnTest : public ModelTest
{
protected:
  void SetUp() override
  {
    *ZereParam::getInstance() = shippedParams();
    SigFigCmp::setSigFig(7);
    sim = editionbuild::simulation(Pos2D(10, 10), 2, ModelSwitches{}, 10, 10, 10);
  }

  static const Params& shippedParams()
  {
    // Loaded on the first call only; static because the returned reference points into it.
    static const paramfiletest::LoadResult loaded =
        paramfiletest::loadSet(paramfiletest::shippedTree(), Pos2D(GRID_SIZE, GRID_SIZE));
    return *loaded.params;
  }

  Params& params() { return *ZereParam::getInstance(); }
  YbGrid& grid() { return sim->getCurrentGrid(); }
  Stats& stats() { return sim->getStats(); }

  std::unique_ptr<YbSimulation> sim;
};

#endif
