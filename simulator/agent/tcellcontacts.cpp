// The step's counts of T-cell contacts with macrophages.

#include "model/agent/tcell.h"
#include "model/stats/stats.h"

// The state indexes both arrays unchecked, so it must be valid.
void Tcell::countContact(Stats& stats, int s, bool exposed)
{
  ++stats.getTcellMacInteraction()[s];
  if (exposed)
    ++stats.getTcellExposedMacInteraction()[s];
}

// The flags add at most one per call, however many macrophages were met.
void Tcell::countContacts(Stats& stats, bool metMac, bool metExposed)
{
  if (metMac)
    stats.incNrTcellsInteractWithMacs();
  if (metExposed)
    stats.incNrTcellsInteractWithExposedMacs();
}
