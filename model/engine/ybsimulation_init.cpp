// A new run at time step 0: the T-cell recruitment time, the drug records,
// the placements of the "YB.Init" section, the random initial cells, the
// layers and the first statistics.

#include "model/engine/ybsimulation.h"

#if !YB_LEGACY
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#endif
#include "model/agent/mac.h"
#include "model/core/rand.h"
#include "model/drugs/antibioticnames.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <iostream>
#include <stdexcept>

using boost::property_tree::ptree;

namespace
{
// The position of one placement element: its attributes (or its children).
Pos2D readPosition(const ptree& element, bool attributes, const Pos2D& dim)
{
  const ptree& values = attributes ? element.get_child("<xmlattr>") : element;
  return Pos2D(values, Pos2D(dim.x / 2, dim.y / 2), dim);
}

// Runs place for every element named kind, in document order. A failure of
// one element prints the kind's prefix and its text, then ends the
// initialisation with "Fatal error".
template <class Place>
void placeEach(const ptree& init, const char* kind, const char* prefix, Place place)
{
  for (const auto& element : init)
  {
    if (element.first != kind)
      continue;
    try
    {
      place(element.second);
    }
    catch (const std::exception& e)
    {
      std::cerr << prefix << e.what() << std::endl;
      throw std::runtime_error("Fatal error");
    }
  }
}
}  // namespace

void YbSimulation::init(const ptree& tree, bool attributes, const std::string& antibiotics)
{
  const int recEnabled = _PARAM(Recruit_Prob_timeRecEnabled);
  const int range = _PARAM(Recruit_Prob_timeRecEnabledRange);
  if (range != 0)
  {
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
    group->inc(MtbStateDef::MTB_ACTIVE, 1.0, grid);
#if !YB_LEGACY
    group->updateResistantCounts();
    group->updateCumulativeResistantCounts();
    group->updateEffluxCounts();
#endif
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
#if !YB_LEGACY
  placeInitFibroblasts(init, attributes, "Fibroblast", "Init Fibroblast ", "fibroblast", Fibroblast::FIB_ACTIVE);
  placeInitFibroblasts(init, attributes, "Myofibroblast", "Init Myofibroblast ", "myofibroblast", Fibroblast::FIB_MYO);
#endif

  grid.initSources();
  int remaining = dim.x * dim.y;
  placeRandomMacrophages(remaining, maxAge);
#if !YB_LEGACY
  placeRandomDendriticCells(remaining, maxAge);
  placeRandomFibroblasts(remaining);
#endif
  grid.initNonAgentGrids(init, attributes);
  updateStats();
}

#if !YB_LEGACY
void YbSimulation::placeInitFibroblasts(const ptree& init, bool attributes, const char* kind, const char* prefix,
                                        const char* word, int state)
{
  const Pos2D dim = getCurrentGrid().getRange();
  placeEach(init, kind, prefix,
            [&](const ptree& e)
            {
    const Pos2D p = readPosition(e, attributes, dim);
    if (_switches.tgfbrDynamics == TGFB_ODE)
    {
      const int birth = g_Rand.getInt(-144, 0);
      createFibroblast(p, birth, state);
    }
    else
      std::cerr << "Ignoring placement of " << word << " at position " << p
                << " since TGFB ODE receptor dynamics not enabled."
                << " TGFBR Dynamics setting is " << tgfbrDynamicsToStr(_switches.tgfbrDynamics) << "." << std::endl;
  });
}
#endif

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

#if !YB_LEGACY
void YbSimulation::placeRandomDendriticCells(int& remaining, int maxAge)
{
  if (!_pRecruitment || (_pRecruitment->getMethod() != RECR_LN_ODE && _pRecruitment->getMethod() != RECR_LN_ABM))
    return;
  const int d = static_cast<int>(_PARAM(Core_Mac_initNumber) * _PARAM(Core_DCellZere_percentOfMacInitNumber));
  const int m = 0;  // every random macrophage is placed by now
  if (m + d > remaining)
  {
    std::cerr << "The number of initial dendritic cells and initial macrophages to place on the grid, " << (m + d)
              << "(" << m << ", " << d << "), is > the number of grid compartments, " << remaining << "." << std::endl;
    throw std::runtime_error("Fatal error");
  }
  for (int i = 0; i < d; ++i)
  {
    const Pos2D p = drawFreePosition(&YbGrid::canAddMac, "dendritic cell", i);
    const int birth = g_Rand.getInt(-maxAge, -2);
    if (_switches.m1m2Dynamics)
      createDCellZere(p, birth, Mac::MAC_M0);
    else
    {
      createDCellZere(p, birth, Mac::MAC_RESTING);
      _stats.incTotalDCell(Mac::MAC_RESTING);
    }
    --remaining;
  }
}

void YbSimulation::placeRandomFibroblasts(int remaining)
{
  const int n = _PARAM(Core_Fibroblast_initNumber);
  if (n <= 0)
    return;
  if (_switches.tgfbrDynamics != TGFB_ODE)
  {
    std::cerr << "Ignoring random placement of " << n << " initial fibroblasts"
              << " since TGFB ODE receptor dynamics not enabled."
              << " TGFBR Dynamics setting is " << tgfbrDynamicsToStr(_switches.tgfbrDynamics) << "." << std::endl;
    return;
  }
  if (remaining < n)
  {
    std::cerr << "The number of initial fibroblasts to place on the grid, " << n
              << ", is > the number of remaining available grid slice compartments, " << remaining << "." << std::endl;
    throw std::runtime_error("Fatal error");
  }
  for (int i = 0; i < n; ++i)
  {
    const Pos2D p = drawFreePosition(&YbGrid::canAddFibroblast, "fibroblast", i);
    const int birth = g_Rand.getInt(-144, 0);
    createFibroblast(p, birth, Fibroblast::FIB_ACTIVE);
  }
}
#endif
