// A saved state as --load-state loads it: RunControl::loadState on the file,
// gzip or plain (told by its first bytes), into a model built as script mode
// builds it, then the parameter file's drug records.
//
// A state that loads is then run for one step, as a resumed run goes on.
//
// Input: the first byte chooses the form (bit 0 set: the rest is
// gzip-compressed here first); the rest is the file. The command line grid
// is 10 x 10, the size of the seed states.
#include "tests/fuzz/fuzzsupport.h"

#include "app/run/maininterface.h"
#include "app/common/platform.h"
#include "app/run/runcontrol.h"
#include "app/run/simulation.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/lungparams.h"
#include "model/params/xmlhandler.h"
#include "model/params/zereparam.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <boost/property_tree/ptree.hpp>

#include <clocale>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace
{
const Pos2D DIM(10, 10);

boost::property_tree::ptree g_paramTree;
MainInterface* g_pItfc = nullptr;
RunControl* g_pControl = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  fuzz::quietStreams();
  unsetenv("DISPLAY");
  chooseQtPlatform();
  static int qtArgc = 1;
  static char qtName[] = "simulator";
  static char* qtArgv[] = {qtName, nullptr};
  // Never destroyed: Qt's platform plugin leaves objects behind when its
  // application is, which the leak check at exit would report.
  static QCoreApplication* app = new QCoreApplication(qtArgc, qtArgv);
  (void)app;
  std::setlocale(LC_NUMERIC, "C");

  std::ifstream in(fuzz::sourcePath("simulation/params.xml"));
  XMLHandler handler("YB");
  if (!loadParamFile(in, g_paramTree, *ZereParam::getInstance(DIM), handler))
    throw std::runtime_error("fuzz: the shipped parameter file does not load");
  // Kept for the whole process, as the program keeps them for its run.
  g_pItfc = new MainInterface(DIM, static_cast<unsigned int>(YbGrid::defineMaxAgentsPerCell(false)), false, false,
                              false, false, false, StatsSampleCounts{10, 10, 10});
  g_pControl = new RunControl(g_pItfc, g_paramTree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const std::string rest = fuzz::text(data + 1, size - 1);
  const std::string file = fuzz::writeScratchFile((data[0] & 1) ? fuzz::gzipped(rest) : rest, ".state");
  try
  {
    g_pControl->loadState(file);
  }
  catch (const std::exception&)
  {
    // Start-up prints the message and ends with status 1.
    return 0;
  }
  // A state that loads is run on: what its agents, slots and levels hold is
  // read by the step, not by the load (a dead agent freed by the step but
  // still in a slot is read by the step's later phases).
  try
  {
    Simulation& sim = g_pItfc->getSimulation();
    QMutexLocker model(&sim.getModelMutex());
    YbSimulation& m = sim.getModelSimulation();
    m.solve(false);
  }
  catch (const std::exception&)
  {
    // The run ends with the step's message and status 1.
  }
  return 0;
}
