#ifndef YB_VIS_COMMON_VECTORGRADIENTDATASET_H
#define YB_VIS_COMMON_VECTORGRADIENTDATASET_H

class ScalarGrid;
class DisplayCopy;

// Two components over grid space: x in columns, y in rows.
struct Vector2f
{
  float x = 0.0f;
  float y = 0.0f;
};

// A vector field over grid space, sampled at grid points or between them.
// The datasets' members are defined in yb_vis (vis/vectorgradientdataset.cpp):
// they read the grid's side from the edition's display copy. Code compiled
// once only calls them through a pointer, or holds one built in yb_vis.
class VectorDataset
{
public:
  virtual ~VectorDataset() {}
  virtual void getVector(const DisplayCopy* simulation, int row, int column, Vector2f& result) const = 0;
  // Nearest grid point (a fraction of exactly 0.5 goes up).
  virtual void getVectorNN(const DisplayCopy* simulation, const Vector2f& point, Vector2f& result) const;
  // Bilinear between the four surrounding grid points.
  virtual void getVectorBL(const DisplayCopy* simulation, const Vector2f& point, Vector2f& result) const;

protected:
  virtual int side(const DisplayCopy* simulation) const;
};

// Central differences of a scalar grid, the borders wrapping around.
class VectorGradientDataset : public VectorDataset
{
public:
  explicit VectorGradientDataset(const ScalarGrid* grid) : _scalarGrid(grid) {}
  void getVector(const DisplayCopy* simulation, int row, int column, Vector2f& result) const override;
  void getVectorNN(const DisplayCopy* simulation, const Vector2f& point, Vector2f& result) const override;
  void getVectorBL(const DisplayCopy* simulation, const Vector2f& point, Vector2f& result) const override;

private:
  float value(int n, int row, int column) const;
  float sampleNN(int n, float x, float y) const;
  float sampleBL(int n, float x, float y) const;

  const ScalarGrid* _scalarGrid;
};

// An index wrapped into [0, n), and a coordinate wrapped into [0, n).
int wrapIndex(int i, int n);
float wrapCoordinate(float t, int n);

#endif
