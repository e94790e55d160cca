// The legacy edition's T cells never tire: no cell is exhausted, so none is
// ever made so.

#include "model/agent/tcell.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"

bool Tcell::exhausted() const
{
  return false;
}

bool Tgam::isExhausted(State)
{
  return false;
}

void Tgam::tire(State&) {}

bool Tcyt::isExhausted(State)
{
  return false;
}

void Tcyt::tire(State&) {}
