#include "model/mtb/mtbgroup.h"

#include <cmath>
#include <iostream>
#include <limits>

int MtbGroup::warningCount = 0;

namespace
{
const int MAX_HISTOGRAM_WARNINGS = 10;

// The bin as the warning reports it: the truncated value, saturated into the
// int range (a NaN reports the lowest int) so that the conversion is defined.
int truncatedBin(double q)
{
  if (std::isnan(q))
    return std::numeric_limits<int>::min();
  if (q >= 2147483647.0)
    return std::numeric_limits<int>::max();
  if (q <= -2147483648.0)
    return std::numeric_limits<int>::min();
  return static_cast<int>(q);
}
}  // namespace

int MtbGroup::growthRateHistogramIndex(const char* where, double rate, const std::string& statName, double minRate,
                                       double maxRate, int nBins)
{
  if (nBins < 1)
    return -1;
  const double q = (rate - minRate) / (maxRate - minRate) * nBins;
  // Compared as doubles: a rate far outside the range (or an empty range)
  // would overflow the int conversion.
  if (q >= nBins)
  {
    growthRateHistogramWarning(where, rate, statName, maxRate, truncatedBin(q));
    return nBins - 1;
  }
  if (!(q > -1.0))
  {
    growthRateHistogramWarning(where, rate, statName, maxRate, truncatedBin(q));
    return 0;
  }
  return static_cast<int>(q);
}

void MtbGroup::growthRateHistogramWarning(const char* where, double rate, const std::string& statName, double max,
                                          int idx)
{
  if (warningCount > MAX_HISTOGRAM_WARNINGS)
    return;
  std::cerr << where << ", Warning: mtb growth rate  = " << rate << " higher than " << statName
            << " growth rate max = " << max << ", idx: " << idx << std::endl;
  if (warningCount == MAX_HISTOGRAM_WARNINGS)
    std::cerr << "The maximum number of warnings for growth rate distribution(" << MAX_HISTOGRAM_WARNINGS
              << ") has been reached. No further warnings will be displayed" << std::endl;
  ++warningCount;
}
