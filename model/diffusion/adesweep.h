#ifndef YB_MODEL_DIFFUSION_ADESWEEP_H
#define YB_MODEL_DIFFUSION_ADESWEEP_H

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

// The alternating-direction sweeps, written once for any lane layout L: one
// field, or several fields side by side in the lanes of a vector. L gives
// the value type V, the rows of a wavefront block (BLOCK), source(c),
// result(c), store(c, v), at(c) (the lanes moved to compartment c), and the
// cut-off as cut(v, cutOff) and cutKept(v, cutOff) (the same result, with a
// branch on the usual case that every lane is kept). Lane by lane a vector
// gets exactly the scalar operations, so every layout gives the same bits.
// A layout may give each compartment coefficients of its own, as
// coefficientsAt(c, a, b) (which sets a and b); the sweep's a and b then go
// unused, and the no-flux divisors are formed from the compartment's b as
// makeSweep forms them from the sweep's.
//
// Everything here has internal linkage: the file is compiled into code for
// the baseline processor and into code for a wider one, and no function of
// the one may stand in for the other's.
namespace adesweep
{
namespace
{
// One sweep, written once for both directions: compartments are taken in
// sweep order, and rowStep and colStep lead from a compartment to the next
// row and the next column of the sweep (+w and +1 upward, -w and -1
// downward). The neighbours the sweep has already passed come from dst, the
// others from src:
//   dst[c] = a src[c] + b (dst[c - rowStep] + src[c + rowStep]) + b (dst[c - colStep] + src[c + colStep]).
// Downward this is the stated formula with the two terms of each bracket
// exchanged, which addition does not notice.
template <class L>
struct Sweep
{
  using V = typename L::V;
  L lanes;  // at the sweep's first compartment
  std::ptrdiff_t rowStep;
  std::ptrdiff_t colStep;
  int rows;
  int cols;
  V a;
  V b;
  V oneOut;  // 1 - b and 1 - 2 b, the no-flux divisors
  V twoOut;
  V cutOff;
};

template <class L>
Sweep<L> makeSweep(const L& lanes, int dimX, int dimY, typename L::V a, typename L::V b, typename L::V cutOff,
                   bool upward)
{
  const std::ptrdiff_t w = dimY + 2;
  const std::ptrdiff_t first = upward ? w + 1 : dimX * w + dimY;
  return Sweep<L>{lanes.at(first), upward ? w : -w, upward ? 1 : -1, dimX, dimY, a, b,
                  1.0 - 1.0 * b,   1.0 - 2.0 * b,   cutOff};
}

// Whether layout L gives each compartment coefficients of its own.
template <class L, class = void>
struct OwnCoefficients : std::false_type
{
};

template <class L>
struct OwnCoefficients<L, decltype(std::declval<const L&>().coefficientsAt(
                              std::ptrdiff_t(), std::declval<typename L::V&>(), std::declval<typename L::V&>()))>
  : std::true_type
{
};

// The coefficients at compartment c; a and b hold the sweep's on entry.
template <class L>
inline void coefficientsAt(const L& f, std::ptrdiff_t c, typename L::V& a, typename L::V& b)
{
  if constexpr (OwnCoefficients<L>::value)
    f.coefficientsAt(c, a, b);
}

// The no-flux divisor 1 - N b (N = 1 or 2) at a compartment whose b is given.
template <int N, class L>
inline typename L::V outAt(const Sweep<L>& s, typename L::V b)
{
  if constexpr (OwnCoefficients<L>::value)
    return 1.0 - static_cast<double>(N) * b;
  else
    return N == 1 ? s.oneOut : s.twoOut;
}

template <bool NoFlux, class L>
inline typename L::V value(const Sweep<L>& s, std::ptrdiff_t c, int i, int k)
{
  using V = typename L::V;
  const L& f = s.lanes;
  V a = s.a;
  V b = s.b;
  coefficientsAt(f, c, a, b);
  if (!NoFlux)
    return L::cut(a * f.source(c) + b * (f.result(c - s.rowStep) + f.source(c + s.rowStep)) +
                      b * (f.result(c - s.colStep) + f.source(c + s.colStep)),
                  s.cutOff);
  // Outside the grid a neighbour at the destination's level is the unknown
  // itself, moved to the left as the divisor; one at the source's level is
  // the compartment's own source value.
  const bool firstRow = i == 0;
  const bool firstCol = k == 0;
  const V prevRow = firstRow ? V{} : f.result(c - s.rowStep);
  const V nextRow = i == s.rows - 1 ? f.source(c) : f.source(c + s.rowStep);
  const V prevCol = firstCol ? V{} : f.result(c - s.colStep);
  const V nextCol = k == s.cols - 1 ? f.source(c) : f.source(c + s.colStep);
  V v = a * f.source(c) + b * (prevRow + nextRow) + b * (prevCol + nextCol);
  if (firstRow && firstCol)
    v = v / outAt<2>(s, b);
  else if (firstRow || firstCol)
    v = v / outAt<1>(s, b);
  return L::cut(v, s.cutOff);
}

// Sweep row i alone, in order.
template <bool NoFlux, class L>
void plainRow(const Sweep<L>& s, int i)
{
  for (int k = 0; k < s.cols; ++k)
  {
    const std::ptrdiff_t c = i * s.rowStep + k * s.colStep;
    s.lanes.store(c, value<NoFlux>(s, c, i, k));
  }
}

// Each compartment waits for its predecessor in the row, so a row loop is
// one long dependency chain. Rows are therefore swept BLOCK at a time as a
// wavefront, row r of the block one column behind row r - 1, which
// interleaves BLOCK independent chains; every compartment still sees exactly
// the values the plain order gives it. At wavefront step t row r is at
// column t - r; its two destination neighbours are results of the previous
// step, its own (previous column) and row r - 1's (previous row; the block's
// first row reads the row before the block), kept in registers. So are its
// own source (the previous step's next column) and the source of the row
// below (row r + 1's next column in this step, taken first): each step
// loads one new source per row.
//
// The uniform part runs while every row of the block is inside the columns
// without a rule of their own; the block's first steps (where its later rows
// have not started) and last steps (where its earlier rows are done) are
// unrolled, as their shape does not depend on the grid. A block may contain
// the first or last row of a no-flux sweep.
template <bool NoFlux, int BLOCK, class L>
void blockOfRows(const Sweep<L>& s, int i0)
{
  using V = typename L::V;
  const L f = s.lanes;
  const std::ptrdiff_t rs = s.rowStep;
  const std::ptrdiff_t cs = s.colStep;
  const int lastCol = s.cols - 1;
  const bool topEdge = NoFlux && i0 == 0;
  const bool bottomEdge = NoFlux && i0 + BLOCK == s.rows;
  std::ptrdiff_t first[BLOCK];  // c_r at t = 0
  for (int r = 0; r < BLOCK; ++r)
    first[r] = (i0 + r) * rs - r * cs;

  // No-flux sweeps give the first and last columns rules of their own.
  constexpr int steadyFrom = NoFlux ? BLOCK : BLOCK - 1;
  const int steadyTo = NoFlux ? lastCol - 1 : lastCol;

#pragma GCC unroll 16
  for (int t = 0; t < steadyFrom; ++t)
#pragma GCC unroll 16
    for (int r = 0; r < BLOCK; ++r)
      if (r <= t)
        f.store(first[r] + t * cs, value<NoFlux>(s, first[r] + t * cs, i0 + r, t - r));

  const V a = s.a;
  const V b = s.b;
  const V cutOff = s.cutOff;
  V last[BLOCK];  // row r's result at its previous column
  V own[BLOCK];   // row r's source at its column
  for (int r = 0; r < BLOCK; ++r)
  {
    last[r] = f.result(first[r] + (steadyFrom - 1) * cs);
    own[r] = f.source(first[r] + steadyFrom * cs);
  }
  for (int t = steadyFrom; t <= steadyTo; ++t)
  {
    const std::ptrdiff_t o = t * cs;
    const std::ptrdiff_t cLast = first[BLOCK - 1] + o;
    V below = bottomEdge ? own[BLOCK - 1] : f.source(cLast + rs);
#pragma GCC unroll 16
    for (int r = BLOCK - 1; r >= 0; --r)
    {
      const std::ptrdiff_t c = first[r] + o;
      const V nextCol = f.source(c + cs);
      const V prevRow = r == 0 ? (topEdge ? V{} : f.result(c - rs)) : last[r - 1];
      V ac = a;
      V bc = b;
      coefficientsAt(f, c, ac, bc);
      V v = ac * own[r] + bc * (prevRow + below) + bc * (last[r] + nextCol);
      if (r == 0 && topEdge)
        v = v / outAt<1>(s, bc);
      last[r] = L::cutKept(v, cutOff);
      f.store(c, last[r]);
      own[r] = nextCol;
      below = nextCol;  // row r - 1 is one column ahead
    }
  }

  // Steps steadyTo + 1 + j: row r is at column steadyTo + 1 + j - r while
  // that is a column of the grid.
#pragma GCC unroll 16
  for (int j = 0; j < BLOCK - (NoFlux ? 0 : 1); ++j)
#pragma GCC unroll 16
    for (int r = 0; r < BLOCK; ++r)
    {
      const int back = r - j - (NoFlux ? 0 : 1);  // columns before the last
      if (back >= 0)
      {
        const std::ptrdiff_t c = first[r] + (steadyTo + 1 + j) * cs;
        f.store(c, value<NoFlux>(s, c, i0 + r, lastCol - back));
      }
    }
}

// Nothing to arrange before a block of rows.
struct AnyRows
{
  template <class S>
  void operator()(S&, int, int) const
  {
  }
};

// The whole sweep. done(iFrom, iTo) is told of sweep rows iFrom ... iTo - 1
// as soon as the sweep will not read them again, in order. rows(sweep, i, n)
// is told before sweep rows i ... i + n - 1 are swept, which read the
// results of row i - 1 and write those of the n rows: it may aim the copy's
// lanes at storage for those rows alone.
template <bool NoFlux, class L, class Done, class Rows = AnyRows>
void sweep(const Sweep<L>& whole, Done&& done, Rows&& rows = Rows())
{
  Sweep<L> s = whole;
  // The blocks' uniform part needs the block's rows all inside at once.
  const bool wideEnough = s.cols >= 10;
  int i = 0;
  int released = 0;  // rows before this one are no longer read
  auto block = [&](auto rowsTag)
  {
    constexpr int B = decltype(rowsTag)::value;
    rows(s, i, B);
    blockOfRows<NoFlux, B, L>(s, i);
    i += B;
    done(released, i - 1);  // the next rows read the block's last row
    released = i - 1;
  };
  if (wideEnough)
  {
    constexpr int BIG = L::BLOCK;
    while (i + BIG <= s.rows)
      block(std::integral_constant<int, BIG>());
    if (BIG > 4 && i + 4 <= s.rows)
      block(std::integral_constant<int, 4>());
    if (i + 2 <= s.rows)
      block(std::integral_constant<int, 2>());
  }
  for (; i < s.rows; ++i)
  {
    rows(s, i, 1);
    plainRow<NoFlux>(s, i);
    done(released, i);
    released = i;
  }
  done(released, s.rows);
}

struct NothingToDo
{
  void operator()(int, int) const {}
};

// The results of an upward sweep of K lanes per compartment kept in a ring
// of rows instead of a whole bordered array, for a pass that takes each row
// as soon as the sweep is done with it. A block (at most ROWS rows) follows
// the row the block before ended with; where the ring has no room for it,
// that row moves to the ring's first row first. Each new row's first column
// gets the destination's border there (K arrays), and the first block follows
// the border row. The lanes' results are at dst + K (dstOffset + c), the
// offset then aimed at the ring. A bordered row stays until the ring wraps
// past it, at row(x).
template <int K, int ROWS>
class RingOfRows
{
public:
  static constexpr int CAPACITY = 4 * ROWS + 1;  // rows
  // storage: size(w) values.
  RingOfRows(double* storage, const double* const* border, std::ptrdiff_t w) : _storage(storage), _border(border), _w(w)
  {
  }
  static std::size_t size(std::ptrdiff_t w) { return static_cast<std::size_t>(K * CAPACITY * w); }

