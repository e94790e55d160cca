/*
 * Converts the two engines of Rand to text and back. Writing puts the words or values in order
 * from the oldest, whatever the current index is. Reading therefore needs no index from the text:
 * it fills local arrays, refuses bad input by throwing, and assigns the state only when the whole
 * text is good.
 */
#include "model/state/randtext.h"

#include <array>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace
{
// The middle lag of the recurrence; 624 - 397 = 227 is the distance used in untwist.
const int MT_M = 397;
const uint32_t MT_UPPER = 0x80000000u;
const uint32_t MT_LOWER = 0x7fffffffu;
const uint32_t MT_MATRIX_A = 0x9908b0dfu;
// 2^48. Scaling by a power of two changes only the exponent of a double, so values survive the
// round trip exactly.
const double TWO48 = 281474976710656.0;

// Given w = X(n) ^ X(n - 227), returns (X(n - 624) & upper) | (X(n - 623) & lower).
uint32_t untwist(uint32_t w)
{
  // Twisting shifts right, which clears the top bit, and then applies MT_MATRIX_A if the lowest
  // bit was 1. As that constant has its top bit set, the top bit of w reveals the lost lowest bit:
  // 0x9908b0df gives 1, and 2 gives 4.
  if (w & MT_UPPER)
    return ((w ^ MT_MATRIX_A) << 1) | 1u;
  return w << 1;
}

[[noreturn]] void refuse(const char* element, const std::string& detail)
{
  throw std::runtime_error(std::string("Invalid saved state: g_Rand ") + element + " " + detail);
}
}  // namespace

std::string RandText::engToText(const Rand::State& state)
{
  const int n = Rand::MT_N;
  const int i = static_cast<int>(state.intIndex);
  // seq[k] is X(p - 2n + k): the previous block at 0..n-1, the stored block at n..2n-1.
  std::array<uint32_t, 2 * Rand::MT_N> seq{};
  for (int k = 0; k < n; ++k)
    seq[n + k] = state.intWords[k];
  if (i >= n)
  {
    seq[n] = (seq[n] & MT_UPPER) | (untwist(seq[2 * n - 1] ^ seq[n + MT_M - 1]) & MT_LOWER);
  }
  else
  {
    // The recurrence X(j + n) = X(j + m) ^ twist(X(j), X(j + 1)) gives the
    // upper bit of X(j) from step j and its lower bits from step j - 1.
    for (int j = n - 1; j >= i; --j)
    {
      // j has to run downwards: below 227, seq[j + MT_M] lies in the previous block and must be
      // recovered already. At j = 0 the two steps read seq[397] and seq[396].
      const uint32_t upper = untwist(seq[j + n] ^ seq[j + MT_M]) & MT_UPPER;
      const uint32_t lower = untwist(seq[j + n - 1] ^ seq[j + MT_M - 1]) & MT_LOWER;
      seq[j] = upper | lower;
    }
  }
  // With i = 10 the text holds seq[10] to seq[633]: 614 recovered words, then the 10 stored words
  // already used. The unused stored words are left out, as the recurrence produces them again
  // after loading.
  const int first = i >= n ? n : i;
  std::ostringstream os;
  os.imbue(std::locale::classic());
  for (int k = 0; k < n; ++k)
  {
    if (k > 0)
      os << ' ';
    os << seq[first + k];
  }
  return os.str();
}

void RandText::engFromText(const std::string& text, Rand::State& state)
{
  std::istringstream is(text);
  is.imbue(std::locale::classic());
  std::array<uint32_t, Rand::MT_N> words{};
  for (int k = 0; k < Rand::MT_N; ++k)
  {
    unsigned long long v = 0;
    // Read into a wider type, so that a value above 32 bits is seen and refused; "-1" wraps to a
    // huge number and is refused too.
    if (!(is >> v) || v > 0xffffffffull)
      refuse("eng", "has " + std::to_string(k) + " valid words, expected " + std::to_string(Rand::MT_N));
    words[k] = static_cast<uint32_t>(v);
    is >> std::ws;
  }
  if (!is.eof())
    refuse("eng", "has more than " + std::to_string(Rand::MT_N) + " words");
  state.intWords = words;
  state.intIndex = Rand::MT_N;
}

std::string RandText::realEngToText(const Rand::State& state)
{
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os.flags(std::ios_base::dec | std::ios_base::fixed | std::ios_base::left);
  // Starts at the oldest value and wraps round: with realIndex 5 the order is 5 to 23, then 0 to
  // 4.
  for (int j = 0; j < Rand::SWC_R; ++j)
    os << state.realValues[(j + state.realIndex) % Rand::SWC_R] * TWO48 << ' ';
  os << state.realCarry * TWO48;
  return os.str();
}

void RandText::realEngFromText(const std::string& text, Rand::State& state)
{
  std::istringstream is(text);
  is.imbue(std::locale::classic());
  std::array<double, Rand::SWC_R> values{};
  double carry = 0;
  for (int j = 0; j <= Rand::SWC_R; ++j)
  {
    double v = 0;
    if (!(is >> v))
      refuse("realEng", "has " + std::to_string(j) + " valid numbers, expected " + std::to_string(Rand::SWC_R + 1));
    // The conditions are negated so that a NaN, which fails every comparison, would be refused as
    // well. The last number is the carry.
    if (j < Rand::SWC_R ? !(v >= 0 && v < TWO48) : !(v == 0 || v == 1))
      refuse("realEng", "number " + std::to_string(j + 1) + " is out of range");
    if (j < Rand::SWC_R)
      values[j] = v / TWO48;
    else
      carry = v / TWO48;
    is >> std::ws;
  }
  if (!is.eof())
    refuse("realEng", "has more than " + std::to_string(Rand::SWC_R + 1) + " numbers");
  state.realValues = values;
  state.realCarry = carry;
  // The values were read oldest first, so the oldest is now at index 0.
  state.realIndex = 0;
}
