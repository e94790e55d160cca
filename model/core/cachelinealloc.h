#ifndef YB_MODEL_CORE_CACHELINEALLOC_H
#define YB_MODEL_CORE_CACHELINEALLOC_H

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

// Storage placed on cache lines for the arrays that vector loops walk: a
// vector store that straddles two lines costs about twice one that does
// not. Element LEAD of every allocation starts a 64-byte line (LEAD = 0: the
// array itself does), so that the compartments a loop takes in vector lanes
// from that element on start on lines where the row length lets them.
template <class T, std::size_t LEAD = 0>
class CacheLineAllocator
{
public:
  using value_type = T;
  static constexpr std::size_t LINE = 64;
  // Bytes before the array's start in its block.
  static constexpr std::size_t PAD = (LINE - LEAD * sizeof(T) % LINE) % LINE;
  static_assert(PAD % alignof(T) == 0, "the lead keeps the elements' own alignment");

  template <class U>
  struct rebind
  {
    using other = CacheLineAllocator<U, LEAD * sizeof(T) / sizeof(U)>;
  };

  CacheLineAllocator() noexcept = default;
  template <class U, std::size_t L>
  CacheLineAllocator(const CacheLineAllocator<U, L>&) noexcept
  {
  }

  T* allocate(std::size_t n)
  {
    if (n > (std::numeric_limits<std::size_t>::max() - PAD) / sizeof(T))
      throw std::bad_array_new_length();
    char* block = static_cast<char*>(::operator new(n * sizeof(T) + PAD, std::align_val_t(LINE)));
    return reinterpret_cast<T*>(block + PAD);
  }
  void deallocate(T* p, std::size_t) noexcept
  {
    ::operator delete(reinterpret_cast<char*>(p) - PAD, std::align_val_t(LINE));
  }

  // Stateless: any one frees what another of its type has allocated.
  friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) noexcept { return true; }
  friend bool operator!=(const CacheLineAllocator&, const CacheLineAllocator&) noexcept { return false; }
};

// A vector whose element LEAD starts a cache line. The standard library
// copies a vector with an allocator of its own element by element; a copy
// here is made at its size and then filled by one block copy.
template <class T, std::size_t LEAD = 0>
class CacheLineVector : public std::vector<T, CacheLineAllocator<T, LEAD>>
{
  using Base = std::vector<T, CacheLineAllocator<T, LEAD>>;

public:
  using Base::Base;
  CacheLineVector() = default;
  CacheLineVector(const CacheLineVector& other) : Base(other.size())
  {
    std::copy(other.begin(), other.end(), this->begin());
  }
  CacheLineVector(CacheLineVector&&) noexcept = default;
  CacheLineVector& operator=(const CacheLineVector&) = default;
  CacheLineVector& operator=(CacheLineVector&&) noexcept = default;
};

#endif
