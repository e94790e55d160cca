/*
 * Supplies the derivatives of a cell's receptor, signalling and drug equations to an ODE solver.
 * The constructor packs only the requested blocks, back to back, into one state vector and records
 * where each starts, with -1 for an absent block. operator() then takes one TNF path, with or
 * without NF-kB, and adds the IL-10 block on its own. Each path has to write all the entries it is
 * responsible for, since the derivative is not cleared first. Two caches keep layouts and steppers
 * for reuse.
 */
#include "model/agent/zerefunc.h"

#include <cmath>

#include "model/agentbase/agent.h"
#include "model/core/odesolvers.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

namespace
{
// The drug blocks form the molar conversion from its two factors.
constexpr double AVOGADRO = 6.02e23;
// With AVOGADRO this makes one mol per litre equal to 6.02e23 * 8e-12 = 4.816e12 molecules per
// compartment.
constexpr double COMPARTMENT_VOLUME = 8e-12;  // L

// Surface complexes release the receptor (without the ligand) at this extra
// rate in the NF-kB model.
constexpr double RECEPTOR_RELEASE = 0.000458;

// Molar binding flux of a drug with a membrane species, in molecules per s.
inline double drugBinding(double kOn, double drug, double target)
{
  // Two divisions in this order can round differently from one division by the product, so merging
  // the constants could change results in the last digits.
  return kOn * drug * target / AVOGADRO / COMPARTMENT_VOLUME;
}

// Rates and state of the TNF receptor block with its two binding fluxes, as
// both evaluation paths read them (v points at the block's first entry;
// tace is the cell's own kTACE).
struct ReceptorBlock
{
  ReceptorBlock(const Params& p, double tace, const double* v)
    : kOn1(p.Molecular_TNF_kOn1),
      kOn2(p.Molecular_TNF_kOn2),
      koff1(kOn1 * p.Molecular_TNF_KD1),
      koff2(kOn2 * p.Molecular_TNF_KD2),
      kInt1(p.Molecular_TNF_kInt1),
      kInt2(p.Molecular_TNF_kInt2),
      kShed(p.Molecular_TNF_kShed),
      kRec1(p.Molecular_TNF_kRec1),
      kRec2(p.Molecular_TNF_kRec2),
      kT1(p.Molecular_TNF_kT1),
      kT2(p.Molecular_TNF_kT2),
      kDeg1(p.Molecular_TNF_kDeg1),
      kDeg2(p.Molecular_TNF_kDeg2),
      kTACE(tace),
      mTNF(v[ZereFunc::TNFR_MTNF]),
      R1(v[ZereFunc::TNFR_R1]),
      R2(v[ZereFunc::TNFR_R2]),
      C1(v[ZereFunc::TNFR_C1]),
      C2(v[ZereFunc::TNFR_C2]),
      I1(v[ZereFunc::TNFR_I1]),
      I2(v[ZereFunc::TNFR_I2]),
      T(v[ZereFunc::TNFR_TNF]),
      bind1(kOn1 * (T / ZereFunc::N_MOLAR) * R1),
      bind2(kOn2 * (T / ZereFunc::N_MOLAR) * R2)
  {
  }

  // Members are initialised in the order declared here, not in that of the initialiser list. koff1
  // needs kOn1, and bind1 needs kOn1, T and R1, so the rates must stay ahead and the fluxes last.
  const double kOn1, kOn2, koff1, koff2, kInt1, kInt2, kShed, kRec1, kRec2, kT1, kT2, kDeg1, kDeg2, kTACE;
  const double mTNF, R1, R2, C1, C2, I1, I2, T;
  const double bind1, bind2;
};
}  // namespace

ZereFunc::ZereFunc(const OdeBlocks& blocks)
  : _tnfrStart(-1),
    _il10rStart(-1),
    _nfkbStart(-1),
    _etanStart(-1),
    _ifxStart(-1),
    _dim(0)
{
  int next = 0;
  // The NF-kB equations read bound TNFR1, so that block brings the receptor block along even if
  // tnfr is off.
  if (blocks.tnfr || blocks.nfkb)
  {
    _tnfrStart = next;
    next += TNFR_SIZE;
  }
  if (blocks.il10r)
  {
    _il10rStart = next;
    next += IL10R_SIZE;
  }
  if (blocks.nfkb)
  {
    _nfkbStart = next;
    next += NFKB_SIZE;
  }
  if (blocks.etanercept)
  {
    _etanStart = next;
    next += ETAN_SIZE;
  }
  if (blocks.infliximab)
  {
    _ifxStart = next;
    next += IFX_SIZE;
  }
  _dim = static_cast<std::size_t>(next);
}

