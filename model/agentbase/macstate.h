#ifndef YB_MODEL_AGENTBASE_MACSTATE_H
#define YB_MODEL_AGENTBASE_MACSTATE_H

#include <cstdint>

// The states of a macrophage. The macrophage class derives from this struct,
// so the states read Mac::State and Mac::MAC_RESTING there; the grid, which
// counts chronically infected macrophages around a compartment, names them
// through this struct and so needs no macrophage header. The values are
// stored in saved states.
struct MacStateDef
{
  enum State : std::int32_t
  {
    MAC_RESTING = 0,
    MAC_INFECTED = 1,
    MAC_CINFECTED = 2,  // chronically infected
    MAC_ACTIVE = 3,
    MAC_M0 = 4,
    MAC_M1 = 5,
    MAC_M2 = 6,
    MAC_M1M2 = 7,
    MAC_DEAD = 8
  };
};

#endif
