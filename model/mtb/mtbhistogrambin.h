// Binning shared by the bacteria groups' reserve and biomass histograms.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mtbhistogram
{
// A bin from a real position: truncated toward zero, at most bins - 1 and at
// least 0 (NaN: bin 0), compared as a real so that no position overflows the int.
inline int clampedBin(double position, int bins)
{
  if (!(position > 0.0))
    return 0;
  if (position >= bins - 1)
    return bins - 1;
  return static_cast<int>(position);
}

// Adds weight to a bin, bounded by the histogram's own length; an empty
// histogram takes nothing.
inline void addToBin(std::vector<double>& freq, int bin, double weight)
{
  if (freq.empty())
    return;
  freq[static_cast<std::size_t>(std::min(bin, static_cast<int>(freq.size()) - 1))] += weight;
}
}  // namespace mtbhistogram
