/*
 * Builds the error texts for unusable saved states and throws InvalidSavedState when a count or a
 * number does not fit. toEnum and the grid and state checks of loadedlistcheck rely on
 * requireRange.
 */
#include "model/state/statecheck.h"

InvalidSavedState::InvalidSavedState(const std::string& detail) : std::runtime_error("Invalid saved state: " + detail)
{
}

OtherProgramsState::OtherProgramsState(const char* program, const char* revision, unsigned int version,
                                       unsigned int ownVersion)
  : std::runtime_error("it was saved by " + std::string(program) + " " + revision + " (state version " +
                       std::to_string(version) + "), not by this program (state version " + std::to_string(ownVersion) +
                       ")")
{
}

namespace statecheck
{
void requireCount(const std::string& what, std::size_t got, std::size_t expected)
{
  if (got != expected)
  {
    throw InvalidSavedState(what + " has " + std::to_string(got) + " entries, expected " + std::to_string(expected));
  }
}

// Both bounds are allowed values: 5 is refused for 0 to 4. If hi is below lo, as for a grid of
// width 0, every value is refused.
void requireRange(const std::string& what, long long value, long long lo, long long hi)
{
  if (value < lo || value > hi)
  {
    throw InvalidSavedState(what + " is " + std::to_string(value) + ", expected " + std::to_string(lo) + " to " +
                            std::to_string(hi));
  }
}
}
