#ifndef YB_MODEL_CORE_GRID2D_H
#define YB_MODEL_CORE_GRID2D_H

// Compartment geometry shared by the grid, diffusion and the derived parameters.
struct GridSpecBase
{
  static constexpr int MICROCMPT_LENGTH_MICRONS = 20;                       // compartment edge, um
  static constexpr double MICROCMPT_LENGTH_CENTIMETERS = 0.002;             // the same edge, cm (dx)
  static constexpr double MICROCMPT_FACE_AREA_CENTIMETERS_SQUARED = 4e-06;  // dx^2 of every diffusion stencil
  static constexpr double MICROCMPT_AREA_2D_CENTIMETERS_SQUARED = 1.6e-05;  // four faces, cm^2
  static constexpr int MICROCMPT_FACE_AREA_MICRONS_SQUARED = 400;           // one face, um^2
  static constexpr int MICROCMPT_AREA_2D_MICRONS_SQUARED = 1600;            // four faces, um^2
  static constexpr int MICROCMPT_AREA_3D_MICRONS_SQUARED = 2400;            // six faces, um^2
  static constexpr int MICROCMPT_VOLUME_3D_MICRONS_CUBED = 8000;            // compartment volume, um^3
  static constexpr double MICRON_TO_MILLIMETER = 0.001;
  static constexpr double MICRON_SQUARED_TO_MILLIMETER_SQUARED = 1e-06;
};

struct GridSpec2D : GridSpecBase
{
  static constexpr int MOORE_COUNT = 9;  // a compartment and its eight neighbours
  static constexpr double MOORE_COUNT_DBL = 9.0;
};

#endif
