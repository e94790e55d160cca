#ifndef YB_MODEL_ENGINE_INITPLACEMENT_H
#define YB_MODEL_ENGINE_INITPLACEMENT_H

#include "model/core/pos2d.h"

#include <boost/property_tree/ptree.hpp>

#include <exception>
#include <iostream>
#include <stdexcept>

// The placement elements of the "YB.Init" section, as the initialisation
// reads them.
namespace initplacement
{
// The position of one placement element: its attributes (or its children).
inline Pos2D readPosition(const boost::property_tree::ptree& element, bool attributes, const Pos2D& dim)
{
  const boost::property_tree::ptree& values = attributes ? element.get_child("<xmlattr>") : element;
  return Pos2D(values, Pos2D(dim.x / 2, dim.y / 2), dim);
}

// Runs place for every element named kind, in document order. A failure of
// one element prints the kind's prefix and its text, then ends the
// initialisation with "Fatal error".
template <class Place>
void placeEach(const boost::property_tree::ptree& init, const char* kind, const char* prefix, Place place)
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
}  // namespace initplacement

#endif
