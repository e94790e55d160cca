#ifndef YB_MODEL_CORE_ZEROLAYER_H
#define YB_MODEL_CORE_ZEROLAYER_H

#include "model/core/pairofdoubles.h"
#include "model/core/pos2d.h"

#include <cstddef>

// Tests and fills the solvers and the grid use to pass over fields that are
// exactly zero. A field whose sources and neighbours are all zero stays zero
// through every stencil (the cut-off stores any zero, NaN included, as +0),
// so a solver that finds its inputs zero can write the known result instead
// of sweeping.
// "Zero" here is the bit pattern of +0: a -0 or anything else counts as
// nonzero, so a test that fails only costs the full computation. Bordered
// arrays have (dim.x + 2) (dim.y + 2) values. Draws nothing, throws nothing.
namespace zerolayer
{
// Whether all n values from p on are +0.
bool isZero(const double* p, std::size_t n);
// Whether the border of a bordered array is +0.
bool borderIsZero(const double* p, const Pos2D& dim);
// Sets every compartment (not the border) of a bordered array to value.
void fillCompartments(double* p, const Pos2D& dim, double value);
// Whether v is +0.
bool isPlusZero(double v);
// Whether all n values from p on are finite.
bool isFinite(const double* p, std::size_t n);

// Whether values seen one or two at a time were all finite, gathered where
// a pass has them at hand: v 0 is a zero for finite v and NaN otherwise,
// and the OR of the bit patterns has an exponent bit set exactly when one
// was NaN.
class FiniteValues
{
public:
  void see(pairofdoubles::Pair v) { _bits |= (pairofdoubles::Mask)(v * 0.0); }
  void see(double v)
  {
    const pairofdoubles::Pair both = {v, v};
    see(both);
  }
  bool allFinite() const;

private:
  pairofdoubles::Mask _bits = {0, 0};
};
}  // namespace zerolayer

#endif
