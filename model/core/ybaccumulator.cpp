#include "model/core/ybaccumulator.h"

// The model uses the accumulator with doubles; compile that once here.
template class YbAccumulator<double>;
