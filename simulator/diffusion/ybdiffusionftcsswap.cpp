/*
 * Binds the antibodies during a step by calling bindAntibodies with its flag set to false.
 */
#include "model/diffusion/ybdiffusionftcsswap.h"

void YbDiffusionFTCS_Swap::bindInStep(YbGrid& grid)
{
  bindAntibodies(grid, false);
}
