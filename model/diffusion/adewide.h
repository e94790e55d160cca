#ifndef YB_MODEL_DIFFUSION_ADEWIDE_H
#define YB_MODEL_DIFFUSION_ADEWIDE_H

#include <cstddef>

// The alternating-direction sweeps of four absorbing fields at once, in the
// four lanes of an AVX2 register, for processors that have them. Each lane
// does the operations of one field in the order the one- and two-lane
// sweeps do them, without fused multiply-adds, so the fields come out the
// same bit for bit. The file is compiled for AVX2 (on x86-64): nothing in
// it may run unless the processor has AVX2. Plain pointers only, so that no
// shared inline code is compiled for the wider processor.
namespace adewide
{
// Whether this build has the four-lane sweeps; a constant, so that reading
// it runs none of the file's code.
extern const bool COMPILED;

// Three or four fields' arrays (bordered, (dimX + 2) (dimY + 2) values
// each) and constants, lane l for field l. With three, the fourth lane
// sweeps the third field's sources again, and its results are dropped.
struct FourFields
{
  int count;           // 3 or 4
  const double* u[4];  // the current grid's copies, the sweeps' sources
  const double* v[4];
  double* nu[4];  // the next grid's copies and field
  double* nv[4];
  double* nx[4];
  double a[4];  // the sweeps' coefficients
  double b[4];
  double h[4];  // the decay factor over one sub-step
  // The lane whose mean is CCL2, which also sets CCL5 and CXCL9 as fixed
  // multiples of it (-1: none), and whether that mean and the multiples are
  // stored (when not, only its two solutions are).
  int ratioLane;
  bool ratioLaneMeans;
  double* ccl5;
  double* cxcl9;
  double rCCL5;
  double rCXCL9;
  // Whether lane 0's means are checked for finiteness as they are stored.
  bool seeFirstLane;
};

// Told of the bordered rows xFrom ... xTo once every field's solutions and
// mean are final there, in order, and whether lane 0's means there were all
// finite (true when they are not checked).
typedef void (*RowsDone)(void* context, int xFrom, int xTo, bool firstLaneFinite);

// The scratch the upward results of a grid dimY compartments wide take: a
// few rows of them.
std::size_t upwardRowsSize(int dimY);

// The downward sweeps, then the upward ones with the averaging of each row
// (U and W decay by h, the field becomes their mean) as soon as they are
// done with it, so that only a few rows of the upward results are kept.
// pu: scratch of upwardRowsSize(dimY) values; pv: of 4 (dimX + 2) (dimY + 2).
void sweepFourFields(const FourFields& f, int dimX, int dimY, double cutOff, double* pu, double* pv, RowsDone done,
                     void* context);
}  // namespace adewide

#endif
