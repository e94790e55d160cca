#include "model/params/params.h"

// The simulator's T-cell kinds keep the recruitment thresholds the file gave.
void Params::computeOwnParams() {}
