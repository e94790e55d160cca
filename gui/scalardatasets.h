#ifndef YB_GUI_SCALARDATASETS_H
#define YB_GUI_SCALARDATASETS_H

#include "model/grid/ybgrid.h"
#include "vis/scalardataset.h"

// The datasets of indices 0 to 43: one float per compartment of the display
// copy's current grid. None keeps model data between calls; each reads the
// compartment afresh. The slots are visited in slot order; a macrophage is a
// slot whose agent answers Mac (dendritic cells included), and "the first
// infected macrophage" is the first whose group has active bacteria.

// A named layer of the display copy's current grid (integer layers give
// their integer, the molecule layers their value inside the border).
class ScalarIndexedDataset : public ScalarDataset
{
public:
  explicit ScalarIndexedDataset(YbGrid::GRID_IDX index) : _index(index) {}
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;

  const YbGrid::GRID_IDX _index;
};

// The occupied share of the compartment's Moore block.
class ScalarCellDensityDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// Active bacteria inside all macrophages (a float running sum).
class ScalarIntMtbDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// The intracellular sum plus the active extracellular bacteria.
class ScalarTotMtbDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// TNF plus macrophage attractant plus the active extracellular bacteria:
// what the granuloma border is drawn from.
class ScalarTnfAttrExtMtb : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// Growth rate of every macrophage's group, infected or not (a float
// running sum).
class ScalarGrowthRateDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// The compartment's nutrient record (not the diffusing O2 layer).
class ScalarO2Dataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

class ScalarGlucoseDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

class ScalarTagDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// Reserve of the first infected macrophage; 0 without one.
class ScalarIntResDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// Reserve of the extracellular group while it holds active bacteria, else 0.
class ScalarExtResDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

class ScalarTotResDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// Growth rate of the first infected macrophage's group; 0 without one.
class ScalarIntGrowthDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// Growth rate of the extracellular group while it holds active bacteria.
class ScalarExtGrowthDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// The count-weighted mean of the intracellular and extracellular rates.
class ScalarTotGrowthDataset : public ScalarDataset
{
public:
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// The PET score: the cells' weights by type and state plus TNF clamped to
// 0 ... 30 and truncated. Drawn as hot spots, not smoke.
class ScalarPetHotDataset : public ScalarDataset
{
public:
  static constexpr int KIND = 43;
  ScalarPetHotDataset() : ScalarDataset(KIND) {}
  float getScalar(const DisplayCopy* simulation, const Pos2D& position) const override;
};

// The value of any named layer at p.
double layerValue(const YbGrid& grid, YbGrid::GRID_IDX index, const Pos2D& p);

// The whole number that TNF adds to the PET score: 0 for NaN and anything
// below 0, 30 for anything above 30, else the value truncated.
int petTnfScore(double tnf);

#endif
