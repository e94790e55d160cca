#ifndef YB_MODEL_ENGINE_OUTCOMEMETHOD_H
#define YB_MODEL_ENGINE_OUTCOMEMETHOD_H

// What an outcome test samples: the TNF area, the bacteria, or no test.
enum OutcomeMethod : int
{
  OUTCOME_AREA = 0,
  OUTCOME_MTB = 1,
  OUTCOME_NONE = 2
};

#endif
