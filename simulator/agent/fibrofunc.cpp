/*
 * Gives the rates of change of the twelve quantities that a fibroblast shares with its
 * compartment: TGF-beta, its receptors, aSMA and IL-10. The solver calls it, possibly several
 * times a step, with trial values in y, so it reads levels from y and never from the cell or grid.
 * Levels per litre and counts per cell are mixed, and the constants convert between them.
 */
#include "model/agent/fibrofunc.h"

#include "model/params/zereparam.h"

namespace
{
// Molecule and concentration conversions of one 8e-12 L compartment, used as
// factors exactly as written (A and B multiply, C divides).
constexpr double A = 1.6611295681063124e-24;  // 1 / 6.02e23
constexpr double B = 2.0764119601328904e-13;  // 1 / (6.02e23 x 8e-12)
constexpr double C = 4.816e12;                // 6.02e23 x 8e-12
constexpr double PER_VOLUME = 1.25e11;        // 1 / 8e-12
constexpr double VOLUME = 8e-12;              // L
constexpr double AVOGADRO = 6.02e23;
}  // namespace

// The time argument is unused, as the rates depend on y alone. params must point to a valid
// Params_t, because it is cast and read unchecked.
void FibroFunc::operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt, void* params) const
{
  const Params& p = *ZereParam::getInstance();
  const bool noSynthesis = static_cast<const Params_t*>(params)->noSynthesis;

  // noSynthesis also cuts the return of internalised complex to the inactive pool, leaving
  // activation as that pool's only term.
  const double ksynth = noSynthesis ? 0.0 : p.Molecular_TGFB_Fibroblast_TGFB1ksynth;
  const double kis = noSynthesis ? 0.0 : p.Molecular_TGFB_Fibroblast_TGFB1kis;
  const double kact = p.Molecular_TGFB_Fibroblast_TGFB1kact;
  const double kon = p.Molecular_TGFB_Fibroblast_TGFB1kon;
  const double kdis = p.Molecular_TGFB_Fibroblast_TGFB1kdis;
  const double Rsynth = p.Molecular_TGFB_Fibroblast_TGFB1Rsynth;
  const double Rint = p.Molecular_TGFB_Fibroblast_TGFB1Rint;
  const double RAint = p.Molecular_TGFB_Fibroblast_TGFB1RAint;
  const double rec = p.Molecular_TGFB_Fibroblast_TGFB1rec;
  const double Rdeg = p.Molecular_TGFB_Fibroblast_TGFB1Rdeg;
  const double Rlid = p.Molecular_TGFB_Fibroblast_TGFB1Rlid;
  const double tgfbintdeg = p.Molecular_TGFB_Fibroblast_tgfbintdeg;
  const double adact = p.Molecular_TGFB_Fibroblast_adact;
  const double stiff = p.Molecular_TGFB_Fibroblast_stiff;
  const double alpha1 = p.Molecular_TGFB_Fibroblast_alpha1;
  const double alpha2 = p.Molecular_TGFB_Fibroblast_alpha2;
  const double complexdeg = p.Molecular_TGFB_Fibroblast_complexdeg;
  const double IL10bind = p.Molecular_TGFB_Fibroblast_IL10bind;
  const double IL10complexdeg = p.Molecular_TGFB_Fibroblast_IL10complexdeg;

  dydt[0] = ksynth * PER_VOLUME - kact * y[0] + kis * y[5] / C;
  dydt[1] = kact * y[0] + y[1] * kon * y[2] * (-A) + y[4] * kdis * B;
  // The same binding term leaves the free receptors here and enters the surface complex in slot 4,
  // so the two must keep equal size and opposite sign.
  dydt[2] = y[1] * kon * y[2] * (-VOLUME) + Rsynth + y[4] * kdis - Rint * y[2] + (y[3] + y[5]) * rec;
  dydt[3] = Rint * y[2] - (rec + Rdeg) * y[3];
  dydt[4] = y[1] * kon * y[2] * VOLUME - (kdis + RAint) * y[4];
  dydt[5] = y[4] * RAint - (rec + Rlid + Rdeg) * y[5];
  // Despite the running gain from slot 4, this amount also decays, so it can fall.
  dydt[6] = RAint * y[4] - tgfbintdeg * y[6];
  // Internal IL-10 damps aSMA production: when y[9] equals alpha2, the rate is half of what it is
  // at zero.
  dydt[7] = adact * y[6] * stiff * (alpha1 / (alpha2 + y[9])) - complexdeg * y[7];
  dydt[8] = -(y[8] * IL10bind);
  // Converts the IL-10 lost in slot 8 from concentration to molecules, a factor of 4.816e12. Slot
  // 11 sums the same loss unconverted and without decay.
  dydt[9] = y[8] * IL10bind * AVOGADRO * VOLUME - IL10complexdeg * y[9];
  dydt[10] = kon * y[1] * y[2] * A;
  dydt[11] = IL10bind * y[8];
}
