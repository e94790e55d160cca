// The parameter file through the whole load sequence of start-up: read,
// walk, computeParams and the checks, into the process-wide parameter set.
#include "tests/fuzz/fuzzsupport.h"

#include "model/params/lungparams.h"
#include "model/params/xmlhandler.h"
#include "model/params/zereparam.h"

#include <boost/property_tree/ptree.hpp>

#include <sstream>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  fuzz::quietStreams();
  ZereParam::getInstance(Pos2D(100, 100));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::istringstream in(fuzz::text(data, size));
  boost::property_tree::ptree tree;
  XMLHandler handler("YB");
  try
  {
    loadParamFile(in, tree, *ZereParam::getInstance(), handler);
  }
  catch (const std::exception&)
  {
    // Start-up reports it as "Error processing arguments: ..." and ends.
  }
  return 0;
}
