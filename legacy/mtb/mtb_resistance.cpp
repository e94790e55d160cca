// The legacy edition's bacteria neither turn resistant nor pump drug out.
#include "model/mtb/mtb.h"

void Mtb::mutateAtDivision(int, MtbGroupLocation, double) {}
