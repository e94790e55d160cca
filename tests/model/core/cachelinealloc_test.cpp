// Where the cache-line allocator puts an array's entries, through the
// vector operations that allocate anew, and its refusal of sizes that do
// not fit the address space.

#include "model/core/cachelinealloc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace
{
std::uintptr_t lineOffset(const void* p)
{
  return reinterpret_cast<std::uintptr_t>(p) % 64;
}

// Entry LEAD of v starts a line, and every entry holds its index.
template <class Vector, std::size_t LEAD>
::testing::AssertionResult placedAndKept(const Vector& v)
{
  if (lineOffset(v.data() + LEAD) != 0)
    return ::testing::AssertionFailure() << "entry " << LEAD << " at " << lineOffset(v.data() + LEAD)
                                         << " bytes into a line, size " << v.size();
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] != static_cast<typename Vector::value_type>(i))
      return ::testing::AssertionFailure() << "entry " << i << " lost, size " << v.size();
  return ::testing::AssertionSuccess();
}

template <class T, std::size_t LEAD>
void checkPlacement()
{
  using Vector = CacheLineVector<T, LEAD>;
  for (const std::size_t n : {std::size_t(2), std::size_t(9), std::size_t(102 * 102), std::size_t(52 * 52 + 3)})
  {
    SCOPED_TRACE(n);
    Vector grown;
    for (std::size_t i = 0; i < n; ++i)
      grown.push_back(static_cast<T>(i));  // reallocates as it grows
    EXPECT_TRUE((placedAndKept<Vector, LEAD>(grown)));
    const Vector copy = grown;
    EXPECT_TRUE((placedAndKept<Vector, LEAD>(copy)));
    Vector assigned(1);
    assigned = copy;
    EXPECT_TRUE((placedAndKept<Vector, LEAD>(assigned)));
    Vector moved = std::move(assigned);
    EXPECT_TRUE((placedAndKept<Vector, LEAD>(moved)));
    moved.shrink_to_fit();
    moved.resize(n / 2);
    moved.shrink_to_fit();
    EXPECT_TRUE((placedAndKept<Vector, LEAD>(moved)));
  }
}
}  // namespace

TEST(CacheLineAllocatorTest, TheLeadEntryStartsALineWhateverAllocatesTheArray)
{
  checkPlacement<double, 0>();
  checkPlacement<double, 1>();
  checkPlacement<double, 7>();
  checkPlacement<double, 9>();  // past a whole line
  checkPlacement<int, 0>();
  checkPlacement<std::int16_t, 0>();
  checkPlacement<std::int16_t, 3>();
}

TEST(CacheLineAllocatorTest, ASizeBeyondTheAddressSpaceIsRefused)
{
  // Sizes whose byte count, or that count with the padding before the lead
  // entry, wraps round to a small allocation.
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  for (const std::size_t n : {most, most / sizeof(double) + 1, most / sizeof(double) - 6})
  {
    SCOPED_TRACE(n);
    CacheLineAllocator<double, 1> lead;
    EXPECT_THROW(lead.allocate(n), std::bad_array_new_length);
  }
  for (const std::size_t n : {most, most / sizeof(double) + 1})
  {
    SCOPED_TRACE(n);
    CacheLineAllocator<double> plain;
    EXPECT_THROW(plain.allocate(n), std::bad_array_new_length);
  }
}
