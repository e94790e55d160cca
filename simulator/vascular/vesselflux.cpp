// Vessels among crowded cells pass a drug as its vessel activity says.

#include "model/drugs/antibioticsimulationgrid.h"
#include "model/vascular/vascular.h"

double Vascular::vesselFlux(double flux, const SourceSite& site, const AntibioticSimulationGrid& drug)
{
  return site.density >= DENSE_SOURCE ? drug.getVesselActivity() * flux : flux;
}
