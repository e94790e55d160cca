/*
 * Decides the T-cell extent rule by asking the view about one compartment.
 */
#include "model/stats/tcellextent.h"

#include "model/stats/extentview.h"

bool TcellExtent::isInGranuloma(const Pos2D& pos, const ExtentView& view) const
{
  return view.hasTgamOrTcyt(pos);
}
