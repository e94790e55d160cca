/*
 * Tells whether fields are exactly +0 or finite by ORing bit patterns, and writes constants into
 * the inside of bordered arrays. A bit set in one value survives the OR, so one test at the end
 * covers a whole run of values without a branch for each. Finiteness uses the same idea on
 * products with 0.
 */
#include "model/core/zerolayer.h"

#include "model/core/pairofdoubles.h"

#include <cstdint>
#include <cstring>

namespace zerolayer
{
namespace
{
using pairofdoubles::Mask;

std::uint64_t bitsOfOne(const double* p)
{
  std::uint64_t b;
  std::memcpy(&b, p, sizeof b);
  return b;
}

// The OR of the bit patterns of n values: 0 exactly when all are +0.
std::uint64_t bitsOf(const double* p, std::size_t n)
{
  Mask a = {0, 0};
  Mask b = {0, 0};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
  {
    a |= pairofdoubles::load<Mask>(p + i);
    b |= pairofdoubles::load<Mask>(p + i + 2);
  }
  a |= b;
  std::uint64_t acc = static_cast<std::uint64_t>(a[0] | a[1]);
  for (; i < n; ++i)
    acc |= bitsOfOne(p + i);
  return acc;
}
}  // namespace

bool isZero(const double* p, std::size_t n)
{
  // In chunks, so that a nonzero field is told early.
  constexpr std::size_t CHUNK = 512;
  // 1200 values are tested as 512, 512 and 176; with n = 0 the loop does not run and the answer is
  // true.
  for (std::size_t i = 0; i < n; i += CHUNK)
    if (bitsOf(p + i, n - i < CHUNK ? n - i : CHUNK) != 0)
      return false;
  return true;
}

bool borderIsZero(const double* p, const Pos2D& dim)
{
  const std::size_t w = static_cast<std::size_t>(dim.y) + 2;
  const std::size_t lastRow = (static_cast<std::size_t>(dim.x) + 1) * w;
  std::uint64_t acc = bitsOf(p, w) | bitsOf(p + lastRow, w);
  // With dim 3 by 4, w is 6 and lastRow 24: the rows at 6, 12 and 18 add their two ends, such as 6
  // and 11.
  for (std::size_t row = w; row < lastRow; row += w)
    acc |= bitsOfOne(p + row) | bitsOfOne(p + row + w - 1);
  return acc == 0;
}

void fillCompartments(double* p, const Pos2D& dim, double value)
{
  const std::size_t w = static_cast<std::size_t>(dim.y) + 2;
  const std::size_t ny = static_cast<std::size_t>(dim.y);
  // Not splat, whose 0 + value would turn a -0 into +0.
  const pairofdoubles::Pair both = {value, value};
  for (std::size_t x = 1; x <= static_cast<std::size_t>(dim.x); ++x)
  {
    double* row = p + x * w + 1;
    // memset fits +0 alone, whose bytes are all zero; -0 has its sign bit set and takes the loop
    // below.
    if (isPlusZero(value))
    {
      std::memset(row, 0, ny * sizeof(double));
      continue;
    }
    std::size_t j = 0;
    for (; j + 1 < ny; j += 2)
      pairofdoubles::store(row + j, both);
    if (j < ny)
      row[j] = value;
  }
}

bool isPlusZero(double v)
{
  return bitsOfOne(&v) == 0;
}

bool isFinite(const double* p, std::size_t n)
{
  FiniteValues seen;
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2)
    seen.see(pairofdoubles::load<pairofdoubles::Pair>(p + i));
  if (i < n)
    seen.see(p[i]);
  return seen.allFinite();
}

bool FiniteValues::allFinite() const
{
  // -5 x 0 is -0, which sets only the sign bit; the mask drops that bit and keeps the exponent
  // bits a NaN sets.
  const std::uint64_t exponent = 0x7ff0000000000000u;
  return (static_cast<std::uint64_t>(_bits[0] | _bits[1]) & exponent) == 0;
}
}  // namespace zerolayer
