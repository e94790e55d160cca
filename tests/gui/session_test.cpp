// The simulator from start to finish as its users start it: window mode
// on a small grid, a few steps, a map change, the colour bar's pixels and
// labels, a state saved and loaded while running (each step's row written
// once), closed with status 0.
#include "tests/gui/sessiontest.h"

namespace
{
using SimulatorSessionTest = SessionTest;

TEST_F(SimulatorSessionTest, AWindowSessionFromStartToClose)
{
  runWholeSession();
}
}  // namespace
