// T-cell exhaustion: after Core.Tcell.exhaustionThreshold contacts with
// exposed macrophages an effector cell tires, and stays so.

#include "model/agent/tcell.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/params/zereparam.h"

bool Tcell::exhausted() const
{
  return totalExposedMacInteractions >= _PARAM(Core_Tcell_exhaustionThreshold);
}

bool Tgam::isExhausted(State s)
{
  return s == TGAM_EXHAUSTED;
}

void Tgam::tire(State& next)
{
  next = TGAM_EXHAUSTED;
}

bool Tcyt::isExhausted(State s)
{
  return s == TCYT_EXHAUSTED;
}

void Tcyt::tire(State& next)
{
  next = TCYT_EXHAUSTED;
}
