#ifndef YB_TESTS_MODEL_GRID_GRIDTESTSUPPORT_H
#define YB_TESTS_MODEL_GRID_GRIDTESTSUPPORT_H

#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/inertagent.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

// Sets every parameter that building and initialising a grid reads, so that
// no test depends on what another suite left in the shared singleton.
class GridParamsTest : public ModelTest
{
protected:
  void SetUp() override
  {
    Params* p = &params();
    p->Core_nrKillingsCaseation = 3;
    p->Fba_O2_bloodConcentration = 1.5e-4;
    p->Fba_Extra_initialGlucose = 2.0;
    p->Fba_Extra_initialTag = 3.0;
    p->Fba_Intra_initialGlucose = 0.25;
    p->Fba_Intra_initialTag = 0.5;
    p->Mtb_Numbers_growthRateExtMtbMin = 0.1;
    p->Mtb_Numbers_growthRateExtMtbMax = 0.3;
    p->Mtb_Numbers_growthRateExtMtb = 0.2;
    p->Mtb_Agents_initialReserve = 0.0;
    p->DDTS_maxAgentsPerCell = 4;
    p->Core_nrSources = 0;
    p->Core_sourceBorderSize = 0;
  }
};

// An agent of a given type that does nothing; it only stands in a slot.
class SlotAgent : public InertAgent
{
public:
  explicit SlotAgent(AgentType type) : _type(type) {}

  AgentType getAgentType() const override { return _type; }
  Agent* clone() const override { return new SlotAgent(*this); }

private:
  AgentType _type;
};

#endif
