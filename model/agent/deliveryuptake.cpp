/*
 * Scores a particle by its charge, ligands and diameter and turns the mean score into an uptake
 * probability. The diameter is the current one, so surface erosion changes the result between
 * calls.
 */
#include "model/agent/deliveryuptake.h"

#include "model/agent/delivery.h"
#include "model/params/zereparam.h"

#include <algorithm>
#include <cmath>

namespace DeliveryUptake
{
double charge(const Delivery& d)
{
  const double c = d.getCharge();
  return (1 / ZereParam::getInstance()->DDTS_Mac_chargeMaxScale) * c * c;
}

double ligand(const Delivery& d)
{
  const Params& p = *ZereParam::getInstance();
  const double L = d.getTargetLigand();
  // Ligand molecules in one compartment at the dissociation constant.
  const double K = 6.02e23 * p.DDTS_ligandKD * 8e-12;
  // Saturates with L: at L = K half of the receptors are bound.
  const double bound = p.DDTS_Mac_receptorTotal * L / (L + K);
  return 1 - std::exp(-p.DDTS_Mac_ligandUptakeRate * bound);
}

double size(const Delivery& d)
{
  const Params& p = *ZereParam::getInstance();
  const double k = p.DDTS_Mac_sizeUptakeShape;
  const double lambda = p.DDTS_Mac_sizeUptakeScale;
  const double x = d.getCurrSize() / lambda;
  return (k / lambda) * std::pow(x, k - 1) * std::exp(-std::pow(x, k)) / p.DDTS_Mac_sizeMaxScale;
}

double probability(const Delivery& d)
{
  const double sum = size(d) + charge(d) + ligand(d);
  // Only the mean is capped, so a strong term can make up for weak ones: 2.4 + 0.3 + 0.3 already
  // gives the full rate.
  return ZereParam::getInstance()->DDTS_Mac_uptakeRate * std::min(1.0, sum / 3.0);
}
}  // namespace DeliveryUptake
