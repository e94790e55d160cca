#ifndef YB_MODEL_AGENTBASE_COARSEUPTAKE_H
#define YB_MODEL_AGENTBASE_COARSEUPTAKE_H

// The coarse TNF and IL-10 uptake of a cell whose receptor numbers no model
// moves. Templates only, on D = double or a GCC vector of doubles: a list of
// cells may work out several at once, lane by lane with the same
// operations, so each lane is what the double gives; nothing here is
// compiled but for the types it is used with.
namespace coarseuptake
{
// The dissociation constants in molecules per compartment, the
// bound-fraction estimates and the consumption rates.
struct Rates
{
  double kd1;
  double kd2;
  double kdIL10;
  double boundTNF;
  double boundIL10;
  double consTNF;
  double consIL10;
};

// std::min's rule (b when b < a, else a, so a NaN in a stays), also for
// vectors of doubles.
template <class D>
inline D lesser(D a, D b)
{
  return b < a ? b : a;
}

// What the uptake over dt takes of t > 0 TNF: the estimate, at most what is
// there.
template <class D>
inline D tnf(D t, D nTNFR1, D nTNFR2, double dt, const Rates& r)
{
  const D b1 = nTNFR1 * t / (r.kd1 + t) * r.boundTNF;
  const D b2 = nTNFR2 * t / (r.kd2 + t) * r.boundTNF;
  const D uptake = r.consTNF * (b2 + b1) * dt;
  return lesser(uptake, t);
}

// The same of il10 > 0 IL-10.
template <class D>
inline D il10(D il10, D nIL10R, double dt, const Rates& r)
{
  const D b = nIL10R * il10 / (r.kdIL10 + il10) * r.boundIL10;
  const D uptake = r.consIL10 * b * dt;
  return lesser(uptake, il10);
}
}  // namespace coarseuptake

#endif