void ZereFunc::operator()(const std::valarray<double>& y, double, std::valarray<double>& dydt, void* params) const
{
  // An empty layout has no element 0, so this return has to come before the uses of &y[0] and
  // &dydt[0].
  if (_dim == 0)
    return;
  Params_t* record = static_cast<Params_t*>(params);
  if (_nfkbStart >= 0)
    nfkbderiv(y, dydt, record);
  else if (_tnfrStart >= 0)
    tnfrderiv(y, dydt, record);
  else
    // Without membrane TNF the drugs have nothing to bind: they stay put.
    zeroDrugBlocks(&dydt[0]);

  // Independent of the TNF path: each reads y and writes only its own entries of dydt, so the
  // order of the two does not matter.
  if (_il10rStart >= 0)
    il10rderiv(*ZereParam::getInstance(), *record->agent, &y[0], &dydt[0]);
}

void ZereFunc::zeroDrugBlocks(double* d) const
{
  if (_etanStart >= 0)
    for (int i = 0; i < ETAN_SIZE; ++i)
      d[_etanStart + i] = 0.0;
  if (_ifxStart >= 0)
    for (int i = 0; i < IFX_SIZE; ++i)
      d[_ifxStart + i] = 0.0;
}

void ZereFunc::tnfrderiv(const std::valarray<double>& y, std::valarray<double>& dydt, Params_t* params) const
{
  const Params& p = *ZereParam::getInstance();
  const Agent& a = *params->agent;
  const double* v = &y[0];
  double* d = &dydt[0];
  const int s = _tnfrStart;

  // TNF mRNA synthesis, lowered by IL-10 signalling along a logistic curve
  // from kmRNA towards the basal kSynth.
  const double depletion = p.Core_depletionFractionTNF;
  double synthesis = 0.0;
  // Without a positive kmRNA there is no synthesis, which also keeps the ratio r below from
  // dividing by zero. A depletion fraction of zero or less counts as complete depletion.
  if (a.kmRNA > 0.0 && !(params->tnfDepletion && depletion <= 0.0))
  {
    double il10Signal;
    if (_il10rStart >= 0)
      il10Signal = v[_il10rStart + IL10R_B];
    else
    {
      const double c = params->grid->getIl10(a.pos) / N_MOLAR;
      il10Signal = a.meanIL10R * c / (c + p.Molecular_IL10_IkD);
    }
    const double r = a.kSynth / a.kmRNA;
    // At a signal equal to LinkRNAGamma the exponential is 1 and the result lies halfway: with
    // kmRNA = 1 and kSynth = 0.2 that is 0.2 + 0.8 / 2 = 0.6. With a positive LinkRNADelta, a
    // strong signal brings it down towards 0.2.
    synthesis =
        a.kmRNA *
        (r +
         (1.0 - r) / (std::exp((il10Signal - p.Molecular_IL10_LinkRNAGamma) / p.Molecular_IL10_LinkRNADelta) + 1.0));
    if (params->tnfDepletion)
      synthesis *= depletion;
  }

  const double kTrans = p.Molecular_TNF_kTrans;
  const ReceptorBlock r(p, a.kTACE, v + s);
  const double mRNA = v[s + TNFR_MTNFRNA];

  d[s + TNFR_MTNFRNA] = synthesis - kTrans * mRNA;
  double dmTNF = kTrans * mRNA - r.kTACE * r.mTNF;
  d[s + TNFR_R1] = a.vTNFR1 - r.bind1 + r.koff1 * r.C1 - r.kT1 * r.R1 + r.kRec1 * r.I1;
  d[s + TNFR_R2] = a.vTNFR2 - r.bind2 + r.koff2 * r.C2 - r.kT2 * r.R2 + r.kRec2 * r.I2;
  d[s + TNFR_C1] = r.bind1 - r.koff1 * r.C1 - r.kInt1 * r.C1;
  d[s + TNFR_C2] = r.bind2 - r.koff2 * r.C2 - r.kInt2 * r.C2 - r.kShed * r.C2;
  d[s + TNFR_I1] = r.kInt1 * r.C1 - r.kDeg1 * r.I1 - r.kRec1 * r.I1;
  d[s + TNFR_I2] = r.kInt2 * r.C2 - r.kDeg2 * r.I2 - r.kRec2 * r.I2;
  d[s + TNFR_TNF] = r.kTACE * r.mTNF - r.bind1 + r.koff1 * r.C1 - r.bind2 + r.koff2 * r.C2;
  d[s + TNFR_SHED] = r.kShed * r.C2;

  if (_etanStart >= 0)
  {
    const int e = _etanStart;
    const double kOnE = p.Mod_Etanercept_kOn;
    const double kOffE = p.Mod_Etanercept_kOff;
    const double E = v[e];
    const double EM = v[e + 1];
    const double bound = drugBinding(kOnE, E, r.mTNF);
    const double net = bound - kOffE * EM;
    d[e] = -bound + kOffE * EM;
    // Bound membrane TNF is still cleaved at kTACE, which moves the complex to the next entry. The
    // three rates of this block add up to zero, so the drug is conserved.
    d[e + 1] = net - r.kTACE * EM;
    d[e + 2] = r.kTACE * EM;
    dmTNF -= net;
  }

  if (_ifxStart >= 0)
  {
    // Membrane TNF takes up to three antibodies in sequence. Each binding
    // draws on the free drug (and each release returns it), so drug is
    // conserved, as in the grid's reaction step.
    const int f = _ifxStart;
    const double kOnF = p.Mod_Infliximab_kOn;
    const double kOffF = p.Mod_Infliximab_kOff;
    const double F = v[f];
    // Offsets 1, 3 and 5 hold membrane TNF with one, two and three antibodies; the entry after
    // each collects the same complex once kTACE has released it.
    const double F1 = v[f + 1];
    const double F2 = v[f + 3];
    const double F3 = v[f + 5];
    const double bound1 = drugBinding(kOnF, F, r.mTNF);
    const double net1 = bound1 - kOffF * F1;
    const double net2 = drugBinding(kOnF, F, F1) - kOffF * F2;
    const double net3 = drugBinding(kOnF, F, F2) - kOffF * F3;
    // Weighted by the antibodies carried, the seven rates cancel: -(net1 + net2 + net3) + (net1 -
    // net2) + 2 * (net2 - net3) + 3 * net3 = 0. The kTACE terms cancel in pairs.
    d[f] = -net1 - net2 - net3;
    d[f + 1] = net1 - net2 - r.kTACE * F1;
    d[f + 2] = r.kTACE * F1;
    d[f + 3] = net2 - net3 - r.kTACE * F2;
    d[f + 4] = r.kTACE * F2;
    d[f + 5] = net3 - r.kTACE * F3;
    d[f + 6] = r.kTACE * F3;
    dmTNF -= net1;
  }

  d[s + TNFR_MTNF] = dmTNF;
}

