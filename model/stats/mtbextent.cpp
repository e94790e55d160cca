/*
 * Tests for an infected macrophage first and asks about extracellular bacteria only when there is
 * none.
 */
#include "model/stats/mtbextent.h"

#include "model/stats/extentview.h"

bool MtbExtent::isInGranuloma(const Pos2D& pos, const ExtentView& view) const
{
  return view.hasInfectedMac(pos) || view.hasActiveExtMtb(pos);
}
