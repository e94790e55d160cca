#ifndef YB_MODEL_CORE_PREFETCH_H
#define YB_MODEL_CORE_PREFETCH_H

#include <cstddef>

// Asks the processor to start loading the cache lines of [p, p + bytes), so
// that a read soon after finds them; changes nothing else, faults on
// nothing. The agents of a list lie scattered on the heap and every
// diffusion pass evicts them: the per-agent loops of the sub-steps fetch a
// few agents ahead of the one they work on.
inline void prefetchBytes(const void* p, std::size_t bytes)
{
  constexpr std::size_t LINE = 64;
  const char* c = static_cast<const char*>(p);
  for (std::size_t off = 0; off < bytes; off += LINE)
    __builtin_prefetch(c + off);
}

#endif