void ZereFunc::nfkbderiv(const std::valarray<double>& y, std::valarray<double>& dydt, Params_t* params) const
{
  const Params& p = *ZereParam::getInstance();
  const Agent& a = *params->agent;
  const double* v = &y[0];
  double* d = &dydt[0];
  const int s = _tnfrStart;

  double phi = 1.0;
  // phi scales TNF translation in nfkbRates. A negative fraction is raised to 0, so that
  // translation cannot turn into a loss.
  if (params->tnfDepletion)
    phi = p.Core_depletionFractionTNF > 0.0 ? p.Core_depletionFractionTNF : 0.0;

  const ReceptorBlock r(p, a.kTACE, v + s);

  // Membrane TNF comes from the intracellular TNF as it stood when the state
  // was copied in; the TNF mRNA of the receptor model is not used.
  d[s + TNFR_MTNFRNA] = 0.0;
  d[s + TNFR_MTNF] = p.NFkB_e3TNF * a.TNF - r.kTACE * r.mTNF;
  // The extra release appears in the receptor and complex rates but not in TNFR_TNF, because the
  // ligand is not given back.
  d[s + TNFR_R1] = a.vTNFR1 - r.bind1 + (r.koff1 + RECEPTOR_RELEASE) * r.C1 - r.kT1 * r.R1 + r.kRec1 * r.I1;
  d[s + TNFR_R2] = a.vTNFR2 - r.bind2 + (r.koff2 + RECEPTOR_RELEASE) * r.C2 - r.kT2 * r.R2 + r.kRec2 * r.I2;
  d[s + TNFR_C1] = r.bind1 - (r.koff1 + RECEPTOR_RELEASE) * r.C1 - r.kInt1 * r.C1;
  d[s + TNFR_C2] = r.bind2 - (r.koff2 + RECEPTOR_RELEASE) * r.C2 - r.kInt2 * r.C2 - r.kShed * r.C2;
  d[s + TNFR_I1] = r.kInt1 * r.C1 - r.kDeg1 * r.I1 - r.kRec1 * r.I1;
  d[s + TNFR_I2] = r.kInt2 * r.C2 - r.kDeg2 * r.I2 - r.kRec2 * r.I2;
  d[s + TNFR_TNF] = r.kTACE * r.mTNF - r.bind1 + r.koff1 * r.C1 - r.bind2 + r.koff2 * r.C2;
  d[s + TNFR_SHED] = r.kShed * r.C2;

  nfkbRates(p, a, v + _nfkbStart, r.C1, phi, d + _nfkbStart);

  // The NF-kB model has no drug equations; every entry of the derivative
  // must still be defined, so the drug entries of such a cell hold still.
  zeroDrugBlocks(d);
}

