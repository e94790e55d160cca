#ifndef YB_MODEL_CORE_GRID2D_H
#define YB_MODEL_CORE_GRID2D_H

// Compartment geometry shared by the grid, diffusion and the derived parameters.
struct GridSpecBase
{
  static constexpr int MICROCMPT_LENGTH_MICRONS = 20;   // compartment edge, um
  static constexpr double MICROCMPT_LENGTH_CM = 0.002;  // the same edge, cm
  static constexpr double MICROCMPT_AREA_CM2 = 4e-06;   // dx^2 of every diffusion stencil
};

struct GridSpec2D : GridSpecBase
{
  static constexpr int MOORE_COUNT = 9;  // a compartment and its eight neighbours
  static constexpr double MOORE_COUNT_DBL = 9.0;
};

#endif
