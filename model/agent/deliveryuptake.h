#ifndef YB_MODEL_AGENT_DELIVERYUPTAKE_H
#define YB_MODEL_AGENT_DELIVERYUPTAKE_H

class Delivery;

// The probability that a macrophage takes up a delivery particle, shared by
// the macrophages of the grid and those of the lung outside it. Reads the
// DDTS.Mac.* and DDTS.ligandKD parameters at each call; no draws.
namespace DeliveryUptake
{
// (1 / DDTS.Mac.chargeMaxScale) x charge^2.
double charge(const Delivery& d);
// 1 - exp(-DDTS.Mac.ligandUptakeRate x bound ligand), the bound ligand from
// the particle's ligands against the dissociation constant in molecules
// per compartment; 0 without ligands.
double ligand(const Delivery& d);
// A Weibull density (DDTS.Mac.sizeUptakeShape, .sizeUptakeScale) at the
// particle's current diameter, divided by DDTS.Mac.sizeMaxScale.
double size(const Delivery& d);
// DDTS.Mac.uptakeRate x min(1, mean of the three terms).
double probability(const Delivery& d);
}  // namespace DeliveryUptake

#endif
