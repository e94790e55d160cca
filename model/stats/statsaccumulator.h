#ifndef YB_MODEL_STATS_STATSACCUMULATOR_H
#define YB_MODEL_STATS_STATSACCUMULATOR_H

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/max.hpp>
#include <boost/accumulators/statistics/median.hpp>
#include <boost/accumulators/statistics/min.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/sum.hpp>
#include <boost/accumulators/statistics/variance.hpp>

// Running statistics of a stream of doubles: count, mean, population variance,
// sum, minimum (the largest finite double while empty), maximum (its negative
// while empty) and a P-square median estimate. Add a sample with acc(x);
// empty it by assigning StatsAccumulator(). Read it with
// boost::accumulators::count / mean / variance / sum / min / max / median.
using StatsAccumulator = boost::accumulators::accumulator_set<
    double, boost::accumulators::stats<boost::accumulators::tag::variance, boost::accumulators::tag::sum,
                                       boost::accumulators::tag::min, boost::accumulators::tag::max,
                                       boost::accumulators::tag::median>>;

#endif
