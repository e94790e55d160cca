/*
 * Reads and writes an accumulator's fields through one serialize, so the element names and their
 * order are the saved format in both directions.
 */
#include "model/state/archive.h"

#include "model/core/ybaccumulator.h"

template <typename T>
template <class Archive>
void YbAccumulator<T>::serialize(Archive& ar, const unsigned int)
{
  ar& boost::serialization::make_nvp("_n", _n);
  ar& boost::serialization::make_nvp("_sum", _sum);
  ar& boost::serialization::make_nvp("_mean", _mean);
  ar& boost::serialization::make_nvp("_M2", _M2);
  ar& boost::serialization::make_nvp("_min", _min);
  ar& boost::serialization::make_nvp("_max", _max);
}

// The template body is visible only in this source file, so another element type needs its own
// instantiation here.
YB_INSTANTIATE_ARCHIVES(YbAccumulator<double>)
