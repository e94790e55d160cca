#include "tests/app/run/allocationcount.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long t_allocations = 0;
thread_local int t_counting = 0;
}  // namespace

void* operator new(std::size_t n)
{
  if (t_counting > 0)
    ++t_allocations;
  if (void* p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}

// GCC takes free() of what this operator new returns for a mismatch; both
// are this file's own pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
// The no-throw forms come back to the deletes above, so they must come from
// the same malloc: left to the library (or a sanitizer's runtime) they would
// be freed by the wrong function.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
  if (t_counting > 0)
    ++t_allocations;
  return std::malloc(n ? n : 1);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
  std::free(p);
}
#pragma GCC diagnostic pop

AllocationCount::AllocationCount() : _start(t_allocations)
{
  ++t_counting;
}

AllocationCount::~AllocationCount()
{
  --t_counting;
}

long AllocationCount::count() const
{
  return t_allocations - _start;
}
