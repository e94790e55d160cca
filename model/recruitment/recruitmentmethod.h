#ifndef YB_MODEL_RECRUITMENT_RECRUITMENTMETHOD_H
#define YB_MODEL_RECRUITMENT_RECRUITMENTMETHOD_H

#include <iosfwd>

// How cells are recruited at the vascular sources. The lymph-node agent
// model has no strategy in this build and is refused when selected.
enum RecruitmentMethod : int
{
  RECR_PROB = 0,
  RECR_LN_ODE = 1,
  RECR_LN_ABM = 2
};

// The enumerator's name; "Invalid recruitment method" for any other value.
std::ostream& operator<<(std::ostream& os, RecruitmentMethod method);

#endif
