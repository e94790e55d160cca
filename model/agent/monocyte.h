#ifndef YB_MODEL_AGENT_MONOCYTE_H
#define YB_MODEL_AGENT_MONOCYTE_H

#include "model/agentbase/agent.h"

// An abstract cell kind with no behaviour or members of its own beyond the
// agent base; nothing creates one.
class Monocyte : public Agent
{
public:
  Monocyte(int birthTime, int deathTime, Pos2D pos, double meanTNFR1, double rangeTNFR1, double meanTNFR2,
           double rangeTNFR2, double kSynth, double kTACE, double meanIL10R, double rangeIL10R)
    : Agent(birthTime, deathTime, pos, meanTNFR1, rangeTNFR1, meanTNFR2, rangeTNFR2, kSynth, kTACE, meanIL10R,
            rangeIL10R)
  {
  }
  Monocyte() : Agent() {}
};

#endif
