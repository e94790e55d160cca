#ifndef YB_MODEL_STATS_ONLINESTAT_H
#define YB_MODEL_STATS_ONLINESTAT_H

// Running statistics of a sample stream by Welford's method: count, mean and
// the sum of squared deviations from the mean. All 0 while empty.
class OnlineStat
{
public:
  OnlineStat() : _n(0), _mean(0.0), _M2(0.0) {}
  virtual ~OnlineStat() {}

  void update(double x)
  {
    const double d = x - _mean;
    _n += 1;
    _mean += d / _n;
    _M2 += (x - _mean) * d;
  }
  void reset()
  {
    _n = 0;
    _mean = 0.0;
    _M2 = 0.0;
  }

  int getN() const { return _n; }
  double getMean() const { return _mean; }
  double getM2() const { return _M2; }
  // Sample variance _M2 / (n - 1) and squared standard error of the mean
  // _M2 / (n - 1) / n; meaningful from two samples on.
  double variance() const { return _M2 / (_n - 1); }
  double squaredStandardError() const { return _M2 / (_n - 1) / _n; }

private:
  int _n;
  double _mean;
  double _M2;
};

#endif
