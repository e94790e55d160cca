#include "model/agent/mac.h"

// The simulator's state keeps the groups' locations.
void Mac::completeOwnLoad() {}
