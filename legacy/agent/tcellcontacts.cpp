// The legacy record keeps no counts of T-cell contacts with macrophages; the
// cells' own do.

#include "model/agent/tcell.h"

void Tcell::countContact(Stats&, int, bool) {}

void Tcell::countContacts(Stats&, bool, bool) {}
