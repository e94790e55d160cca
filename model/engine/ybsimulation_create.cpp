// The creators of the cells both editions have, which are the step
// context's (each edition makes its context in its wing).

#include "model/engine/ybsimulation.h"

Mac* YbSimulation::createMac(const Pos2D& pos, int birthTime, int state, int intMtb)
{
  return stepContext().createMac(pos, birthTime, state, intMtb);
}

Tgam* YbSimulation::createTgam(const Pos2D& pos, int birthTime, bool cognate)
{
  return stepContext().createTgam(pos, birthTime, cognate);
}

Treg* YbSimulation::createTreg(const Pos2D& pos, int birthTime)
{
  return stepContext().createTreg(pos, birthTime);
}

Tcyt* YbSimulation::createTcyt(const Pos2D& pos, int birthTime, bool cognate)
{
  return stepContext().createTcyt(pos, birthTime, cognate);
}
