/*
 * Builds the colour map for a type number. Each call allocates a fresh object, and an unlisted
 * number yields null, so the result needs a test before use.
 */
#include "vis/colormapfactory.h"

#include "vis/blackwhite.h"
#include "vis/coolwarm.h"
#include "vis/fire.h"
#include "vis/fixed.h"
#include "vis/greenred.h"
#include "vis/rainbow.h"
#include "vis/singlecolor-blue.h"
#include "vis/singlecolor-green.h"
#include "vis/singlecolor-red.h"

ColorMap* newColorMap(int type)
{
  switch (type)
  {
    case 0: return new ColorMapRainbow();
    case 1: return new ColorMapBlackWhite();
    case 2: return new ColorMapFire();
    case 3: return new ColorMapCoolWarm();
    case 4: return new ColorMapGreenRed();
    // The one map that is given its colour here.
    case 5: return new ColorMapFixed(QColor(255, 255, 255, 255));
    case 6: return new ColorMapSingleColorRed();
    case 7: return new ColorMapSingleColorGreen();
    case 8: return new ColorMapSingleColorBlue();
    default: return nullptr;
  }
}
