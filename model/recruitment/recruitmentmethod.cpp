/*
 * Prints a recruitment method by name, with a fallback after the switch for values outside the
 * enumerators.
 */
#include "model/recruitment/recruitmentmethod.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, RecruitmentMethod method)
{
  switch (method)
  {
    case RECR_PROB: return os << "RECR_PROB";
    case RECR_LN_ODE: return os << "RECR_LN_ODE";
    case RECR_LN_ABM: return os << "RECR_LN_ABM";
  }
  return os << "Invalid recruitment method";
}