  // Sweep rows i ... i + n - 1 are bordered rows i + 1 ... i + n; row i is
  // the one their sweep reads.
  template <class S>
  void operator()(S& s, int i, int n)
  {
    std::ptrdiff_t at = i - _first;  // row i's ring row
    if (i == 0)
    {
      _offset = s.lanes.dstOffset;
      at = 0;
      for (std::ptrdiff_t y = 0; y < _w; ++y)
        for (int l = 0; l < K; ++l)
          _storage[K * y + l] = _border[l][y];
    }
    else if (at + n >= CAPACITY)
    {
      std::memcpy(_storage, _storage + K * at * _w, sizeof(double) * K * _w);
      at = 0;
    }
    for (std::ptrdiff_t r = at + 1; r <= at + n; ++r)
      for (int l = 0; l < K; ++l)
        _storage[K * r * _w + l] = _border[l][(i + r - at) * _w];
    _first = i - at;
    s.lanes.dst = _storage;
    s.lanes.dstOffset = _offset - _first * _w;
  }

  // Bordered row x's first entry, x from the first row of the last block
  // told of, minus one.
  const double* row(std::ptrdiff_t x) const { return _storage + K * (x - _first) * _w; }

private:
  double* _storage;
  const double* const* _border;
  std::ptrdiff_t _w;
  std::ptrdiff_t _offset = 0;  // the lanes' offset at the sweep's first compartment
  std::ptrdiff_t _first = 0;   // the bordered row in the ring's first row
};

// one(j) for every border index j of a bordered array of rows of w values
// whose last row starts at lastRow: the first and last rows, then the first
// and last value of each row between, in that order.
template <class One>
void forEachBorderIndex(std::ptrdiff_t w, std::ptrdiff_t lastRow, One&& one)
{
  for (std::ptrdiff_t j = 0; j < w; ++j)
  {
    one(j);
    one(lastRow + j);
  }
  for (std::ptrdiff_t row = w; row < lastRow; row += w)
  {
    one(row);
    one(row + w - 1);
  }
}

}  // namespace
}  // namespace adesweep

#endif
