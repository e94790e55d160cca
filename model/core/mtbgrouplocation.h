#ifndef YB_MODEL_CORE_MTBGROUPLOCATION_H
#define YB_MODEL_CORE_MTBGROUPLOCATION_H

#include <cstdint>

// Where a bacteria group lives. The values are stored in saved states.
enum MtbGroupLocation : std::int32_t
{
  MTB_INTRACELLULAR = 0,        // inside a macrophage
  MTB_EXTRACELLULAR = 1,        // in a compartment that is not caseated
  MTB_EXTRACELLULAR_NONREP = 2  // in a caseated compartment (non-replicating)
};

#endif
