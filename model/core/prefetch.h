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

#endif
