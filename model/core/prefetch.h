#ifndef YB_MODEL_CORE_PREFETCH_H
#define YB_MODEL_CORE_PREFETCH_H

#include <cstddef>
#include <cstdint>

// Asks the processor to start loading the cache lines of [p, p + bytes), so
// that a read soon after finds them; changes nothing else, faults on
// nothing. The agents of a list lie scattered on the heap and every
// diffusion pass evicts them: the per-agent loops of the sub-steps fetch a
// few agents ahead of the one they work on.
inline void prefetchBytes(const void* p, std::size_t bytes)
{
  constexpr std::uintptr_t LINE = 64;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  // Every line the range touches, also the last when p is not line-aligned.
  for (std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p) & ~(LINE - 1); a < end; a += LINE)
    __builtin_prefetch(reinterpret_cast<const void*>(a));
}

// Calls f on every agent of the list in order, fetching the agent AHEAD
// entries on while f works (the list must not change size meanwhile).
template <std::size_t AHEAD = 8, class List, class F>
void forEachFetchingAhead(List& list, F f)
{
  const std::size_t n = list.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    if (k + AHEAD < n)
      prefetchBytes(list[k + AHEAD], sizeof(*list[k]));
    f(list[k]);
  }
}

#endif
