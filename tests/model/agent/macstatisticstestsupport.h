#ifndef YB_TESTS_MODEL_AGENT_MACSTATISTICSTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_MACSTATISTICSTESTSUPPORT_H

// The macrophage statistics tests' fixture: a small model whose record has
// ten bins of intracellular bacteria.

#include "tests/model/agent/mactestsupport.h"

class MacStatisticsTest : public mactest::MacTest
{
protected:
  MacStatisticsTest() { stats().getIntMtbFreq().assign(10, 0u); }
};

#endif
