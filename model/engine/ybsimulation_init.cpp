// A new run at time step 0: the T-cell recruitment time, the drug records,
// the placements of the "YB.Init" section, the random initial cells, the
// layers and the first statistics.

#include "model/engine/ybsimulation.h"

#include "model/agent/mac.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticnames.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/initplacement.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <iostream>
#include <stdexcept>

using boost::property_tree::ptree;

using initplacement::placeEach;
using initplacement::readPosition;

// The order of the calls matters. The drug records come before timestepSync because it derives its
// limits from their diffusivity and permeability, and the next grid is assigned last so that it
// starts with what was placed in the current one. A diffusion solver must be set beforehand, since
// timestepSync asks it for its method.
void YbSimulation::init(const ptree& tree, bool attributes, const std::string& antibiotics)
{
  const int recEnabled = _PARAM(Recruit_Prob_timeRecEnabled);
  const int range = _PARAM(Recruit_Prob_timeRecEnabledRange);
  if (range != 0)
  {
    // The cast truncates the drawn time: recEnabled 100 with range 20 draws between 80 and 120,
    // and 97.6 becomes 97. A range of 0 makes no draw here, so the random sequence for the later
    // placements then starts one draw earlier.
    const double lo = recEnabled - range;
    const double hi = recEnabled + range;
    std::cout << "minTCell Rec Time: " << lo << "  maxTCell Rec Time: " << hi << std::endl;
    _switches.tcellActualRecEnabled = static_cast<int>(g_Rand.getReal(lo, hi));
    std::cout << "TCell Rec Time: " << _switches.tcellActualRecEnabled << std::endl;
  }
  else
    _switches.tcellActualRecEnabled = recEnabled;

  antibioticInit(tree, antibiotics, _pDiffusion);
  initSectionInit(tree, attributes);
  timestepSync();
  getNextGrid() = getCurrentGrid();
}

// A name whose record fails does not stop the names after it; the single error follows once the
// whole list has been tried. Records that were made stay in the grid's list when it is thrown.
void YbSimulation::antibioticInit(const ptree& tree, std::string antibiotics, YbDiffusion* diffusion)
{
  const std::vector<std::string> names = antibioticNames(antibiotics);
  YbGrid& grid = getCurrentGrid();
  int failures = 0;
  for (const std::string& name : names)
  {
    try
    {
      grid.getAntibioticSimulationGridList().push_back(
          new AntibioticSimulationGrid(name, grid.getRange(), tree, diffusion));
    }
    catch (const std::exception&)
    {
      ++failures;  // the record has said why; try the others first
    }
  }
  if (failures > 0)
    throw std::runtime_error("Fatal error");
}

// Placements listed in the section come before the random ones, so the random cells have to fit
// around them. Reordering the steps would also change which random numbers each cell receives, and
// so the run a given seed produces.
void YbSimulation::initSectionInit(const ptree& tree, bool attributes)
{
  const ptree& init = tree.get_child("YB.Init");
  const int maxAge = _PARAM(Core_Mac_maxAge);
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();

  placeEach(init, "Mac", "Init Mac ",
            [&](const ptree& e)
            {
    const Pos2D p = readPosition(e, attributes, dim);
    // Births lie before step 0, so the initial cells start with different ages: with maxAge 100
    // the birth time is drawn from -100 to -2.
    const int birth = g_Rand.getInt(-maxAge, -2);
    createMac(p, birth, Mac::MAC_INFECTED, 1);
    _stats.incTotalMac(Mac::MAC_INFECTED);
    _stats.incMacExposedToMtb();
  });
  // Counted once, by the grid walk of updateStats.
  placeEach(init, "ExtMtb", "init ExtMtb ",
            [&](const ptree& e)
            {
    const Pos2D p = readPosition(e, attributes, dim);
    MtbGroup* group = grid.getExtMtb(p);
    // Entries naming the same compartment add up here, two of them giving 2.0, whereas a repeated
    // source is refused below.
    group->inc(MtbStateDef::MTB_ACTIVE, 1.0, grid);
    countInitialResistance(*group);
  });
  placeEach(init, "Source", "init Source ",
            [&](const ptree& e)
            {
    const Pos2D p = readPosition(e, attributes, dim);
    std::vector<Pos2D>& sources = grid.getSources();
    if (std::find(sources.begin(), sources.end(), p) != sources.end())
    {
      std::cerr << "Already <init> Source at: " << p << std::endl;
      throw std::runtime_error("Fatal error");
    }
    sources.push_back(p);
  });
  placeInitFibroblasts(init, attributes);

  grid.initSources();
  // Counts compartments of the whole grid, without deducting the cells listed in the section. It
  // is therefore an upper bound for the random placements, and drawFreePosition deals with a grid
  // that fills up sooner.
  int remaining = dim.x * dim.y;
  placeRandomMacrophages(remaining, maxAge);
  placeRandomDendriticCellsAndFibroblasts(remaining, maxAge);
  grid.initNonAgentGrids(init, attributes);
  updateStats();
}

// Rejection sampling: accepts is the grid's own test for the kind of cell being placed, and both
// coordinates are redrawn after a miss. kind and placed serve the error message.
Pos2D YbSimulation::drawFreePosition(bool (YbGrid::*accepts)(const Pos2D&) const, const char* kind, int placed)
{
  const YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  // Draws until a compartment accepts; a grid that can accept none would draw
  // for ever, so after many misses make sure one exists (the draws stay the
  // same whenever placement is possible).
  const long long patience = 10LL * dim.x * dim.y;
  for (long long tries = 0;; ++tries)
  {
    Pos2D p;
    p.x = g_Rand.getInt(0, dim.x - 1);
    p.y = g_Rand.getInt(0, dim.y - 1);
    if ((grid.*accepts)(p))
      return p;
    // The full scan runs once at most, on the miss that reaches patience, which is 100,000 for a
    // 100 by 100 grid. Nothing changes the grid inside this loop, so one positive answer holds for
    // the remaining draws.
    if (tries + 1 == patience && !anyAccepting(accepts))
      throw std::runtime_error(std::string("YbSimulation::initSectionInit: no compartment can take another ") + kind +
                               " after " + std::to_string(placed) + " were placed");
  }
}

bool YbSimulation::anyAccepting(bool (YbGrid::*accepts)(const Pos2D&) const) const
{
  const YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
      if ((grid.*accepts)(p))
        return true;
  return false;
}

// The count is checked before the first cell is made, so a refusal here places none. remaining is
// reduced by one per cell and carries what is left to the placement of dendritic cells and
// fibroblasts.
void YbSimulation::placeRandomMacrophages(int& remaining, int maxAge)
{
  const int n = _PARAM(Core_Mac_initNumber);
  const int area = remaining;
  if (n > area)
  {
    std::cerr << "The number of initial resting macrophages to place on the grid, " << n
              << ", is > the number of grid compartments, " << area << "." << std::endl;
    throw std::runtime_error("Fatal error");
  }
  for (int i = 0; i < n; ++i)
  {
    const Pos2D p = drawFreePosition(&YbGrid::canAddMac, "macrophage", i);
    const int birth = g_Rand.getInt(-maxAge, -2);
    if (_switches.m1m2Dynamics)
      createMac(p, birth, Mac::MAC_M0, 0);
    else
    {
      createMac(p, birth, Mac::MAC_RESTING, 0);
      _stats.incTotalMac(Mac::MAC_RESTING);
    }
    --remaining;
  }
}
