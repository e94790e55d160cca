#include "app/startup/options.h"
#include "app/startup/startupparts.h"

#include <boost/program_options/value_semantic.hpp>

namespace po = boost::program_options;

namespace startupdetail
{
void addTgfbrDynamicsOption(po::options_description& group, StartupSettings& s)
{
  group.add_options()("tgfbr-dynamics", po::value<unsigned int>(&s.tgfbrDynamics)->default_value(0),
                      "Use molecular level TGFB/TGFBR dynamics in the model: 0 - don't use, 1 - coarse grained, 2 - "
                      "odes");
}

void addTgfbDepletionOption(po::options_description& group, StartupSettings& s)
{
  group.add_options()("tgfb-depletion", po::value<int>(&s.tgfbDepletionTimeStep)->default_value(-1),
                      "The time step at which to stop secreting tgfb.  -1: no depletion");
}
}  // namespace startupdetail
