#ifndef YB_MODEL_STATE_YBSIMULATIONVERSION_H
#define YB_MODEL_STATE_YBSIMULATIONVERSION_H

// The class version of the model's root element: 4386 in the simulator, 3488
// in the legacy edition, whose states are of an earlier form that neither
// program reads as the other's. The library's
// version macro refuses versions above 255, so the trait is written out here;
// every file that writes, reads or defines the root includes this before
// using it.

#include "model/core/edition.h"

#include <boost/mpl/int.hpp>
#include <boost/mpl/integral_c_tag.hpp>
#include <boost/serialization/version.hpp>

class YbSimulation;

namespace yb_archive
{
// Each program's name, revision and saved-state version: a state tells by
// its version which program wrote it.
struct ProgramEdition
{
  const char* program;
  const char* revision;
  unsigned int stateVersion;
};
constexpr ProgramEdition SIMULATOR_EDITION{"simulator", "r4386", 4386};
constexpr ProgramEdition LEGACY_PROGRAM_EDITION{"simulator-legacy", "r3510", 3488};
constexpr ProgramEdition THIS_EDITION = LEGACY_EDITION ? LEGACY_PROGRAM_EDITION : SIMULATOR_EDITION;
constexpr ProgramEdition OTHER_EDITION = LEGACY_EDITION ? SIMULATOR_EDITION : LEGACY_PROGRAM_EDITION;

constexpr unsigned int YB_STATE_VERSION = THIS_EDITION.stateVersion;
}

namespace boost
{
namespace serialization
{
template <>
struct version<YbSimulation>
{
  typedef mpl::int_<static_cast<int>(yb_archive::YB_STATE_VERSION)> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};
}  // namespace serialization
}  // namespace boost

#endif
