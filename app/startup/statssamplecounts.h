#ifndef YB_APP_STARTUP_STATSSAMPLECOUNTS_H
#define YB_APP_STARTUP_STATSSAMPLECOUNTS_H

// The bin counts of the statistics' bacterial histograms (growth rate,
// biomass, reserve), as the command line gives them.
struct StatsSampleCounts
{
  unsigned int growthRate = 10;
  unsigned int biomass = 10;
  unsigned int reserve = 10;
};

#endif
