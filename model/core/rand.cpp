/*
 * Seeds, refills, saves and restores the two engines behind the header's inline draws. Both start
 * from the same seed; after that a draw calls twist once the 624 integer words are used up, while
 * the real engine renews one value per step and needs no refill. Saving and restoring copy the
 * whole state, and equality is defined on that copy.
 */
#include "model/core/rand.h"

#include <sys/time.h>

#include <sstream>
#include <stdexcept>

Rand g_Rand(1);

bool Rand::State::operator==(const State& o) const
{
  return seed == o.seed && intWords == o.intWords && intIndex == o.intIndex && realValues == o.realValues &&
         realCarry == o.realCarry && realIndex == o.realIndex && lastReal == o.lastReal && lastInt == o.lastInt;
}

void Rand::MersenneTwister::seed(uint32_t s)
{
  // A zero seed would leave the twister in a poor state; 4357 is the
  // classic replacement.
  _x[0] = s == 0 ? 4357u : s;
  for (uint32_t i = 1; i < static_cast<uint32_t>(MT_N); ++i)
    _x[i] = 1812433253u * (_x[i - 1] ^ (_x[i - 1] >> 30)) + i;
  // Marks every word as used, so the first next() runs twist before it hands out a number.
  _index = MT_N;
}

void Rand::MersenneTwister::twist()
{
  const int M = 397;
  const uint32_t upper = 0x80000000u;
  const uint32_t lower = 0x7fffffffu;
  const uint32_t matrix = 0x9908b0dfu;
  int i = 0;
  for (; i < MT_N - M; ++i)
  {
    const uint32_t y = (_x[i] & upper) | (_x[i + 1] & lower);
    _x[i] = _x[i + M] ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
  }
  // From i = 227 on, i + 397 passes the end and wraps: word 227 takes word 0, already renewed in
  // this pass, so the words must be renewed in ascending order.
  for (; i < MT_N - 1; ++i)
  {
    const uint32_t y = (_x[i] & upper) | (_x[i + 1] & lower);
    _x[i] = _x[i + M - MT_N] ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
  }
  const uint32_t y = (_x[MT_N - 1] & upper) | (_x[0] & lower);
  _x[MT_N - 1] = _x[M - 1] ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
  _index = 0;
}

void Rand::SubtractWithCarry48::seed(uint32_t s)
{
  // The ring is filled from a multiplicative congruential generator; each
  // value takes two of its outputs: the first scaled by 2^-48, the low 16
  // bits of the second by 2^-16.
  const uint64_t m = 2147483563u;
  uint64_t z = s == 0 ? 19780503u : s % m;
  // A seed that is a multiple of m reduces to 0, and the generator would then stay at 0 for good.
  if (z == 0)
    z = 1;
  const double two16inv = 1.0 / 65536.0;
  for (int i = 0; i < SWC_R; ++i)
  {
    z = (40014u * z) % m;
    const uint64_t a = z;
    z = (40014u * z) % m;
    const uint64_t b = z;
    // a is below 2^31, so its part is below 2^-17 and the sum stays under 65535/65536 + 2^-17,
    // less than 1; both parts are whole multiples of 2^-48.
    _x[i] = static_cast<double>(a) * ULP + static_cast<double>(b & 0xffffu) * two16inv;
  }
  _carry = _x[SWC_R - 1] == 0.0 ? ULP : 0.0;
  _k = 0;
}

Rand::Rand(unsigned int seed) : _seed(seed), _eng(), _realEng(), _realDist{0.0, 1.0}, _lastReal(0.0), _lastInt(0)
{
  _eng.seed(seed);
  _realEng.seed(seed);
}

void Rand::setSeed(unsigned int seed)
{
  _seed = seed;
  _eng.seed(seed);
  _realEng.seed(seed);
}

void Rand::badInterval(const char* op)
{
  throw std::runtime_error(std::string(op) + ": the lower bound exceeds the upper bound");
}

std::string Rand::test() const
{
  std::ostringstream os;
  os << ", last real: " << _lastReal << ", last int: " << _lastInt;
  return os.str();
}

Rand::State Rand::getState() const
{
  State s;
  s.seed = _seed;
  s.intWords = _eng._x;
  s.intIndex = _eng._index;
  s.realValues = _realEng._x;
  s.realCarry = _realEng._carry;
  s.realIndex = _realEng._k;
  s.lastReal = _lastReal;
  s.lastInt = _lastInt;
  return s;
}

void Rand::setState(const State& s)
{
  // The checks come before the first assignment, so a rejected state leaves the generator as it
  // was. Index 624 is allowed because next() twists first, whereas the real engine reads _x[_k]
  // before it wraps and needs an index below 24.
  if (s.intIndex > static_cast<uint32_t>(MT_N))
    throw std::runtime_error("Rand::setState: integer engine index out of range");
  if (s.realIndex >= static_cast<uint32_t>(SWC_R))
    throw std::runtime_error("Rand::setState: real engine index out of range");
  if (s.realCarry != 0.0 && s.realCarry != SubtractWithCarry48::ULP)
    throw std::runtime_error("Rand::setState: real engine carry is neither 0 nor 2^-48");
  for (double v : s.realValues)
  {
    // Every value is a whole multiple of 2^-48 in [0, 1).
    if (!(v >= 0.0 && v < 1.0) || std::floor(v / SubtractWithCarry48::ULP) != v / SubtractWithCarry48::ULP)
      throw std::runtime_error("Rand::setState: real engine value is not a multiple of 2^-48 in [0, 1)");
  }
  _seed = s.seed;
  _eng._x = s.intWords;
  _eng._index = s.intIndex;
  _realEng._x = s.realValues;
  _realEng._carry = s.realCarry;
  _realEng._k = s.realIndex;
  _lastReal = s.lastReal;
  _lastInt = s.lastInt;
}

bool Rand::operator==(const Rand& o) const
{
  return getState() == o.getState();
}

unsigned int createTimeSeed()
{
  timeval tv;
  if (gettimeofday(&tv, nullptr) != 0)
    throw std::runtime_error("Error getting current high resolution time.");
  // The microseconds stay below 1000000, so they change only the low 20 bits.
  return static_cast<uint32_t>(tv.tv_sec) ^ static_cast<uint32_t>(tv.tv_usec);
}
