#ifndef YB_MODEL_STATS_STATSACCUMULATOR_H
#define YB_MODEL_STATS_STATSACCUMULATOR_H

#include <cstddef>

// Running statistics of a stream of doubles: count, mean, population variance,
// sum, minimum (the largest finite double while empty), maximum (its negative
// while empty) and a P-square median estimate. Add a sample with acc(x);
// empty it by assigning StatsAccumulator().
//
// The arithmetic is Boost.Accumulators', held by value in a fixed buffer and
// reached only from statsaccumulator.cpp: this header is seen by nearly every
// file, and copies (the statistics record is copied every step) allocate
// nothing.
class StatsAccumulator
{
public:
  StatsAccumulator();
  StatsAccumulator(const StatsAccumulator& other);
  StatsAccumulator& operator=(const StatsAccumulator& other);
  // The engine holds plain numbers only (checked where it is defined).
  ~StatsAccumulator() = default;

  void operator()(double x);

  std::size_t count() const;
  double sum() const;
  double mean() const;
  // Divided by the count, not by the count less one.
  double variance() const;
  double min() const;
  double max() const;
  double median() const;

  // The engine's size with Boost 1.74; the definition checks that it fits.
  static constexpr std::size_t ENGINE_SIZE = 224;

private:
  alignas(alignof(double)) unsigned char _engine[ENGINE_SIZE];
};

#endif
