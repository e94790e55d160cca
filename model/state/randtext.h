#ifndef YB_MODEL_STATE_RANDTEXT_H
#define YB_MODEL_STATE_RANDTEXT_H

#include "model/core/rand.h"

#include <string>

// The text forms under which a saved state stores the two engines of Rand.
// They equal the stream forms of the Mersenne Twister and of the 48-bit
// subtract-with-carry engine of Boost.Random for the same state, so a state
// written by either can be read by the other. Text is produced and parsed in
// the classic locale whatever the process locale. No draws.
class RandText
{
public:
  // "eng": the 624 words before the next one to be tempered, oldest first,
  // separated by single blanks. Part-way through a block the words of the
  // previous block that are no longer stored are recovered by running the
  // recurrence backwards. At the end of a block the first word's low 31
  // bits (which never reach an output) are normalised as Boost does.
  static std::string engToText(const Rand::State& state);
  // Reads 624 words into state.intWords and sets state.intIndex to the end
  // of the block. Throws std::runtime_error "Invalid saved state: g_Rand eng
  // ..." on a malformed or short text; state is then unchanged.
  static void engFromText(const std::string& text, Rand::State& state);

  // "realEng": the 24 lagged values, oldest first, then the carry, each
  // times 2^48 in fixed notation with six decimals, blank separated.
  static std::string realEngToText(const Rand::State& state);
  // Reads the 24 values and the carry (each divided by 2^48) and sets the
  // position to the oldest value. Refuses (as engFromText, "realEng") a
  // malformed text, a value outside [0, 2^48) or a carry other than 0 or 1.
  static void realEngFromText(const std::string& text, Rand::State& state);
};

#endif
