#ifndef YB_MODEL_STATE_STATECHECK_H
#define YB_MODEL_STATE_STATECHECK_H

#include <cstddef>
#include <stdexcept>
#include <string>

// Values read from a saved state become sizes, indices and enumerations; a
// file from elsewhere must not be trusted with them. Every refusal is an
// InvalidSavedState whose text starts "Invalid saved state: ".
class InvalidSavedState : public std::runtime_error
{
public:
  explicit InvalidSavedState(const std::string& detail);
};

// A state the other program saved, which this one cannot read: "it was
// saved by <program> <revision> (state version <n>), not by this program
// (state version <m>)".
class OtherProgramsState : public std::runtime_error
{
public:
  OtherProgramsState(const char* program, const char* revision, unsigned int version, unsigned int ownVersion);
};

namespace statecheck
{
// "Invalid saved state: <what> has <got> entries, expected <expected>"
void requireCount(const std::string& what, std::size_t got, std::size_t expected);

// "Invalid saved state: <what> is <value>, expected <lo> to <hi>"
void requireRange(const std::string& what, long long value, long long lo, long long hi);

// The enumerator of a number read, refused as requireRange refuses it. The
// number is checked before it becomes an Enum: a value outside an enum
// without a fixed type is undefined, and a holder never sees one.
template <class Enum>
Enum toEnum(const std::string& what, long long number, Enum lo, Enum hi)
{
  requireRange(what, number, static_cast<long long>(lo), static_cast<long long>(hi));
  return static_cast<Enum>(number);
}
}

#endif
