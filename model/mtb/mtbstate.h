#ifndef YB_MODEL_MTB_MTBSTATE_H
#define YB_MODEL_MTB_MTBSTATE_H

// The life state of a bacterium. The bacterium agent class derives from this
// struct, so the states read Mtb::State, Mtb::MTB_ACTIVE and Mtb::MTB_DEAD
// there; the bacteria groups name the same type through this struct and so
// need no agent header. The values index per-state arrays and are stored in
// saved states. The fixed type lets a caller hold any int in a State, so an
// out-of-range value is caught by the checks that name it, not undefined.
struct MtbStateDef
{
  enum State : int
  {
    MTB_ACTIVE = 0,  // living bacteria
    MTB_DEAD = 1     // dead bacteria not yet decayed
  };
};

#endif
