#ifndef YB_MODEL_CORE_YBACCUMULATOR_H
#define YB_MODEL_CORE_YBACCUMULATOR_H

#include <algorithm>
#include <cstdint>

#include "model/core/archivefwd.h"

// One-pass statistics of a stream of samples (Welford's method): count, sum,
// running mean, running sum of squared deviations from the mean, minimum
// and maximum. While empty, every field is 0.
template <typename T>
class YbAccumulator
{
public:
  YbAccumulator() : _n(0), _sum(0), _mean(0), _M2(0), _min(0), _max(0) {}
  virtual ~YbAccumulator() {}

  void add(T x)
  {
    _n = _n + 1;
    _sum = _sum + x;
    const T delta = x - _mean;
    _mean = _mean + delta / static_cast<T>(_n);
    _M2 = _M2 + (x - _mean) * delta;
    if (_n == 1)
    {
      _min = x;
      _max = x;
    }
    else
    {
      _max = std::max(x, _max);
      _min = std::min(x, _min);
    }
  }

  void reset()
  {
    _n = 0;
    _sum = _mean = _M2 = _min = _max = T(0);
  }

  int64_t getN() const { return _n; }
  T getSum() const { return _sum; }
  T getMean() const { return _mean; }
  T getM2() const { return _M2; }
  T getMin() const { return _min; }
  T getMax() const { return _max; }

  // Puts back all six fields as a saved state holds them.
  void restore(int64_t n, T sum, T mean, T M2, T min, T max)
  {
    _n = n;
    _sum = sum;
    _mean = mean;
    _M2 = M2;
    _min = min;
    _max = max;
  }

private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);

  int64_t _n;
  T _sum;
  T _mean;
  T _M2;
  T _min;
  T _max;
};

extern template class YbAccumulator<double>;

#endif
