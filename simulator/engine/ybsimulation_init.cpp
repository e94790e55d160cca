// The simulator's own placements of a new run: the fibroblasts and
// myofibroblasts of the "YB.Init" section, and the random initial dendritic
// cells and fibroblasts.

#include "model/engine/ybsimulation.h"

#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/core/rand.h"
#include "model/engine/initplacement.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"

#include <boost/property_tree/ptree.hpp>

#include <iostream>
#include <stdexcept>

using boost::property_tree::ptree;
using initplacement::placeEach;
using initplacement::readPosition;

// Both kinds go through the same routine and differ only in section name, message words and
// starting state.
void YbSimulation::placeInitFibroblasts(const ptree& init, bool attributes)
{
  placeInitFibroblasts(init, attributes, "Fibroblast", "Init Fibroblast ", "fibroblast", Fibroblast::FIB_ACTIVE);
  placeInitFibroblasts(init, attributes, "Myofibroblast", "Init Myofibroblast ", "myofibroblast", Fibroblast::FIB_MYO);
}

// The dendritic cells go first and lower remaining by reference, so the fibroblasts are checked
// against the compartments that are left.
void YbSimulation::placeRandomDendriticCellsAndFibroblasts(int& remaining, int maxAge)
{
  placeRandomDendriticCells(remaining, maxAge);
  placeRandomFibroblasts(remaining);
}

void YbSimulation::placeInitFibroblasts(const ptree& init, bool attributes, const char* kind, const char* prefix,
                                        const char* word, int state)
{
  const Pos2D dim = getCurrentGrid().getRange();
  placeEach(init, kind, prefix,
            [&](const ptree& e)
            {
    const Pos2D p = readPosition(e, attributes, dim);
    // Fibroblasts need the ODE receptor dynamics. Under another setting the entry is reported and
    // skipped, and no random number is drawn for its birth time.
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

void YbSimulation::placeRandomDendriticCells(int& remaining, int maxAge)
{
  // Dendritic cells are placed only when recruitment runs through one of the two lymph node
  // methods; without a recruitment object there are none.
  if (!_pRecruitment || (_pRecruitment->getMethod() != RECR_LN_ODE && _pRecruitment->getMethod() != RECR_LN_ABM))
    return;
  // The cast cuts off the fraction: 105 macrophages at a share of 0.05 give 5.25, hence 5 cells.
  const int d = static_cast<int>(_PARAM(Core_Mac_initNumber) * _PARAM(Core_DCellZere_percentOfMacInitNumber));
  const int m = 0;  // every random macrophage is placed by now
  // Tested before the first placement, so a failure leaves no part of the cells on the grid.
  // Exactly as many cells as free compartments still passes.
  if (m + d > remaining)
  {
    std::cerr << "The number of initial dendritic cells and initial macrophages to place on the grid, " << (m + d)
              << "(" << m << ", " << d << "), is > the number of grid compartments, " << remaining << "." << std::endl;
    throw std::runtime_error("Fatal error");
  }
  for (int i = 0; i < d; ++i)
  {
    const Pos2D p = drawFreePosition(&YbGrid::canAddMac, "dendritic cell", i);
    // The birth time lies before time 0, so the cell starts the run with an age.
    const int birth = g_Rand.getInt(-maxAge, -2);
    if (_switches.m1m2Dynamics)
      createDCellZere(p, birth, Mac::MAC_M0);
    else
    {
      // In this branch the resting cell is also added to the running total of dendritic cells
      // here.
      createDCellZere(p, birth, Mac::MAC_RESTING);
      _stats.incTotalDCell(Mac::MAC_RESTING);
    }
    // Keeps the caller's count right for the fibroblasts that follow.
    --remaining;
  }
}

void YbSimulation::placeRandomFibroblasts(int remaining)
{
  const int n = _PARAM(Core_Fibroblast_initNumber);
  // Comes before the test of the dynamics, so a run that asks for no fibroblasts prints no message
  // about ignoring them.
  if (n <= 0)
    return;
  if (_switches.tgfbrDynamics != TGFB_ODE)
  {
    std::cerr << "Ignoring random placement of " << n << " initial fibroblasts"
              << " since TGFB ODE receptor dynamics not enabled."
              << " TGFBR Dynamics setting is " << tgfbrDynamicsToStr(_switches.tgfbrDynamics) << "." << std::endl;
    return;
  }
  // As with the dendritic cells, the space is checked before anything is placed: 10 fibroblasts
  // fit 10 remaining compartments, 11 throw.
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
