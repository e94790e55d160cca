/*
 * Builds and frees what a model owns and derives the sub-step counts from the two time steps.
 * setUp fills the solver and vascular pointers, setRecruitment replaces the strategy during the
 * model's life, and the destructor deletes them along with the agents.
 */
#include "model/engine/ybsimulation.h"

#include "model/agentbase/agent.h"
#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/engine/listedagents.h"
#include "model/engine/ttest.h"
#include "model/params/zereparam.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/vascular/vascular.h"

#include <memory>
#include <sstream>
#include <stdexcept>

namespace
{
// A time step the sub-step counts divide by; refused unless > 0 (which also
// refuses NaN).
double positiveTimestep(double value, const char* name)
{
  if (!(value > 0.0))
  {
    std::ostringstream msg;
    msg << "YbSimulation, " << name << " must be greater than 0, not " << value;
    throw std::runtime_error(msg.str());
  }
  return value;
}

template <class T>
void deleteList(std::vector<T*>& list)
{
  for (T* agent : list)
    delete agent;
  list.clear();
}
}  // namespace

void YbSimulation::setUp()
{
  const double dtDiffusion = positiveTimestep(_PARAM(Core_timestepDiffusion), "Core.timestepDiffusion");
  const double dtMolecular = positiveTimestep(_PARAM(Core_timestepMolecular), "Core.timestepMolecular");

  // Smart pointers hold both objects until both exist, so a throw from the second constructor
  // frees the first.
  std::unique_ptr<YbDiffusion> diffusion(new YbDiffusionADE_Swap());
  std::unique_ptr<Vascular> vascular(new Vascular());
  _pDiffusion = diffusion.release();
  _pVascular = vascular.release();

  const Pos2D& size = _grid.getCurrentGrid().getRange();
  Agent::_center = Pos2D(size.x / 2, size.y / 2);
  // The casts drop any fraction: steps of 30 s and 10 s give 3 and 20, but a diffusion step of 45
  // s gives 13 sub-steps, not 13.33.
  _switches.numMolecularPerDiffusion = static_cast<int>(dtDiffusion / dtMolecular);
  _switches.numDiffusionPerAgent = static_cast<int>(600.0 / dtDiffusion);
}

YbSimulation::~YbSimulation()
{
  deleteOwned();
  deleteAgents();
}

void YbSimulation::deleteOwned()
{
  delete _pRecruitment;
  delete _pVascular;
  deleteEditionOwned();
  delete _pDiffusion;
  delete _pTTest[0];
  delete _pTTest[1];
  // With the pointers null, a later delete of them does nothing.
  _pTTest[0] = _pTTest[1] = nullptr;
  _pRecruitment = nullptr;
  _pVascular = nullptr;
  _pDiffusion = nullptr;
}

void YbSimulation::deleteAgents()
{
  _agents.forEach([](auto& list) { deleteList(list); });
}

void YbSimulation::setRecruitment(RecruitmentBase* strategy)
{
  // Without this test, passing the installed strategy again would delete it and keep a pointer to
  // the freed object.
  if (strategy == _pRecruitment)
    return;
  delete _pRecruitment;
  _pRecruitment = strategy;
}

void YbSimulation::convertSimTime(int timeStep, int& days, int& hours, int& minutes)
{
  // Time step 200 is day 1 with 56 steps over: 9 hours and 2 steps, so 20 minutes.
  days = timeStep / 144;
  hours = (timeStep % 144) / 6;
  minutes = ((timeStep % 144) % 6) * 10;
}

std::ostream& operator<<(std::ostream& os, AgentType type)
{
  return os << agentTypeName(type);
}
