/*
 * Builds a Boost accumulator set inside the object's byte buffer and forwards each call to it. The
 * constructors create the engine there; every other member reaches it through engineOf, so it
 * relies on a constructor having run. Samples update the engine one at a time and are not stored.
 */
#include "model/stats/statsaccumulator.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/max.hpp>
#include <boost/accumulators/statistics/median.hpp>
#include <boost/accumulators/statistics/min.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/sum.hpp>
#include <boost/accumulators/statistics/variance.hpp>

#include <new>
#include <type_traits>

namespace
{
namespace acc = boost::accumulators;

using Engine =
    acc::accumulator_set<double,
                         acc::stats<acc::tag::variance, acc::tag::sum, acc::tag::min, acc::tag::max, acc::tag::median>>;

// A larger engine would be built past the end of _engine; a smaller one only leaves spare bytes.
static_assert(sizeof(Engine) <= StatsAccumulator::ENGINE_SIZE, "StatsAccumulator::ENGINE_SIZE is too small");
static_assert(alignof(Engine) <= alignof(double), "StatsAccumulator's buffer is aligned too weakly");
// The header's defaulted destructor skips the engine's.
static_assert(std::is_trivially_destructible<Engine>::value, "the engine needs its destructor run");

// The buffer is declared as unsigned char, so launder is needed to obtain a valid pointer to the
// Engine living in it.
Engine& engineOf(unsigned char* buffer)
{
  return *std::launder(reinterpret_cast<Engine*>(buffer));
}

const Engine& engineOf(const unsigned char* buffer)
{
  return *std::launder(reinterpret_cast<const Engine*>(buffer));
}
}  // namespace

StatsAccumulator::StatsAccumulator()
{
  new (_engine) Engine();
}

StatsAccumulator::StatsAccumulator(const StatsAccumulator& other)
{
  new (_engine) Engine(engineOf(other._engine));
}

StatsAccumulator& StatsAccumulator::operator=(const StatsAccumulator& other)
{
  engineOf(_engine) = engineOf(other._engine);
  return *this;
}

void StatsAccumulator::operator()(double x)
{
  engineOf(_engine)(x);
}

std::size_t StatsAccumulator::count() const
{
  // Engine's tag list does not name count or mean: variance brings both in as dependencies.
  return acc::count(engineOf(_engine));
}

double StatsAccumulator::sum() const
{
  return acc::sum(engineOf(_engine));
}

double StatsAccumulator::mean() const
{
  return acc::mean(engineOf(_engine));
}

double StatsAccumulator::variance() const
{
  // Samples 1 and 3 have mean 2 and give 1 here, not 2.
  return acc::variance(engineOf(_engine));
}

double StatsAccumulator::min() const
{
  return acc::min(engineOf(_engine));
}

double StatsAccumulator::max() const
{
  return acc::max(engineOf(_engine));
}

double StatsAccumulator::median() const
{
  return acc::median(engineOf(_engine));
}
