#ifndef YB_VIS_COMMON_COLORMAPFACTORY_H
#define YB_VIS_COMMON_COLORMAPFACTORY_H

class ColorMap;

// A new map of type 0 to 8 (the colour-map selector's order; the fixed map
// opaque white); null for any other type. The caller owns it.
ColorMap* newColorMap(int type);

#endif
