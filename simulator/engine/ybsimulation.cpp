// The simulator's construction and owned parts: its statistics record is
// sized by the sample counts, and the model owns a lymphatics object.

#include "model/engine/ybsimulation.h"

#include "model/agent/lymphaticszere.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

YbSimulation::YbSimulation(const Pos2D& dim, int maxAgents, const ModelSwitches& switches, int growthRateSamples,
                           int biomassSamples, int reserveSamples)
  : YbSimulationValues(switches, growthRateSamples, biomassSamples, reserveSamples),
    _grid(dim, maxAgents, switches.randomizeGrowthRate, switches.mtbAsAgents, switches.useFba),
    _stats(growthRateSamples, switches.useFba, switches.mtbAsAgents, biomassSamples, reserveSamples)
{
  // If setUp throws, the destructor of this object does not run, so the local unique_ptr frees the
  // lymphatics. The member takes ownership only once nothing more can fail.
  std::unique_ptr<LymphaticsZere> lymphatics(new LymphaticsZere());
  setUp();
  _pLymphatics = lymphatics.release();
}

void YbSimulation::deleteEditionOwned()
{
  delete _pLymphatics;
  // The null pointer makes a second call harmless.
  _pLymphatics = nullptr;
}

std::string tgfbrDynamicsToStr(unsigned value)
{
  static const char* const names[] = {"TGFB_NONE", "TGFB_COARSE", "TGFB_ODE"};
  // Checked before the table is indexed, since the table ends at TGFB_ODE. A value of 2 gives
  // "TGFB_ODE(2)"; 3 prints an error and throws.
  if (value > TGFB_ODE)
  {
    std::cerr << "\n*** ERROR: Invalid TGFBR Dynamics setting: " << value << "\n\n";
    throw std::runtime_error("Fatal error");
  }
  std::ostringstream s;
  s << names[value] << "(" << value << ")";
  return s.str();
}
