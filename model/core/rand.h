#ifndef YB_MODEL_CORE_RAND_H
#define YB_MODEL_CORE_RAND_H

#include "model/core/archivefwd.h"
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

// The model's random generator: a Mersenne twister (MT19937) for integers and
// a 48-bit floating-point subtract-with-carry engine (lags 10 and 24) for
// reals. Both engines and every mapping of their output to a range are coded
// here by hand, so a seed reproduces a run on any compiler or library
// version, and a saved state resumes it with exactly the numbers it would
// have drawn. Copying a Rand copies its whole state; the copy continues the
// same sequence independently.
class Rand
{
public:
  static constexpr int MT_N = 624;  // words of the integer engine
  static constexpr int SWC_R = 24;  // values of the real engine (long lag)

  // The complete persistent state: enough to continue both sequences exactly.
  struct State
  {
    uint32_t seed = 0;
    std::array<uint32_t, MT_N> intWords{};
    uint32_t intIndex = MT_N;                // 0..624; 624 regenerates on the next draw
    std::array<double, SWC_R> realValues{};  // each a multiple of 2^-48 in [0, 1)
    double realCarry = 0.0;                  // 0 or 2^-48
    uint32_t realIndex = 0;                  // 0..23
    double lastReal = 0.0;
    int32_t lastInt = 0;

    bool operator==(const State& o) const;
    bool operator!=(const State& o) const { return !(*this == o); }
  };

  explicit Rand(unsigned int seed);
  ~Rand() {}

  // Reseeds both engines as the constructor does; the last values are kept.
  void setSeed(unsigned int seed);
  unsigned int getSeed() const { return _seed; }

  // Uniform in [0, 1).
  double getReal();
  // Uniform in [min, max). An empty interval (min == max) returns min after
  // taking the one engine step a draw takes; min > max (or a NaN bound)
  // throws std::runtime_error.
  double getReal(double min, double max);
  // Uniform in [min, max], both ends included; min == max takes no engine step.
  // min > max throws std::runtime_error.
  int getInt(int min, int max);
  // exp(mu + sigma * z), z standard normal (cosine half of Box-Muller);
  // always two real engine steps.
  double getLogNormal(double mu, double sigma);

  // ", last real: <r>, last int: <i>"
  std::string test() const;

  double getLastReal() const { return _lastReal; }
  int getLastInt() const { return _lastInt; }

  // Whole-state access for the saved state and the display copy.
  State getState() const;
  // Throws std::runtime_error when the state is not one the engines can be in.
  void setState(const State& state);

  // Equal when both would continue with the same numbers and hold the same
  // seed and last values (the way to count or check draws).
  bool operator==(const Rand& o) const;
  bool operator!=(const Rand& o) const { return !(*this == o); }

private:
  class MersenneTwister
  {
  public:
    void seed(uint32_t s);
    uint32_t next()
    {
      if (_index >= MT_N)
        twist();
      uint32_t y = _x[_index++];
      y ^= y >> 11;
      y ^= (y << 7) & 0x9d2c5680u;
      y ^= (y << 15) & 0xefc60000u;
      y ^= y >> 18;
      return y;
    }

    std::array<uint32_t, MT_N> _x{};
    uint32_t _index = MT_N;

  private:
    void twist();
  };

  class SubtractWithCarry48
  {
  public:
    static constexpr double ULP = 1.0 / 281474976710656.0;  // 2^-48

    void seed(uint32_t s);
    double next()
    {
      // the element 10 places behind k in the ring of 24
      const uint32_t j = (_k + 14) % SWC_R;
      double v = _x[j] - _x[_k] - _carry;
      if (v < 0)
      {
        v += 1.0;
        _carry = ULP;
      }
      else
      {
        _carry = 0.0;
      }
      _x[_k] = v;
      _k = (_k + 1) % SWC_R;
      return v;
    }

    std::array<double, SWC_R> _x{};
    double _carry = 0.0;
    uint32_t _k = 0;
  };

  struct UnitInterval
  {
    double _min;
    double _max;
  };

  [[noreturn]] static void badInterval(const char* op);

  uint32_t _seed;
  MersenneTwister _eng;
  SubtractWithCarry48 _realEng;
  UnitInterval _realDist;
  double _lastReal;
  int32_t _lastInt;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

// The one generator of the model; Rand(1) until start-up reseeds it.
extern Rand g_Rand;

// A seed from the time of day: low 32 bits of the seconds XOR the microseconds.
// Throws std::runtime_error when the clock cannot be read.
unsigned int createTimeSeed();

inline double Rand::getReal(double min, double max)
{
  if (!(min < max))
  {
    if (min == max)
    {
      // An empty interval (a spread of 0 is a legitimate setting): the
      // redraw test could never pass, so take the draw and return the bound.
      _realEng.next();
      _lastReal = min;
      return min;
    }
    badInterval("Rand::getReal");
  }
  double value;
  do
  {
    const double u = _realEng.next();
    value = u * (max - min) + min;
  } while (!(value < max));
  _lastReal = value;
  return value;
}

inline double Rand::getReal()
{
  return getReal(_realDist._min, _realDist._max);
}

inline int Rand::getInt(int min, int max)
{
  if (min > max)
    badInterval("Rand::getInt");
  const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
  uint32_t r;
  if (range == 0)
  {
    r = 0;
  }
  else if (range == 0xffffffffu)
  {
    r = _eng.next();
  }
  else
  {
    const uint32_t brange = 0xffffffffu;
    uint32_t bucket = brange / (range + 1);
    if (brange % (range + 1) == range)
      ++bucket;
    do
    {
      r = _eng.next() / bucket;
    } while (r > range);
  }
  _lastInt = static_cast<int32_t>(static_cast<uint32_t>(min) + r);
  return _lastInt;
}

inline double Rand::getLogNormal(double mu, double sigma)
{
  double u1, u2;
  do
    u1 = _realEng.next();
  while (!(u1 < 1.0));
  do
    u2 = _realEng.next();
  while (!(u2 < 1.0));
  const double pi = 3.14159265358979323846;
  const double n = std::cos(2.0 * pi * u1) * std::sqrt(-2.0 * std::log(1.0 - u2)) * sigma + mu;
  _lastReal = n;
  const double value = std::exp(n);
  _lastReal = value;
  return value;
}

#endif
