// The legacy edition's vessels are as active where cells crowd.

#include "model/vascular/vascular.h"

double Vascular::vesselFlux(double flux, const SourceSite&, const AntibioticSimulationGrid&)
{
  return flux;
}
