#ifndef YB_TESTS_MODEL_AGENT_TCELLDIVISIONTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_TCELLDIVISIONTESTSUPPORT_H

// The T-cell division tests' fixture.

#include "model/agentbase/agent.h"
#include "tests/model/agent/tcelltestsupport.h"

class TcellDivisionTest : public tcelltest::TcellTest
{
protected:
  // Every compartment of the block around centre but the given ordinal is
  // caseated, and centre is full; -1 leaves none open.
  void blockAllBut(int open)
  {
    for (int k = 0; k < 9; ++k)
      if (k != 4)
        setKillings(Agent::mooreNeighbour(grid().getRange(), centre, k),
                    k == open ? 0 : params().Core_nrKillingsCaseation);
  }
};

#endif
