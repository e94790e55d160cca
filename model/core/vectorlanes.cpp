/*
 * Picks a vector width at run time from the builds a kernel has and the features the processor
 * reports, and rejects a requested width that lacks either.
 */
#include "model/core/vectorlanes.h"

#include <stdexcept>
#include <string>

namespace vectorlanes
{
int widest(bool compiledFour, bool compiledEight)
{
#if defined(__x86_64__) || defined(__i386__)
  // Initialised here too, as this may run before the library's constructors.
  __builtin_cpu_init();
  if (compiledEight && __builtin_cpu_supports("avx512f"))
    return 8;
  if (compiledFour && __builtin_cpu_supports("avx2"))
    return 4;
#else
  (void)compiledFour;
  (void)compiledEight;
#endif
  return 2;
}

void check(int lanes, bool compiledFour, bool compiledEight, const char* operation)
{
  // Widths 4 and 8 are asked about with the other flag off: with both on, an AVX-512F processor
  // would answer 8 and four lanes would be refused.
  const bool available = lanes == 2 || (lanes == 4 && widest(compiledFour, false) == 4) ||
                         (lanes == 8 && widest(false, compiledEight) == 8);
  if (!available)
    throw std::runtime_error(std::string(operation) + ", " + std::to_string(lanes) +
                             " lanes are not available on this processor");
}
}  // namespace vectorlanes
