#ifndef YB_MODEL_CORE_BORDEREDLAYER_H
#define YB_MODEL_CORE_BORDEREDLAYER_H

#include "model/core/cachelinealloc.h"

// A field over the grid inside a border one compartment wide, entry
// (r, c) at r (dimY + 2) + c: the molecule layers, their scratch copies and
// the drugs' free fields. Entry 1, the first compartment column of border
// row 0, starts a cache line. The diffusion's vector loops take a row from
// its first compartment, r (dimY + 2) + 1, on: their stores then straddle
// no line in the rows that start a multiple of four entries from entry 1
// (all rows when dimY + 2 is a multiple of 4, every other one when it is
// even, as on 100 x 100), and pairs of entries straddle none when dimY is
// even.
using BorderedLayer = CacheLineVector<double, 1>;

// One value per compartment, plain index (the array starts a line).
template <class T>
using PlainLayer = CacheLineVector<T>;

#endif
