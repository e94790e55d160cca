#ifndef YB_MODEL_STATE_YBSIMULATIONVERSION_H
#define YB_MODEL_STATE_YBSIMULATIONVERSION_H

// The class version of the model's root element. The library's version macro
// refuses versions above 255, so the trait is written out here; every file
// that writes, reads or defines the root includes this before using it.

#include <boost/mpl/int.hpp>
#include <boost/mpl/integral_c_tag.hpp>
#include <boost/serialization/version.hpp>

class YbSimulation;

namespace boost
{
namespace serialization
{
template <>
struct version<YbSimulation>
{
  typedef mpl::int_<4386> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};
}  // namespace serialization
}  // namespace boost

namespace yb_archive
{
const unsigned int YB_STATE_VERSION = 4386;
}

#endif
