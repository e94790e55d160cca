#ifndef YB_MODEL_AGENT_TCELLSECRETIONRECIPE_H
#define YB_MODEL_AGENT_TCELLSECRETIONRECIPE_H

#include "model/grid/moleculearrays.h"

#include <cstddef>

class YbGrid;

// What a T cell's later secretion calls of a step come to (Tcell::planSecretion).
// NOTHING: they return before changing anything; RECIPE: they reduce to a
// TcellSecretionRecipe; CALL: they must be made.
enum class SecretionPlan
{
  NOTHING,
  RECIPE,
  CALL
};

// One T cell's secretion call reduced to what changes the grid, while the
// step's rates are fixed (no receptor model, TGF-beta binding or depletion):
// a fixed IL-10 amount per second, and a fixed TNF release times the IL-10
// factor of the compartment's IL-10 at that moment, in the call's order
// (a Tgam's IL-10 goes first and lowers its own TNF). apply does what the
// call does to the layers (with their copies), with the same arithmetic.
struct TcellSecretionRecipe
{
  // The parameters apply reads, once a step.
  struct Rates
  {
    double linkLogAlpha;
    double linkLogBeta;
    bool linkIsFinite;
    static Rates read();
  };
  // The layers apply writes, looked up once for a pass over many recipes.
  struct Layers
  {
    MoleculeArrays tnf;
    MoleculeArrays il10;
    static Layers of(YbGrid& grid);
  };

  std::size_t j = 0;  // bordered index of the cell's compartment
  bool il10First = false;
  bool secretesTNF = false;
  // TNF released before the IL-10 factor, rate * level + rate * extra.
  double tnf = 0.0;
  // IL-10 per second, rate * level + rate * extra.
  double il10 = 0.0;

  void apply(YbGrid& grid, double dt, const Rates& r) const { apply(Layers::of(grid), dt, r); }
  void apply(const Layers& l, double dt, const Rates& r) const;
};

#endif
