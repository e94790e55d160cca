#ifndef YB_MODEL_PARAMS_RANGE_H
#define YB_MODEL_PARAMS_RANGE_H

#include <string>

// The admissible interval of a parameter, both ends included.
template <class T>
struct Range
{
  T _min;
  T _max;
  int _distribution;  // code from defineDistributionType; 0 for every built range
};

// Maps a range's distribution code to its number: "" and "u" 0, "lu" 1,
// "n" 2, "ln" 3. The match is exact; any other code throws std::runtime_error.
int defineDistributionType(std::string code);

#endif
