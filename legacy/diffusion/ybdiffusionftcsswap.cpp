#include "model/diffusion/ybdiffusionftcsswap.h"

// The legacy edition's step binds etanercept whatever its dosage and never
// binds infliximab.
void YbDiffusionFTCS_Swap::bindInStep(YbGrid& grid)
{
  bindEtanercept(grid);
}
