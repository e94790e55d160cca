/*
 * Compares the code case-sensitively with each known one in turn, so "LN" or " n" throws.
 */
#include "model/params/range.h"

#include <stdexcept>

int defineDistributionType(std::string code)
{
  if (code.empty() || code == "u")
    return 0;
  if (code == "lu")
    return 1;
  if (code == "n")
    return 2;
  if (code == "ln")
    return 3;
  throw std::runtime_error("Invalid range distribution type of '" + code + "'");
}
