#ifndef YB_MODEL_AGENT_SECRETIONRECIPE_H
#define YB_MODEL_AGENT_SECRETIONRECIPE_H

#include "model/core/pos2d.h"
#include "model/grid/moleculearrays.h"

#include <cstddef>

// One macrophage's secretion call reduced to what changes the grid, for the
// later calls of a step (Mac::planSecretion): no receptor model, NF-kB
// dynamics, TGF-beta binding or depletion, so the rates are fixed for the
// step and only the compartment's TNF and IL-10 are read anew. apply does
// what the call does to the layers (with their copies) and to nSecretions,
// in the same order and with the same arithmetic: the chemokines at the
// IL-10 cut, TNF at the IL-10 release factor, then IL-10 (for an active cell
// from the TNF-bound estimate read before the call's TNF).
struct SecretionRecipe
{
  // The parameters apply reads, once a step.
  struct Rates
  {
    double ic50ChemokineIL10;
    double linkLogAlpha;
    double linkLogBeta;
    bool linkIsFinite;
    double kd1;  // Molecular.TNF.KD1 in molecules per compartment
    double halfSatIL10;
    double dIL10Act;
    static Rates read();
  };
  // The layers apply writes, looked up once for a pass over many recipes.
  struct Layers
  {
    MoleculeArrays ccl2;
    MoleculeArrays ccl5;
    MoleculeArrays cxcl9;
    MoleculeArrays tnf;
    MoleculeArrays il10;
    static Layers of(YbGrid& grid);
  };

  Pos2D pos;
  std::size_t j = 0;  // bordered index of pos
  // Before the IL-10 cut: rate * level + extra * rate.
  double ccl2 = 0.0;
  double ccl5 = 0.0;
  double cxcl9 = 0.0;
  // TNF released before the IL-10 factor: rate * level + rate * extra.
  double tnf = 0.0;
  // IL-10 per second: rate * level + rate * extra, or, when il10FromBoundTNF,
  // Core.Mac.dIL10Act at the saturation of the TNF-bound estimate
  // boundFactor * T / (T + kd1), boundFactor = Core.estBoundFactorTNF x surfTNFR1.
  double il10 = 0.0;
  bool il10FromBoundTNF = false;
  double boundFactor = 0.0;

  void apply(YbGrid& grid, double dt, const Rates& r) const { apply(Layers::of(grid), grid, dt, r); }
  // The same with grid's layers looked up before (grid for nSecretions).
  void apply(const Layers& l, YbGrid& grid, double dt, const Rates& r) const;
};

#endif
