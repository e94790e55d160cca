// The vector datasets: their virtual members read the grid's side from the
// edition's display copy, so they, their samplers and the datasets' vtables
// are compiled per edition; the wrapping helpers are compiled once in
// vis/common/.
#include "vis/common/vectorgradientdataset.h"

#include "vis/displaycopy.h"
#include "model/engine/ybsimulation.h"
#include "vis/common/scalargrid.h"

#include <cmath>

// Only x of the range is read and it serves rows and columns alike, so the grid must be square.
int VectorDataset::side(const DisplayCopy* simulation) const
{
  return simulation->getDisplaySimulation().getCurrentGrid().getRange().x;
}

// Takes the vector of the nearest compartment, with p.x as the column and p.y as the row; a
// fraction of exactly 0.5 goes up. On a side of 100, p.x = 99.6 gives column 100, which wraps to
// 0. p itself is not wrapped, only the stepped index.
void VectorDataset::getVectorNN(const DisplayCopy* simulation, const Vector2f& p, Vector2f& result) const
{
  const int n = side(simulation);
  int c = static_cast<int>(p.x);
  int r = static_cast<int>(p.y);
  if (p.x - c >= 0.5f)
    c = wrapIndex(c + 1, n);
  if (p.y - r >= 0.5f)
    r = wrapIndex(r + 1, n);
  getVector(simulation, r, c, result);
}

void VectorDataset::getVectorBL(const DisplayCopy* simulation, const Vector2f& p, Vector2f& result) const
{
  const int n = side(simulation);
  const int c = static_cast<int>(p.x);
  const int r = static_cast<int>(p.y);
  const int c1 = wrapIndex(c + 1, n);
  const int r1 = wrapIndex(r + 1, n);
  const float fx = p.x - c;
  const float fy = p.y - r;
  Vector2f A, B, C, D;
  getVector(simulation, r, c, A);
  getVector(simulation, r, c1, B);
  getVector(simulation, r1, c, C);
  getVector(simulation, r1, c1, D);
  // Blends along the columns first, then between the two rows: with A.x = 2, B.x = 4 and fx =
  // 0.25, ax is 2.5; with bx = 6 and fy = 0.5, result.x is 4.25.
  const float ax = A.x + (B.x - A.x) * fx, bx = C.x + (D.x - C.x) * fx;
  const float ay = A.y + (B.y - A.y) * fx, by = C.y + (D.y - C.y) * fx;
  result.x = ax + (bx - ax) * fy;
  result.y = ay + (by - ay) * fy;
}

// Wrapping comes before the cast to unsigned, so callers may pass -1 or n for a neighbour across
// the edge.
float VectorGradientDataset::value(int n, int row, int column) const
{
  return _scalarGrid->value(static_cast<unsigned long>(wrapIndex(row, n)),
                            static_cast<unsigned long>(wrapIndex(column, n)));
}

// Central difference over two compartments, hence the half: neighbours of 3 and 7 give 2. The
// values come from _scalarGrid, which must already be evaluated; simulation supplies only the
// side.
void VectorGradientDataset::getVector(const DisplayCopy* simulation, int r, int c, Vector2f& result) const
{
  const int n = side(simulation);
  r = wrapIndex(r, n);
  c = wrapIndex(c, n);
  result.x = (value(n, r, c + 1) - value(n, r, c - 1)) * 0.5f;
  result.y = (value(n, r + 1, c) - value(n, r - 1, c)) * 0.5f;
}

float VectorGradientDataset::sampleNN(int n, float x, float y) const
{
  x = wrapCoordinate(x, n);
  y = wrapCoordinate(y, n);
  // Rounding can give n itself, as 99.7 does on a side of 100; value() wraps that back to 0.
  const int c = static_cast<int>(std::floor(x + 0.5f));
  const int r = static_cast<int>(std::floor(y + 0.5f));
  return value(n, r, c);
}

float VectorGradientDataset::sampleBL(int n, float x, float y) const
{
  x = wrapCoordinate(x, n);
  y = wrapCoordinate(y, n);
  // The cast rounds toward zero, so it matches floor only because the coordinate was wrapped
  // first.
  const int c = static_cast<int>(x);
  const int r = static_cast<int>(y);
  const float fx = x - c;
  const float fy = y - r;
  const float a = value(n, r, c) + (value(n, r, c + 1) - value(n, r, c)) * fx;
  const float b = value(n, r + 1, c) + (value(n, r + 1, c + 1) - value(n, r + 1, c)) * fx;
  return a + (b - a) * fy;
}

// Differences scalar samples taken one compartment either side of p instead of fetching a stored
// vector. The samplers wrap, so p.x - 1 may fall below 0.
void VectorGradientDataset::getVectorNN(const DisplayCopy* simulation, const Vector2f& p, Vector2f& result) const
{
  const int n = side(simulation);
  result.x = (sampleNN(n, p.x + 1, p.y) - sampleNN(n, p.x - 1, p.y)) * 0.5f;
  result.y = (sampleNN(n, p.x, p.y + 1) - sampleNN(n, p.x, p.y - 1)) * 0.5f;
}

// Bilinear sampling is linear in the scalars, so apart from rounding this equals blending the
// central differences of the four surrounding compartments.
void VectorGradientDataset::getVectorBL(const DisplayCopy* simulation, const Vector2f& p, Vector2f& result) const
{
  const int n = side(simulation);
  result.x = (sampleBL(n, p.x + 1, p.y) - sampleBL(n, p.x - 1, p.y)) * 0.5f;
  result.y = (sampleBL(n, p.x, p.y + 1) - sampleBL(n, p.x, p.y - 1)) * 0.5f;
}
