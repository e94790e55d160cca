/*
 * Saves and loads a position as its x element followed by its y.
 */
#include "model/core/pos2d.h"
#include "model/state/archive.h"

template <class Archive>
void Pos2D::serialize(Archive& ar, const unsigned int)
{
  ar& boost::serialization::make_nvp("x", x);
  ar& boost::serialization::make_nvp("y", y);
}

YB_INSTANTIATE_ARCHIVES(Pos2D)
