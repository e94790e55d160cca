// The stencils, sweeps and reactions are arranged for speed (wavefronts,
// two compartments per instruction, one pass per reaction); here they are
// checked, bit for bit, against their formulas computed one compartment at a
// time in the literal order.
#include "model/core/edition.h"
#include "tests/model/diffusion/diffusiontestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace difftest;

namespace
{
struct Literal
{
  double a, b;
  explicit Literal(double D)
  {
    const double lambda = D * _PARAM(Core_timestepDiffusion) / 4e-06;
    a = (1 - 2 * lambda) / (1 + 2 * lambda);
    b = lambda / (1 + 2 * lambda);
  }
};

double cut(double v, double cutOff)
{
  return v > cutOff ? v : 0.0;
}

// Upward (dir = 1) or downward (dir = -1) sweep in bordered coordinates;
// noFlux replaces outside neighbours as the sweeps' contract says.
void literalSweep(const double* S, double* D, const Pos2D& dim, double Dc, double cutOff, int dir, bool noFlux)
{
  const Literal c(Dc);
  const std::ptrdiff_t w = dim.y + 2;
  const int x0 = dir > 0 ? 1 : dim.x, y0 = dir > 0 ? 1 : dim.y;
  for (int ix = 0; ix < dim.x; ++ix)
  {
    const int x = x0 + dir * ix;
    for (int iy = 0; iy < dim.y; ++iy)
    {
      const int y = y0 + dir * iy;
      const std::ptrdiff_t j = x * w + y;
      // Neighbours at smaller and larger x and y, from src or dst by direction.
      const double* lowSrc = dir > 0 ? D : S;   // x - 1, y - 1
      const double* highSrc = dir > 0 ? S : D;  // x + 1, y + 1
      double xm = lowSrc[j - w], xp = highSrc[j + w], ym = lowSrc[j - 1], yp = highSrc[j + 1];
      int m = 0;
      if (noFlux)
      {
        auto outside = [&](double& v, bool fromDst)
        {
          if (fromDst)
          {
            v = 0.0;
            ++m;
          }
          else
            v = S[j];
        };
        if (x == 1)
          outside(xm, dir > 0);
        if (x == dim.x)
          outside(xp, dir < 0);
        if (y == 1)
          outside(ym, dir > 0);
        if (y == dim.y)
          outside(yp, dir < 0);
      }
      double v = c.a * S[j] + c.b * (xm + xp) + c.b * (ym + yp);
      if (m > 0)
        v = v / (1 - m * c.b);
      D[j] = cut(v, cutOff);
    }
  }
}

TEST_F(DiffusionTest, ADESweepsMatchTheLiteralFormulasBitForBit)
{
  // Row counts that leave every kind of remainder after blocks of 6, 4 and 2,
  // and column counts around the least the blocks need.
  const Pos2D sizes[] = {{1, 1},  {1, 9},  {9, 1},   {2, 2},   {3, 5},   {5, 3},  {6, 6},   {9, 10},
                         {2, 12}, {8, 10}, {11, 12}, {14, 11}, {13, 17}, {3, 30}, {40, 37}, {100, 100}};
  const double lambdas[] = {0.0, 0.3, 1.0, 7.5};
  using SweepFn = void (*)(const double*, double*, const Pos2D&, double, double);
  const struct
  {
    SweepFn fn;
    int dir;
    bool noFlux;
  } sweeps[] = {{&YbDiffusionADE_Swap::diffuse_u, 1, false},
                {&YbDiffusionADE_Swap::diffuse_v, -1, false},
                {&YbDiffusionADE_Swap::diffuse_u_nofluxbc, 1, true},
                {&YbDiffusionADE_Swap::diffuse_v_nofluxbc, -1, true}};
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> value(-0.2, 1.0);
  for (const Pos2D& dim : sizes)
  {
    const std::size_t n = static_cast<std::size_t>(dim.x + 2) * (dim.y + 2);
    std::vector<double> src(n, 0.0);
    for (int x = 1; x <= dim.x; ++x)
      for (int y = 1; y <= dim.y; ++y)
        src[x * (dim.y + 2) + y] = value(gen) * (y % 3 == 0 ? 1e-12 : 1.0);
    for (double lambda : lambdas)
    {
      const double D = lambda * 4e-06 / 6.0;
      for (const auto& s : sweeps)
      {
        std::vector<double> fast(n, 0.0), literal(n, 0.0);
        s.fn(src.data(), fast.data(), dim, D, 1e-12);
        literalSweep(src.data(), literal.data(), dim, D, 1e-12, s.dir, s.noFlux);
        EXPECT_EQ(0, std::memcmp(fast.data(), literal.data(), n * sizeof(double)))
            << dim << " lambda " << lambda << " dir " << s.dir << " no flux " << s.noFlux;
      }
    }
  }
}
// Random values in every compartment (and the border, which the absorbing
// forms read), a third of them at the scale of the cut-off.
YbGrid::Layer randomLayer(const Pos2D& dim, std::mt19937& gen)
{
  std::uniform_real_distribution<double> value(-0.2, 1.0);
  YbGrid::Layer v(static_cast<std::size_t>(dim.x + 2) * (dim.y + 2));
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = value(gen) * (i % 3 == 0 ? 1e-12 : 1.0);
  return v;
}

template <class A, class B>
bool same(const A& a, const B& b)
{
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// What a step of the fields TNF, IL10, O2, CCL2, the shed receptor, the
// attractant and (in the simulator) active TGF-beta makes of C in N, from the
// separate sweeps and averaging passes, then the release of TNF; the other
// fields are left out.
void separatePasses(const YbGrid& C, YbGrid& N)
{
  const Params& p = *ZereParam::getInstance();
  const Pos2D dim = C.getRange();
  const struct
  {
    YbGrid::GRID_IDX idx;
    double D, k;
    bool noFlux;
  } fields[] = {{YbGrid::TNF, p.Core_diffusivityTNF, p.Core_kDeg, false},
                {YbGrid::SHED_TNFR2, p.Molecular_TNF_diffusivityShedTNFR2, 0.0, false},
                {YbGrid::MAC_ATTRACTANT, p.Core_diffusivityChemokines, p.Core_ChemokinekDeg, false},
                {YbGrid::IL10, p.Core_diffusivityIL10, p.Core_Ikdeg, false},
                {YbGrid::O2, p.Fba_O2_diffusivityO2, p.Fba_O2_degRateConstO2, true},
                {YbGrid::CCL2, p.Core_diffusivityChemokines, p.Core_ChemokinekDeg, false},
                YB_ROW_IN(SIM, {YbGrid::TGFB_ACTIVE, p.Core_diffusivityTGFBActive, p.Core_degRateTGFBActive, false})};
  for (const auto& fd : fields)
  {
    if (fd.noFlux)
    {
      YbDiffusionADE_Swap::diffuse_u_nofluxbc(C.moleculeU(fd.idx).data(), N.moleculeU(fd.idx).data(), dim, fd.D, 1e-12);
      YbDiffusionADE_Swap::diffuse_v_nofluxbc(C.moleculeV(fd.idx).data(), N.moleculeV(fd.idx).data(), dim, fd.D, 1e-12);
    }
    else
    {
      YbDiffusionADE_Swap::diffuse_u(C.moleculeU(fd.idx).data(), N.moleculeU(fd.idx).data(), dim, fd.D, 1e-12);
      YbDiffusionADE_Swap::diffuse_v(C.moleculeV(fd.idx).data(), N.moleculeV(fd.idx).data(), dim, fd.D, 1e-12);
    }
    if (fd.idx == YbGrid::CCL2)
      YbDiffusionADE_Swap::diffuse_avg_ratio(N.moleculeU(fd.idx).data(), N.moleculeV(fd.idx).data(),
                                             N.molecule(fd.idx).data(), N.molecule(YbGrid::CCL5).data(),
                                             N.molecule(YbGrid::CXCL9).data(), dim, fd.k);
    else
      YbDiffusionADE_Swap::diffuse_avg(N.moleculeU(fd.idx).data(), N.moleculeV(fd.idx).data(),
                                       N.molecule(fd.idx).data(), dim, fd.k);
  }
  YbDiffusionADE_Swap().diffuse_degrade(N);
}

// Whether every array a grid claims to know as zero holds +0 throughout.
bool claimsHold(const YbGrid& g)
{
  for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
  {
    const YbGrid::GRID_IDX idx = YbGrid::GRID_IDX(i);
    const YbGrid::Layer* arrays[3] = {&g.molecule(idx), &g.moleculeU(idx), &g.moleculeV(idx)};
    const unsigned bits[3] = {YbGrid::ZERO_X, YbGrid::ZERO_U, YbGrid::ZERO_V};
    for (int k = 0; k < 3; ++k)
      if (g.isKnownZero(idx, bits[k]) && !same(*arrays[k], YbGrid::Layer(arrays[k]->size(), 0.0)))
        return false;
  }
  return true;
}

const YbGrid::GRID_IDX CHECKED[] = {YbGrid::TNF,   YbGrid::SHED_TNFR2,     YbGrid::IL10,
                                    YbGrid::O2,    YbGrid::CCL2,           YbGrid::CCL5,
                                    YbGrid::CXCL9, YbGrid::MAC_ATTRACTANT, YB_ROW_IN(SIM, YbGrid::TGFB_ACTIVE)};

// The step folds each field's averaging into its downward sweep; it must
// give what the separate passes give.
TEST_F(DiffusionTest, ADEStepIsItsSweepsAndAveraging)
{
  everythingDiffuses();
  const Pos2D dim(13, 11);
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  int f = 0;
  for (YbGrid::GRID_IDX idx : DIFFUSED)
  {
    ++f;
    fill(pair->getCurrentGrid(), idx, [f](int x, int y) { return pattern(f, x, y); });
  }
  YbGrid C(pair->getCurrentGrid()), N(pair->getNextGrid());
  YbDiffusionADE_Swap().diffuse(*pair, 0, true, false, false);
  separatePasses(C, N);
  const YbGrid& result = pair->getCurrentGrid();
  for (YbGrid::GRID_IDX idx : CHECKED)
  {
    EXPECT_TRUE(same(N.molecule(idx), result.molecule(idx))) << idx;
    EXPECT_TRUE(same(N.moleculeU(idx), result.moleculeU(idx))) << idx;
    EXPECT_TRUE(same(N.moleculeV(idx), result.moleculeV(idx))) << idx;
  }
}

// The step sweeps fields with absorbing edges two at a time, side by side;
// whichever fields move and pair up, each must get exactly what sweeping it
// alone gives, whatever its sources hold (values at the cut-off, NaN, both
// infinities, -0, denormals) and whatever the next grid's borders hold.
TEST_F(DiffusionTest, FieldsSweptSideBySideGiveWhatEachGivesAlone)
{
  everythingDiffuses();
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_KD2 = 0.11;
  p.Molecular_TNF_kOn2 = 0.37;
  const double inf = std::numeric_limits<double>::infinity();
  const double specials[] = {std::nan(""), inf, -inf, -0.0, 4.9e-324, 1e-310, 1e-12, 1.0000000001e-12, -3.0, 1e300};
  const YbGrid::GRID_IDX absorbing[] = {YbGrid::TNF,  YbGrid::SHED_TNFR2, YbGrid::MAC_ATTRACTANT,
                                        YbGrid::CCL2, YbGrid::IL10,       YB_ROW_IN(SIM, YbGrid::TGFB_ACTIVE)};
  // Which of them hold values: all (three pairs; two and one alone in the
  // legacy edition, which has no TGF-beta), the usual three (a pair and one
  // alone), one alone, and two that pair.
  const std::vector<std::vector<YbGrid::GRID_IDX>> moving = {
      {std::begin(absorbing), std::end(absorbing)},
      {YbGrid::TNF, YbGrid::CCL2, YbGrid::IL10},
      {YbGrid::IL10},
      {YbGrid::SHED_TNFR2, YB_EDITION_TOKEN(YbGrid::TGFB_ACTIVE, YbGrid::MAC_ATTRACTANT)}};
  std::mt19937 gen(23);
  std::uniform_int_distribution<int> pick(0, 3 * int(std::size(specials)));
  auto sprinkle = [&](YbGrid::Layer& layer)
  {
    for (double& v : layer)
    {
      const int k = pick(gen);
      if (k < int(std::size(specials)))
        v = specials[k];
    }
  };
  for (const Pos2D& dim : {Pos2D(13, 11), Pos2D(14, 10), Pos2D(23, 12), Pos2D(5, 7)})
    for (const auto& fields : moving)
    {
      std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
      YbGrid& current = pair->getCurrentGrid();
      YbGrid& next = pair->getNextGrid();
      for (YbGrid::GRID_IDX idx : fields)
        for (YbGrid::Layer* layer : {&current.moleculeU(idx), &current.moleculeV(idx)})
        {
          *layer = randomLayer(dim, gen);
          sprinkle(*layer);
        }
      for (YbGrid::GRID_IDX idx : fields)
        for (YbGrid::Layer* layer : {&next.moleculeU(idx), &next.moleculeV(idx)})
          for (int x = 0; x <= dim.x + 1; ++x)
            for (int y = 0; y <= dim.y + 1; ++y)
              if (x == 0 || y == 0 || x == dim.x + 1 || y == dim.y + 1)
                (*layer)[x * (dim.y + 2) + y] = 0.5 + x + 0.25 * y;
      YbGrid C(current), N(next);
      YbDiffusionADE_Swap().diffuse(*pair, 0, true, false, false);
      separatePasses(C, N);
      const YbGrid& result = pair->getCurrentGrid();
      for (YbGrid::GRID_IDX idx : CHECKED)
      {
        EXPECT_TRUE(same(N.molecule(idx), result.molecule(idx))) << dim << " " << fields.size() << ": " << idx;
        EXPECT_TRUE(same(N.moleculeU(idx), result.moleculeU(idx))) << dim << " " << fields.size() << ": " << idx;
        EXPECT_TRUE(same(N.moleculeV(idx), result.moleculeV(idx))) << dim << " " << fields.size() << ": " << idx;
      }
    }
}

// A field found zero is not swept but given its known result; one value
// anywhere the sweeps read (a compartment in a corner or at an edge, the
// source's border, the destination's border, a -0) must make it move as
// before. The next grid starts with stale values everywhere.
TEST_F(DiffusionTest, ADEStepPassesOverZeroFieldsOnly)
{
  everythingDiffuses();
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_KD2 = 0.11;
  p.Molecular_TNF_kOn2 = 0.37;
  const Pos2D dim(10, 9);
  const std::size_t last = static_cast<std::size_t>(dim.x) * (dim.y + 2) + dim.y;
  enum Array
  {
    X,
    U,
    V
  };
  const struct
  {
    const char* what;
    YbGrid::GRID_IDX idx;
    Array array;
    bool next;  // in the next grid (its border) rather than the current one
    std::size_t at;
    double value;
  } cases[] = {
      {"nothing", YbGrid::TNF, X, false, 0, 0.0},
      {"shed receptor, last compartment of U", YbGrid::SHED_TNFR2, U, false, last, 3.0},
      {"IL10, border of the next grid's U", YbGrid::IL10, U, true, std::size_t(dim.y + 2), 4.0},
      {"oxygen, edge compartment of U", YbGrid::O2, U, false, std::size_t(5 * (dim.y + 2) + 1), 6.0},
      {"CCL2, border of V", YbGrid::CCL2, V, false, std::size_t(dim.y + 1), 1.0},
      {"TNF, a -0 in U", YbGrid::TNF, U, false, std::size_t(30), -0.0},
      YB_ROW_IN(SIM,
                {"active TGF-beta, first compartment of V", YbGrid::TGFB_ACTIVE, V, false, std::size_t(dim.y + 3), 2.0},
                {"inactive TGF-beta", YbGrid::TGFB_INACTIVE, X, false, std::size_t(40), 8.0}, )};
  // A stale next grid knows nothing; a new one knows it is zero.
  for (bool stale : {true, false})
    for (const auto& c : cases)
    {
      std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
      YbGrid& next = pair->getNextGrid();
      if (stale)
        for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
          fill(next, YbGrid::GRID_IDX(idx), [](int x, int y) { return 7.0 + x + y; });
      YbGrid& g = c.next ? next : pair->getCurrentGrid();
      YbGrid::Layer& layer = c.array == X ? g.molecule(c.idx) : c.array == U ? g.moleculeU(c.idx) : g.moleculeV(c.idx);
      layer[c.at] = c.value;
      YbGrid C(pair->getCurrentGrid()), N(next);
      YbDiffusionADE_Swap().diffuse(*pair, 0, true, false, false);
      separatePasses(C, N);
      const YbGrid& result = pair->getCurrentGrid();
      for (YbGrid::GRID_IDX idx : CHECKED)
      {
        EXPECT_TRUE(same(N.molecule(idx), result.molecule(idx))) << c.what << ": " << idx;
        EXPECT_TRUE(same(N.moleculeU(idx), result.moleculeU(idx))) << c.what << ": " << idx;
        EXPECT_TRUE(same(N.moleculeV(idx), result.moleculeV(idx))) << c.what << ": " << idx;
      }
#if !YB_LEGACY
      const double f = std::exp(-p.Core_degRateTGFBInactive * 6.0);
      YbGrid::Layer inactive = C.molecule(YbGrid::TGFB_INACTIVE);
      for (int x = 1; x <= dim.x; ++x)
        for (int y = 1; y <= dim.y; ++y)
          inactive[x * (dim.y + 2) + y] *= f;
      EXPECT_TRUE(same(inactive, result.molecule(YbGrid::TGFB_INACTIVE))) << c.what;
#endif
      EXPECT_TRUE(claimsHold(pair->getCurrentGrid())) << c.what << " stale " << stale;
      EXPECT_TRUE(claimsHold(pair->getNextGrid())) << c.what << " stale " << stale;
    }
  // Nothing moves on a new pair: the step leaves every field known to be zero.
  std::unique_ptr<YbSimulationGrid> pair = makePair(dim);
  YbDiffusionADE_Swap().diffuse(*pair, 0, true, false, false);
  for (YbGrid::GRID_IDX idx : {YbGrid::SHED_TNFR2, YB_ROW_IN(SIM, YbGrid::TGFB_ACTIVE, ) YbGrid::IL10, YbGrid::O2})
    EXPECT_TRUE(pair->getCurrentGrid().isKnownZero(idx, YbGrid::ZERO_ALL)) << idx;
#if !YB_LEGACY
  EXPECT_TRUE(pair->getCurrentGrid().isKnownZero(YbGrid::TGFB_INACTIVE, YbGrid::ZERO_X));
#endif
}

// In a step, binding an antibody whose layers are known to be +0 is passed
// over when it changes nothing. Whatever TNF holds, the result must be the
// full binding's, computed on a copy of the pair that knows nothing. TNF is
// swept alone, beside one field or beside two, two or four at a time: each
// way checks its means.
TEST_F(DiffusionTest, StepPassesOverTheBindingOfAntibodiesKnownToBeZeroOnly)
{
  everythingDiffuses();
  Params& p = *ZereParam::getInstance();
  p.Mod_Infliximab_dosage = 1.0;
  p.Mod_Etanercept_kOn = 3.1e11;
  p.Mod_Infliximab_kOn = 2.3e11;
  p.Mod_Etanercept_kOff = 0.013;
  p.Mod_Infliximab_kOff = 0.021;
  const Pos2D dim(12, 11);
  const std::size_t j = 4 * (dim.y + 2) + 5;
  const double inf = std::numeric_limits<double>::infinity();
  const double kDeg = p.Core_kDeg;
  // Etanercept binds first; once it has changed TNF, infliximab binds too.
  const struct
  {
    const char* what;
    double etanerceptDosage, kOn, kDeg;
    YbGrid::GRID_IDX idx;  // the current grid's U and V of it hold value at j
    double value;
    bool etanerceptSkipped, infliximabSkipped;
  } cases[] = {
      {"TNF as it is", 1.0, 3.1e11, kDeg, YbGrid::TNF, 0.5, true, true},
      {"infliximab alone", 0.0, 3.1e11, kDeg, YbGrid::TNF, 0.5, true, true},
      {"TNF overflows", 1.0, 3.1e11, kDeg, YbGrid::TNF, 1.5e308, false, false},
      {"infliximab alone, TNF overflows", 0.0, 3.1e11, kDeg, YbGrid::TNF, 1.5e308, true, false},
      {"TNF decay rate NaN", 1.0, 3.1e11, std::nan(""), YbGrid::TNF, 0.5, false, false},
      {"kOn infinite", 1.0, inf, kDeg, YbGrid::TNF, 0.5, false, false},
      {"etanercept present", 1.0, 3.1e11, kDeg, YbGrid::ETANERCEPT, 1e300, false, false},
  };
  const std::vector<YbGrid::GRID_IDX> besideTNF[] = {{}, {YbGrid::CCL2}, {YbGrid::CCL2, YbGrid::IL10}};
  std::mt19937 gen(19);
  for (const int lanes : {2, YbDiffusionADE_Swap::widestLanes()})
    for (const std::vector<YbGrid::GRID_IDX>& others : besideTNF)
      for (const auto& c : cases)
      {
        SCOPED_TRACE(std::to_string(lanes) + " lanes, " + std::to_string(others.size()) + " fields beside TNF");
        p.Mod_Etanercept_dosage = c.etanerceptDosage;
        p.Mod_Etanercept_kOn = c.kOn;
        p.Core_kDeg = c.kDeg;
        std::unique_ptr<YbSimulationGrid> known = makePair(dim);
        YbGrid& C = known->getCurrentGrid();
        C.moleculeU(YbGrid::TNF) = randomLayer(dim, gen);
        C.moleculeV(YbGrid::TNF) = randomLayer(dim, gen);
        for (YbGrid::GRID_IDX idx : others)
        {
          C.moleculeU(idx) = randomLayer(dim, gen);
          C.moleculeV(idx) = randomLayer(dim, gen);
        }
        C.moleculeU(c.idx)[j] = C.moleculeV(c.idx)[j] = C.molecule(c.idx)[j] = c.value;
        YbSimulationGrid unknown(*known);
        for (YbGrid* g : {&unknown.getCurrentGrid(), &unknown.getNextGrid()})
          for (YbGrid::GRID_IDX idx : {YbGrid::ETANERCEPT, YbGrid::ETAN_TNF, YbGrid::INFLIXIMAB, YbGrid::IFX1_TNF,
                                       YbGrid::IFX2_TNF, YbGrid::IFX3_TNF})
          {
            g->molecule(idx);
            g->moleculeU(idx);
            g->moleculeV(idx);
          }
        YbDiffusionADE_Swap(lanes).diffuse(*known, 0, false, false, false);
        YbDiffusionADE_Swap(lanes).diffuse(unknown, 0, false, false, false);
        // Read without forgetting.
        const YbGrid& k = known->getCurrentGrid();
        const YbGrid& u = unknown.getCurrentGrid();
        for (int i = YbGrid::TNF; i <= YbGrid::LAST_MOLECULE; ++i)
        {
          const YbGrid::GRID_IDX idx = YbGrid::GRID_IDX(i);
          EXPECT_TRUE(same(k.molecule(idx), u.molecule(idx))) << c.what << ": " << idx;
          EXPECT_TRUE(same(k.moleculeU(idx), u.moleculeU(idx))) << c.what << ": " << idx;
          EXPECT_TRUE(same(k.moleculeV(idx), u.moleculeV(idx))) << c.what << ": " << idx;
        }
        EXPECT_EQ(k.isKnownZero(YbGrid::ETAN_TNF, YbGrid::ZERO_ALL), c.etanerceptSkipped) << c.what;
        EXPECT_EQ(k.isKnownZero(YbGrid::INFLIXIMAB, YbGrid::ZERO_ALL), c.infliximabSkipped) << c.what;
        EXPECT_TRUE(claimsHold(k)) << c.what;
      }
}

TEST_F(DiffusionTest, FTCSStencilMatchesTheLiteralFormulaBitForBit)
{
  std::mt19937 gen(11);
  for (const Pos2D dim : {Pos2D(1, 1), Pos2D(3, 4), Pos2D(4, 7), Pos2D(9, 2), Pos2D(100, 100)})
  {
    YbGrid::Layer u = randomLayer(dim, gen);
    const std::ptrdiff_t w = dim.y + 2;
    for (double k : {0.0, 0.01})
    {
      const double D = 0.2 * 4e-06 / 6.0;
      std::vector<double> fast(u.size(), 5.0), literal(u.size(), 5.0);
      YbDiffusionFTCS_Swap::diffuse(u.data(), fast.data(), dim, D, k, 1e-12);
      const double f = D * 6.0 / 4e-06, g = std::exp(-k * 6.0);
      for (std::ptrdiff_t x = 1; x <= dim.x; ++x)
        for (std::ptrdiff_t y = 1; y <= dim.y; ++y)
        {
          const std::ptrdiff_t j = x * w + y;
          const double s = u[j - w] + u[j + w] + u[j - 1] + u[j + 1] + (-4) * u[j];
          literal[j] = cut((s * f + u[j]) * g, 1e-12);
        }
      EXPECT_TRUE(same(fast, literal)) << dim << " k " << k;
    }
  }
}

TEST_F(DiffusionTest, ADEAveragingMatchesTheLiteralFormulaBitForBit)
{
  std::mt19937 gen(13);
  const Pos2D dim(5, 7);
  const std::ptrdiff_t w = dim.y + 2;
  YbGrid::Layer U = randomLayer(dim, gen), W = randomLayer(dim, gen);
  YbGrid::Layer fu = U, fw = W, fx(U.size(), 3.0), f5(U.size(), 3.0), f9(U.size(), 3.0);
  YbGrid::Layer lu = U, lw = W, lx = fx, l5 = f5, l9 = f9;
  YbGrid::Layer ru = U, rw = W, rx = fx;
  YbDiffusionADE_Swap::diffuse_avg(fu.data(), fw.data(), fx.data(), dim, 0.02);
  const double h = std::exp(-0.02 * 6.0);
  for (std::ptrdiff_t x = 1; x <= dim.x; ++x)
    for (std::ptrdiff_t j = x * w + 1; j <= x * w + dim.y; ++j)
    {
      lu[j] = lu[j] * h;
      lw[j] = lw[j] * h;
      lx[j] = (lw[j] + lu[j]) * 0.5;
    }
  EXPECT_TRUE(same(fu, lu) && same(fw, lw) && same(fx, lx));
  YbDiffusionADE_Swap::diffuse_avg_ratio(ru.data(), rw.data(), rx.data(), f5.data(), f9.data(), dim, 0.02);
  for (std::ptrdiff_t x = 1; x <= dim.x; ++x)
    for (std::ptrdiff_t j = x * w + 1; j <= x * w + dim.y; ++j)
    {
      l5[j] = lx[j] * (2.0 / 4.0);
      l9[j] = (1.0 / 4.0) * lx[j];
    }
  EXPECT_TRUE(same(ru, lu) && same(rw, lw) && same(rx, lx) && same(f5, l5) && same(f9, l9));
}

TEST_F(DiffusionTest, ReactionStepMatchesTheLiteralOrderBitForBit)
{
  Params& p = *ZereParam::getInstance();
  p.Mod_Etanercept_dosage = p.Mod_Infliximab_dosage = 1.0;
  p.Mod_Etanercept_kOn = 3.1e11;
  p.Mod_Infliximab_kOn = 2.3e11;
  p.Mod_Etanercept_kOff = 0.013;
  p.Mod_Infliximab_kOff = 0.021;
  p.Core_kDeg = 0.0071;
  p.Molecular_TNF_KD2 = 0.11;
  p.Molecular_TNF_kOn2 = 0.37;
  const YbGrid::GRID_IDX T = YbGrid::TNF, S = YbGrid::SHED_TNFR2, E = YbGrid::ETANERCEPT, C = YbGrid::ETAN_TNF,
                         I = YbGrid::INFLIXIMAB, C1 = YbGrid::IFX1_TNF, C2 = YbGrid::IFX2_TNF, C3 = YbGrid::IFX3_TNF;
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> value(0.0, 50.0);
  YbGrid grid(Pos2D(3, 5), 2, false, false, false);
  for (YbGrid::GRID_IDX idx : {T, S, E, C, I, C1, C2, C3})
    for (YbGrid::Layer* layer : {&grid.molecule(idx), &grid.moleculeU(idx), &grid.moleculeV(idx)})
      for (double& v : *layer)
        v = value(gen);
  YbGrid literal(grid);
  YbDiffusionADE_Swap().diffuse_degrade(grid);

  const double dt = 6.0, N = 6.02e23, V = 8e-12, kDeg = p.Core_kDeg;
  auto add = [&](YbGrid::GRID_IDX idx, std::size_t j, double d)
  {
    literal.molecule(idx)[j] += d;
    literal.moleculeU(idx)[j] += d;
    literal.moleculeV(idx)[j] += d;
  };
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 5; ++y)
    {
      const std::size_t j = literal.paddedIndex(Pos2D(x, y));
      auto at = [&](YbGrid::GRID_IDX idx) { return literal.molecule(idx)[j]; };
      double b = (p.Mod_Etanercept_kOn * at(E) * at(T) / N / V - p.Mod_Etanercept_kOff * at(C)) * dt;
      double d = at(C) * kDeg * dt;
      add(C, j, b - d);
      add(E, j, d - b);
      add(T, j, -b);
      const double kOn = p.Mod_Infliximab_kOn, kOff = p.Mod_Infliximab_kOff;
      const double b1 = (kOn * at(I) * at(T) / N / V - kOff * at(C1)) * dt;
      const double b2 = (kOn * at(I) * at(C1) / N / V - kOff * at(C2)) * dt;
      const double b3 = (kOn * at(I) * at(C2) / N / V - kOff * at(C3)) * dt;
      const double d1 = kDeg * at(C1) * dt, d2 = kDeg * at(C2) * dt, d3 = kDeg * at(C3) * dt;
      add(C1, j, b1 - b2 - d1);
      add(C2, j, b2 - b3 - d2);
      add(C3, j, b3 - d3);
      add(I, j, d1 + 2 * d2 + 3 * d3 - b1 - b2 - b3);
      add(T, j, -b1);
      const double kR = p.Molecular_TNF_KD2 * p.Molecular_TNF_kOn2;
      add(S, j, -(kR * dt * at(S)));
      add(T, j, kR * dt * at(S));
    }
  for (YbGrid::GRID_IDX idx : {T, S, E, C, I, C1, C2, C3})
  {
    EXPECT_TRUE(same(literal.molecule(idx), grid.molecule(idx))) << idx;
    EXPECT_TRUE(same(literal.moleculeU(idx), grid.moleculeU(idx))) << idx;
    EXPECT_TRUE(same(literal.moleculeV(idx), grid.moleculeV(idx))) << idx;
  }
}
}  // namespace
