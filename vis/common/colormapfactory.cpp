/*
 * Turns a type number into a new colour map object, or null when no case matches. The caller sees
 * only the base class and works through its virtual methods.
 */
#include "vis/common/colormapfactory.h"

#include "vis/common/blackwhite.h"
#include "vis/common/coolwarm.h"
#include "vis/common/fire.h"
#include "vis/common/fixed.h"
#include "vis/common/greenred.h"
#include "vis/common/rainbow.h"
#include "vis/common/singlecolor-blue.h"
#include "vis/common/singlecolor-green.h"
#include "vis/common/singlecolor-red.h"

ColorMap* newColorMap(int type)
{
  switch (type)
  {
    case 0: return new ColorMapRainbow();
    // The same number that ColorMapBlackWhite::getType returns, so a type read from that map
    // builds the same kind again.
    case 1: return new ColorMapBlackWhite();
    case 2: return new ColorMapFire();
    case 3: return new ColorMapCoolWarm();
    case 4: return new ColorMapGreenRed();
    case 5: return new ColorMapFixed(QColor(255, 255, 255, 255));
    case 6: return new ColorMapSingleColorRed();
    case 7: return new ColorMapSingleColorGreen();
    case 8: return new ColorMapSingleColorBlue();
    default: return nullptr;
  }
}