void ZereFunc::nfkbRates(const Params& p, const Agent& a, const double* v, double boundTNFR1, double phi, double* r)
{
  // Positions are a contract: entry i here is the variable whose rate is r[i] below, so inserting
  // a variable in the middle means renumbering both lists.
  const double IKKKa = v[0];
  const double IKKn = v[1];
  const double IKKa = v[2];
  const double IKKi = v[3];
  const double IkBp = v[4];
  const double NFkB_IkBp = v[5];
  const double NFkBc = v[6];
  const double NFkBn = v[7];
  const double A20 = v[8];
  const double A20t = v[9];
  const double IkB = v[10];
  const double IkBn = v[11];
  const double IkBt = v[12];
  const double NFkB_IkB = v[13];
  const double NFkB_IkBn = v[14];
  const double GA20 = v[15];
  const double GIkB = v[16];
  const double YB = v[17];
  const double chemt = v[18];
  const double chem = v[19];
  const double TNFt = v[20];
  const double TNF = v[21];
  const double ACTt = v[22];
  const double ACT = v[23];
  const double IAPt = v[24];
  const double IAP = v[25];

  const double ka = p.NFkB_ka;
  const double ki = p.NFkB_ki;
  const double KN = p.NFkB_KN;
  const double KNN = p.NFkB_KNN;
  const double kA20 = p.NFkB_kA20;
  const double k1 = p.NFkB_k1;
  const double k2 = p.NFkB_k2;
  const double k3 = p.NFkB_k3;
  const double k4 = p.NFkB_k4;
  const double a1 = p.NFkB_a1;
  const double a2 = p.NFkB_a2;
  const double a3 = p.NFkB_a3;
  const double tp = p.NFkB_tp;
  const double c1 = p.NFkB_c1;
  const double c3 = p.NFkB_c3;
  const double c4 = p.NFkB_c4;
  const double c5 = p.NFkB_c5;
  const double c5a = p.NFkB_c5a;
  const double c6a = p.NFkB_c6a;
  const double i1 = p.NFkB_i1;
  const double i1a = p.NFkB_i1a;
  const double e1a = p.NFkB_e1a;
  const double e2a = p.NFkB_e2a;
  const double q1 = p.NFkB_q1;
  const double q2 = p.NFkB_q2;
  const double q1r = p.NFkB_q1r;
  const double q2r = p.NFkB_q2r;
  const double q2rr = p.NFkB_q2rr;
  const double c1r = p.NFkB_c1r;

  const double ikkActivation = k1 * IKKKa * IKKKa * IKKn;
  // A20 speeds up the inactivation: the factor is 1 without A20 and 2 when A20 equals k2.
  const double ikkInactivation = k3 * IKKa * (k2 + A20) / k2;
  const double nuclearAssociation = 5.0 * a1 * IkBn * NFkBn;

  r[0] = ka * boundTNFR1 * (KN - IKKKa) * kA20 / (kA20 + A20) - ki * IKKKa;
  // The bracket is the IKK that is in none of the three tracked forms. It fills from IKKi at rate
  // k4 and feeds IKKn at the same k4, which keeps the total at KNN.
  r[1] = k4 * (KNN - IKKn - IKKa - IKKi) - ikkActivation;
  r[2] = ikkActivation - ikkInactivation;
  r[3] = ikkInactivation - k4 * IKKi;
  r[4] = a2 * IKKa * IkB - tp * IkBp;
  // NF-kB only changes place and form: the rates of entries 5, 6, 7, 13 and 14 add up to zero, a
  // handy check after editing one of them.
  r[5] = a3 * IKKa * NFkB_IkB - tp * NFkB_IkBp;
  r[6] = c6a * NFkB_IkB - a1 * NFkBc * IkB + tp * NFkB_IkBp - i1 * NFkBc;
  r[7] = i1 * NFkBc - nuclearAssociation;
  r[8] = c4 * A20t - c5 * A20;
  r[9] = c1 * GA20 - c3 * A20t;
  r[10] = -a2 * IKKa * IkB - a1 * IkB * NFkBc + c4 * IkBt - c5a * IkB - i1a * IkB + e1a * IkBn;
  r[11] = -nuclearAssociation + i1a * IkB - e1a * IkBn;
  r[12] = c1 * GIkB - c3 * IkBt;
  r[13] = a1 * IkB * NFkBc - c6a * NFkB_IkB - a3 * IKKa * NFkB_IkB + e2a * NFkB_IkBn;
  r[14] = nuclearAssociation - e2a * NFkB_IkBn;
  r[15] = q1 * NFkBn * (2.0 - GA20) - q2 * IkBn * GA20;
  r[16] = q1 * NFkBn * (2.0 - GIkB) - q2 * IkBn * GIkB;
  // The q2rr term lets this activity decay even without IkBn. It drives the transcripts in entries
  // 18, 20, 22 and 24.
  r[17] = q1r * NFkBn * (2.0 - YB) - (q2r * IkBn + q2rr) * YB;
  r[18] = a.c1rChem * YB + a.c1rrChemTNF - p.NFkB_c3rChem * chemt;
  r[19] = p.NFkB_c4Chem * chemt - p.NFkB_c5Chem * chem - p.NFkB_e3Chem * chem;
  r[20] = a.c1rTNF * YB + a.c1rrChemTNF - p.NFkB_c3rTNF * TNFt;
  r[21] = phi * p.NFkB_c4TNF * TNFt - p.NFkB_c5TNF * TNF - p.NFkB_e3TNF * TNF;
  r[22] = c1r * YB + p.NFkB_c1rrACT - p.NFkB_c3rACT * ACTt;
  r[23] = p.NFkB_c4ACT * ACTt - p.NFkB_c5ACT * ACT;
  r[24] = c1r * YB + p.NFkB_c1rrIAP - p.NFkB_c3rIAP * IAPt;
  r[25] = p.NFkB_c4IAP * IAPt - p.NFkB_c5IAP * IAP;
}

