// The Init section as a new run's initialisation reads it: the placements of
// cells, bacteria and sources, the drug records named on the command line
// (their Drugs, DDTS and Init elements) and the initial layer values.
//
// Input: the first line is the command line's antibiotic list, the rest the
// parameter file. The parameter set itself is the shipped one, loaded once:
// the parameter target covers its reading.
#include "tests/fuzz/fuzzsupport.h"

#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/lungparams.h"
#include "model/params/xmlhandler.h"
#include "model/params/zereparam.h"

#include <boost/property_tree/ptree.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
const Pos2D DIM(100, 100);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  fuzz::quietStreams();
  std::ifstream in(fuzz::sourcePath("simulation/params.xml"));
  boost::property_tree::ptree tree;
  XMLHandler handler("YB");
  if (!loadParamFile(in, tree, *ZereParam::getInstance(DIM), handler))
    throw std::runtime_error("fuzz: the shipped parameter file does not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string input = fuzz::text(data, size);
  const std::size_t eol = input.find('\n');
  const std::string antibiotics = input.substr(0, eol);
  std::istringstream in(eol == std::string::npos ? std::string() : input.substr(eol + 1));
  boost::property_tree::ptree tree;
  try
  {
    XMLHandler("YB").read(in, tree);
  }
  catch (const std::exception&)
  {
    return 0;  // the parameter target's business
  }

  // As script mode builds the model: default switches, probability recruitment.
  g_Rand.setSeed(1);
  YbSimulation model(DIM, YbGrid::defineMaxAgentsPerCell(false), ModelSwitches{}, 10, 10, 10);
  model.setOdeSolver(static_cast<ODESolvers::ODEMethod>(4));
  model.setDiffusionMethod(static_cast<DiffusionMethod>(4));
  model.setRecruitmentMethod(static_cast<RecruitmentMethod>(0), nullptr, 28800, false);
  try
  {
    model.init(tree, true, antibiotics);
  }
  catch (const std::exception&)
  {
    // Start-up prints the message and ends with status 1.
  }
  return 0;
}
