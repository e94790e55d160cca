#include "model/drugs/antibioticgrid.h"

// The legacy edition binds no drug to the epithelium.
void AntibioticGrid::sizeOwnFields() {}
