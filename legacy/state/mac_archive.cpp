#include "model/agent/mac.h"
#include "model/mtb/mtbgroup.h"

// A legacy state keeps no group locations: the bacteria a macrophage holds
// are intracellular.
void Mac::completeOwnLoad()
{
  if (intMtb)
    intMtb->setLocation(MTB_INTRACELLULAR);
}