void ZereFunc::il10rderiv(const Params& p, const Agent& a, const double* y, double* d) const
{
  const int s = _il10rStart;
  const double IkOn = p.Molecular_IL10_IkOn;
  const double Ikoff = IkOn * p.Molecular_IL10_IkD;
  const double L = y[s + IL10R_L];
  const double R = y[s + IL10R_R];
  const double B = y[s + IL10R_B];
  // Only the ligand is divided by N_MOLAR, so the flux counts molecules and can be subtracted from
  // L and R alike.
  const double bind = IkOn * R * L / N_MOLAR;
  // The cell's own IL-10 synthesis enters the compartment here.
  d[s + IL10R_L] = a.kISynth + Ikoff * B - bind;
  d[s + IL10R_R] = a.vIL10R - bind + Ikoff * B - p.Molecular_IL10_IkT * R;
  d[s + IL10R_B] = bind - Ikoff * B - p.Molecular_IL10_IkInt * B;
}

ZereFunc& ZereFuncCache::get(OdeBlocks blocks)
{
  if (!_withNFkB)
    blocks.nfkb = false;
  // One bit per block: tnfr with etanercept gives 1 + 8 = 9. NF-kB with and without tnfr has two
  // keys, 5 and 4, for the same layout, which costs a duplicate object but changes no result.
  const unsigned key = (blocks.tnfr ? 1u : 0u) | (blocks.il10r ? 2u : 0u) | (blocks.nfkb ? 4u : 0u) |
                       (blocks.etanercept ? 8u : 0u) | (blocks.infliximab ? 16u : 0u);
  std::unique_ptr<ZereFunc>& slot = _layouts[key];
  if (!slot)
    slot.reset(new ZereFunc(blocks));
  return *slot;
}

ODESolvers::Stepper* StepperCache::get(ODESolvers::ODEMethod method, std::size_t dim)
{
  if (_hasMethod && method == _method)
  {
    for (Entry& entry : _entries)
      if (entry.dim == dim)
        return entry.stepper.get();
  }
  // Built first, so an unknown method leaves the cache as it was.
  std::unique_ptr<ODESolvers::Stepper> stepper(ODESolvers::createStepper(method, dim));
  if (!_hasMethod || method != _method)
  {
    // Steppers of the former method are destroyed here, so pointers returned earlier must not be
    // used after asking for another method.
    _entries.clear();
    _method = method;
    _hasMethod = true;
  }
  _entries.push_back(Entry{dim, std::move(stepper)});
  return _entries.back().stepper.get();
}
