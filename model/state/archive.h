#ifndef YB_MODEL_STATE_ARCHIVE_H
#define YB_MODEL_STATE_ARCHIVE_H

// The saved-state frame shared by every *_archive.cpp: the two XML archives,
// the element forms (name-value pairs, base objects, collections, pointers,
// export keys) and the explicit instantiation of a class's serialize for both.
// Only the archive files include this; headers include archivefwd.h.

// The archives must come before export.hpp so exported classes register with them.
#include <boost/archive/xml_oarchive.hpp>

#include "model/state/xmlstateiarchive.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/valarray.hpp>
#include <boost/serialization/vector.hpp>

#include "model/state/statecheck.h"

#include <cstddef>
#include <string>
#include <vector>

namespace yb_archive
{
using OArchive = boost::archive::xml_oarchive;
using IArchive = XmlStateIArchive;
}

// An enumeration element, as the library writes one (its int). Reading takes
// the int, refuses it outside lo..hi ("Invalid saved state: <what> is ...")
// and only then stores it.
template <class Archive, class Enum>
void enumElement(Archive& ar, const char* name, Enum& value, Enum lo, Enum hi, const std::string& what)
{
  if constexpr (Archive::is_saving::value)
  {
    const int number = static_cast<int>(value);
    ar& boost::serialization::make_nvp(name, number);
  }
  else
  {
    int number = 0;
    ar& boost::serialization::make_nvp(name, number);
    value = statecheck::toEnum(what, number, lo, hi);
  }
}

// A layer whose storage is placed for the vector loops (cachelinealloc.h),
// as the element of the std::vector of its values: the file, class numbers
// included, is the same wherever the values are kept.
template <class Archive, class T, class Alloc>
void layerElement(Archive& ar, const char* name, std::vector<T, Alloc>& layer)
{
  if constexpr (Archive::is_saving::value)
  {
    const std::vector<T> values(layer.begin(), layer.end());
    ar& boost::serialization::make_nvp(name, values);
  }
  else
  {
    std::vector<T> values;
    ar& boost::serialization::make_nvp(name, values);
    layer.assign(values.begin(), values.end());
  }
}

// A layer of a grid whose _dim has given its size: a loaded count of any
// other size is refused before an entry is read ("Invalid saved state:
// <label> <name> has <count> entries, expected <size>").
template <class Archive, class T, class Alloc>
void sizedLayerElement(Archive& ar, const std::string& label, const char* name, std::vector<T, Alloc>& layer,
                       std::size_t size)
{
  if constexpr (Archive::is_loading::value)
    ar.expectCount(label + " " + name, size);
  layerElement(ar, name, layer);
}

// Both archives share one element sequence; instantiate it for each.
#define YB_INSTANTIATE_ARCHIVES(Class)                                                             \
  template void Class::serialize<yb_archive::OArchive>(yb_archive::OArchive&, const unsigned int); \
  template void Class::serialize<yb_archive::IArchive>(yb_archive::IArchive&, const unsigned int);

#endif
