/*
 * Checks the right-hand side of the cell's differential equations, the layout of its state vector
 * and the caches that hand out equation systems and steppers. A system is built from five
 * switches, a state vector is filled block by block, and the derivatives are compared with values
 * worked out by hand. Other tests integrate a closed system and check that its totals stay put.
 * The equations read rate constants from the shared ZereParam instance and the cell and grid
 * through _record, so a test must change these before it evaluates.
 */
#include "model/agent/zerefunc.h"

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <valarray>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/agentbase/agent.h"
#include "model/core/odesolvers.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/model/grid/groupsowner.h"
#include "tests/support/inertagent.h"
#include "tests/support/modeltest.h"

namespace
{
// A cell with nothing of its own: the equations only read the base members.
class RhsAgent : public InertAgent
{
public:
  using Agent::c1rChem;
  using Agent::c1rrChemTNF;
  using Agent::c1rTNF;
  using Agent::kISynth;
  using Agent::kmRNA;
  using Agent::kSynth;
  using Agent::kTACE;
  using Agent::meanIL10R;
  using Agent::mTNF;
  using Agent::pos;
  using Agent::TNF;
  using Agent::vIL10R;
  using Agent::vTNFR1;
  using Agent::vTNFR2;

  AgentType getAgentType() const override { return AgentType::Tgam; }
  Agent* clone() const override { return new RhsAgent(*this); }
};

// The amount that counts as a concentration of 1 M. Putting N in a ligand entry turns the binding
// term kOn * R * L / N into kOn * R, for instance 3 * 100 = 300 for TNFR1.
const double N = ZereFunc::N_MOLAR;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Simple binary values, so that every expected derivative below is exact.
class ZereFuncTest : public ModelTest
{
protected:
  ZereFuncTest() : _grid(Pos2D(3, 3), 2, false, false, false) {}

  // The parameters live in a shared instance and some tests overwrite them, so they are all set
  // again before each test.
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    p.Core_depletionFractionTNF = 0.5;
    p.Molecular_TNF_kTrans = 2;
    p.Molecular_TNF_kOn1 = 3;
    // Release rates are the product kOn * KD: 3 * 0.5 = 1.5 for TNFR1 and 5 * 0.2 = 1 for TNFR2.
    // With C1 = 10 and C2 = 4 that releases 15 and 4, the numbers in the expected sums below.
    p.Molecular_TNF_KD1 = 0.5;
    p.Molecular_TNF_kOn2 = 5;
    p.Molecular_TNF_KD2 = 0.2;
    p.Molecular_TNF_kInt1 = 0.25;
    p.Molecular_TNF_kInt2 = 0.5;
    p.Molecular_TNF_kShed = 0.125;
    p.Molecular_TNF_kRec1 = 0.5;
    p.Molecular_TNF_kRec2 = 0.25;
    p.Molecular_TNF_kT1 = 0.5;
    p.Molecular_TNF_kT2 = 0.25;
    p.Molecular_TNF_kDeg1 = 0.125;
    p.Molecular_TNF_kDeg2 = 0.375;
    p.Molecular_IL10_IkOn = 2;
    p.Molecular_IL10_IkD = 1;
    p.Molecular_IL10_IkT = 0.5;
    p.Molecular_IL10_IkInt = 0.25;
    // The logistic midpoint: with bound IL-10R equal to this 3 the exponent is 0 and the logistic
    // term is exactly 1 / 2. fillIl10r and the meanIL10R estimate both aim at this value, so they
    // have to change together with it.
    p.Molecular_IL10_LinkRNAGamma = 3;
    p.Molecular_IL10_LinkRNADelta = 1;
    p.Mod_Etanercept_kOn = 3;
    p.Mod_Etanercept_kOff = 0.5;
    p.Mod_Infliximab_kOn = 1;
    p.Mod_Infliximab_kOff = 0.5;
    setNFkBParams(p);

    _agent.pos = Pos2D(1, 2);
    _agent.vTNFR1 = 10;
    _agent.vTNFR2 = 20;
    _agent.kTACE = 0.5;
    _agent.kmRNA = 4;
    _agent.kSynth = 2;  // half of kmRNA: S = 0.75 kmRNA at the logistic midpoint
    _agent.vIL10R = 3;
    _agent.kISynth = 7;
    _agent.meanIL10R = 6;
    _agent.c1rChem = 3;
    _agent.c1rrChemTNF = 0.5;
    _agent.c1rTNF = 2;
    _agent.TNF = 4;
    // The record only points at the fixture's members, so a change a test makes to _agent or _grid
    // is seen by the next evaluation.
    _record.agent = &_agent;
    _record.grid = &_grid;
  }

  void TearDown() override { freeGroups(_grid); }

  // The expected array in NFkBBlock was worked out from these constants; changing one of them
  // means working out that array again.
  static void setNFkBParams(Params& p)
  {
    p.NFkB_ka = 0.5;
    p.NFkB_ki = 0.25;
    p.NFkB_KN = 10;
    p.NFkB_KNN = 20;
    p.NFkB_kA20 = 2;
    p.NFkB_k1 = 0.5;
    p.NFkB_k2 = 4;
    p.NFkB_k3 = 0.25;
    p.NFkB_k4 = 0.125;
    p.NFkB_a1 = 0.5;
    p.NFkB_a2 = 0.25;
    p.NFkB_a3 = 0.125;
    p.NFkB_tp = 1;
    p.NFkB_c1 = 2;
    p.NFkB_c3 = 0.5;
    p.NFkB_c4 = 0.25;
    p.NFkB_c5 = 0.125;
    p.NFkB_c5a = 0.0625;
    p.NFkB_c6a = 0.5;
    p.NFkB_i1 = 0.25;
    p.NFkB_i1a = 0.5;
    p.NFkB_e1a = 0.25;
    p.NFkB_e2a = 0.125;
    p.NFkB_q1 = 0.5;
    p.NFkB_q2 = 0.25;
    p.NFkB_q1r = 1;
    p.NFkB_q2r = 0.5;
    p.NFkB_q2rr = 0.25;
    p.NFkB_c1r = 2;
    p.NFkB_c1rrACT = 0.5;
    p.NFkB_c1rrIAP = 0.25;
    p.NFkB_c3rChem = 0.5;
    p.NFkB_c4Chem = 1;
    p.NFkB_c5Chem = 0.25;
    p.NFkB_e3Chem = 0.5;
    p.NFkB_c3rTNF = 0.25;
    p.NFkB_c4TNF = 2;
    p.NFkB_c5TNF = 0.5;
    p.NFkB_e3TNF = 1;
    p.NFkB_c3rACT = 0.5;
    p.NFkB_c4ACT = 0.25;
    p.NFkB_c5ACT = 0.125;
    p.NFkB_c3rIAP = 0.25;
    p.NFkB_c4IAP = 0.5;
    p.NFkB_c5IAP = 0.125;
  }

  // mRNA 1, mTNF 2, R1 100, R2 50, C1 10, C2 4, I1 8, I2 6, TNF at 1 M, no shed.
  static void fillTnfr(std::valarray<double>& y, int s)
  {
    // The list must hold at least TNFR_SIZE values, in the order of the block's entries. The
    // offset s is where the block starts in y.
    const double v[] = {1, 2, 100, 50, 10, 4, 8, 6, N, 0};
    for (int i = 0; i < ZereFunc::TNFR_SIZE; ++i)
      y[s + i] = v[i];
  }
  // IL-10 at 1 M, R 10, B at the logistic midpoint (LinkRNAGamma).
  static void fillIl10r(std::valarray<double>& y, int s)
  {
    y[s] = N;
    y[s + 1] = 10;
    y[s + 2] = 3;
  }

  // The receptor entries of fillTnfr and the NF-kB block (entries 10 to 35)
  // at an uneven state, for the system f with receptors and NF-kB on.
  static std::valarray<double> nfkbState(const ZereFunc& f)
  {
    // Needs a system whose NF-kB block starts at 10, so IL-10 receptors must be off: with them on,
    // the block would start at 13 and these writes would hit the wrong entries.
    std::valarray<double> y(f.dim());
    fillTnfr(y, 0);
    const double state[26] = {2, 3, 1, 4, 5, 6, 7, 8, 2, 3, 4, 5, 6, 7, 8, 1, 0.5, 1.5, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 26; ++i)
      y[10 + i] = state[i];
    return y;
  }

  std::valarray<double> eval(const ZereFunc& f, const std::valarray<double>& y)
  {
    // valarray takes the fill value first and the length second. An entry that f leaves unwritten
    // stays NaN, which equals nothing, so the comparison of that entry fails instead of passing on
    // a leftover zero.
    std::valarray<double> d(NaN, f.dim());
    f(y, 0.0, d, &_record);
    return d;
  }

  YbGrid _grid;
  RhsAgent _agent;
  ZereFunc::Params_t _record;
};

struct LayoutCase
{
  const char* name;
  bool macrophageClass;
  bool tnfr, il10r, nfkb, etan, ifx;
  std::size_t dim;
  // The first entry of each block, or -1 when the system does not contain it.
  int tnfrStart, il10rStart, nfkbStart, etanStart, ifxStart;
};

// Blocks are packed in the order TNFR 10, IL-10R 3, NF-kB 26, etanercept 3, infliximab 7, and an
// absent block takes no room. For a macrophage with everything on, etanercept thus starts at 10 +
// 3 + 26 = 39, infliximab at 42, and the length is 49.
const LayoutCase kLayouts[] = {
    {"T cell, every block", false, true, true, true, true, true, 23, 0, 10, -1, 13, 16},
    {"macrophage, every block", true, true, true, true, true, true, 49, 0, 10, 13, 39, 42},
    {"nothing on", true, false, false, false, false, false, 0, -1, -1, -1, -1, -1},
    {"T cell, IL-10 receptors only", false, false, true, false, false, false, 3, -1, 0, -1, -1, -1},
    {"T cell ignores NF-kB", false, false, false, true, false, false, 0, -1, -1, -1, -1, -1},
    {"macrophage, NF-kB brings TNF receptors", true, false, false, true, false, false, 36, 0, -1, 10, -1, -1},
    {"macrophage, NF-kB after IL-10", true, false, true, true, false, false, 39, 0, 10, 13, -1, -1},
    {"macrophage, receptors and drugs", true, true, false, false, true, true, 20, 0, -1, -1, 10, 13},
    {"T cell, IL-10 and infliximab", false, false, true, false, false, true, 10, -1, 0, -1, -1, 3},
};

TEST(ZereFuncLayout, BlockOffsetsForEachSwitchCombination)
{
  for (const LayoutCase& c : kLayouts)
  {
    SCOPED_TRACE(c.name);
    // A new cache for every row, so that no layout can be left over from the row before.
    ZereFuncCache cache(c.macrophageClass);
    const ZereFunc& f = cache.get({c.tnfr, c.il10r, c.nfkb, c.etan, c.ifx});
    EXPECT_EQ(c.dim, f.dim());
    EXPECT_EQ(c.tnfrStart, f.tnfrStart());
    EXPECT_EQ(c.il10rStart, f.il10rStart());
    EXPECT_EQ(c.nfkbStart, f.nfkbStart());
    EXPECT_EQ(c.etanStart, f.etanStart());
    EXPECT_EQ(c.ifxStart, f.ifxStart());
  }
}

TEST(ZereFuncLayout, LaterRequestWithOtherSwitchesGetsItsOwnLayout)
{
  ZereFuncCache cache(false);
  // This reference is used again after further get calls, so the cache must keep its systems at
  // fixed addresses while it grows.
  ZereFunc& without = cache.get({true, false, false, false, false});
  ZereFunc& with = cache.get({true, true, false, false, false});
  EXPECT_EQ(10u, without.dim());
  EXPECT_EQ(13u, with.dim());
  EXPECT_EQ(10, with.il10rStart());
  // The same combination is served by the same object.
  EXPECT_EQ(&without, &cache.get({true, false, false, false, false}));
  // A class without NF-kB equations maps the NF-kB switch away.
  EXPECT_EQ(&with, &cache.get({true, true, true, false, false}));
}

TEST_F(ZereFuncTest, NoBlocksWritesNothing)
{
  ZereFuncCache cache(true);
  const ZereFunc& f = cache.get({false, false, false, false, false});
  // Here 0 is the length: both arrays are empty, and the call must get through without touching an
  // element.
  std::valarray<double> y(0), d(0);
  f(y, 0.0, d, &_record);
  EXPECT_EQ(0u, d.size());
}

TEST_F(ZereFuncTest, ReceptorPathTnfrBlock)
{
  ZereFunc f({true, true, false, false, false});
  std::valarray<double> y(f.dim());
  fillTnfr(y, 0);
  fillIl10r(y, 10);
  const std::valarray<double> d = eval(f, y);
  // S = kmRNA (r + (1 - r) / (e^0 + 1)) = 4 * 0.75 = 3; kTrans mRNA = 2.
  EXPECT_DOUBLE_EQ(1.0, d[0]);
  EXPECT_DOUBLE_EQ(1.0, d[1]);     // 2*1 - 0.5*2
  // The terms are synthesis vTNFR1 10, binding 3 * 100, release 1.5 * 10, turnover 0.5 * 100 and
  // recycling kRec1 0.5 * 8. The same binding, release and recycling terms return with the
  // opposite sign in C1, I1 and the ligand.
  EXPECT_DOUBLE_EQ(-321.0, d[2]);  // 10 - 300 + 15 - 50 + 4
  EXPECT_DOUBLE_EQ(-237.0, d[3]);  // 20 - 250 + 4 - 12.5 + 1.5
  EXPECT_DOUBLE_EQ(282.5, d[4]);   // 300 - 15 - 2.5
  // Besides release and internalisation, C2 loses kShed 0.125 * 4 = 0.5, which reappears in the
  // shed entry d[9]. C1 has no such term.
  EXPECT_DOUBLE_EQ(243.5, d[5]);   // 250 - 4 - 2 - 0.5
  EXPECT_DOUBLE_EQ(-2.5, d[6]);    // 2.5 - 1 - 4
  EXPECT_DOUBLE_EQ(-1.75, d[7]);   // 2 - 2.25 - 1.5
  // The 1 is membrane TNF freed by kTACE, 0.5 * 2, the same amount that d[1] loses.
  EXPECT_DOUBLE_EQ(-530.0, d[8]);  // 1 - 300 + 15 - 250 + 4
  EXPECT_DOUBLE_EQ(0.5, d[9]);     // kShed C2
}

TEST_F(ZereFuncTest, TnfMrnaSynthesisCases)
{
  struct Case
  {
    const char* name;
    bool il10Block;
    double kmRNA;
    bool depletion;
    double fraction;
    double dmRNA;  // S - kTrans * mRNA (= S - 2)
  };
  // Synthesis is 3 at the midpoint, and kTrans * mRNA always takes 2. Halved by depletion it gives
  // 1.5 - 2 = -0.5; with fraction 0 or with kmRNA 0 only the -2 is left, although kSynth is still
  // 2 in the last case.
  const Case cases[] = {
      {"bound IL-10R from the state", true, 4, false, 0.5, 1.0},
      {"estimate from meanIL10R and the compartment", false, 4, false, 0.5, 1.0},
      {"depletion scales by the fraction", true, 4, true, 0.5, -0.5},
      {"depletion with fraction 0 stops synthesis", true, 4, true, 0.0, -2.0},
      {"no synthesis without kmRNA", true, 0, false, 0.5, -2.0},
  };
  // Compartment IL-10 at 1 M with IkD 1 M: estimate meanIL10R / 2 = 3, the midpoint.
  _grid.setIl10(_agent.pos, N);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The parameter, the cell and the record keep their values from one round to the next, so each
    // case sets all three, also where it wants the default.
    ZereParam::getInstance()->Core_depletionFractionTNF = c.fraction;
    _agent.kmRNA = c.kmRNA;
    _record.tnfDepletion = c.depletion;
    ZereFunc f({true, c.il10Block, false, false, false});
    std::valarray<double> y(f.dim());
    fillTnfr(y, 0);
    if (c.il10Block)
      fillIl10r(y, 10);
    EXPECT_DOUBLE_EQ(c.dmRNA, eval(f, y)[0]);
  }
}

// The block stands alone and starts at entry 0. The last terms of the free and bound receptor sums
// are turnover, IkT 0.5 * 10 = 5, and internalisation, IkInt 0.25 * 3 = 0.75.
TEST_F(ZereFuncTest, Il10Block)
{
  ZereFunc f({false, true, false, false, false});
  std::valarray<double> y(f.dim());
  fillIl10r(y, 0);
  const std::valarray<double> d = eval(f, y);
  // Binding IkOn R L/N = 20, release Ikoff B = 6.
  EXPECT_DOUBLE_EQ(-7.0, d[0]);   // 7 + 6 - 20
  EXPECT_DOUBLE_EQ(-16.0, d[1]);  // 3 - 20 + 6 - 5
  EXPECT_DOUBLE_EQ(13.25, d[2]);  // 20 - 6 - 0.75
}

TEST_F(ZereFuncTest, DrugBlocksBindMembraneTnf)
{
  ZereFunc f({true, false, false, true, true});
  std::valarray<double> y(f.dim());
  fillTnfr(y, 0);
  // This amount of free drug makes the concentration factor in the binding terms 1. The product is
  // not a simple binary value, so rounding can creep in and the results are compared with a
  // tolerance instead of exactly.
  const double molar = 6.02e23 * 8e-12;
  const double drugs[] = {molar, 2, 0, molar, 2, 0, 2, 0, 6, 0};
  for (int i = 0; i < 10; ++i)
    y[10 + i] = drugs[i];
  const std::valarray<double> d = eval(f, y);
  const double tol = 1e-12;
  // Etanercept: binding 3*1*2 = 6, release 0.5*2 = 1.
  EXPECT_NEAR(-5.0, d[10], tol);
  // The net binding of 5 less what kTACE cleaves off the membrane, 0.5 * 2 = 1. The cleaved
  // complex turns up in d[12]; the infliximab complexes below come in the same pairs.
  EXPECT_NEAR(4.0, d[11], tol);  // 5 - kTACE 2
  EXPECT_NEAR(1.0, d[12], tol);
  // Infliximab: steps 2 - 1 = 1, 2 - 1 = 1, 2 - 3 = -1.
  EXPECT_NEAR(-1.0, d[13], tol);  // every step draws on the free drug: -(1 + 1 - 1)
  EXPECT_NEAR(-1.0, d[14], tol);  // 1 - 1 - 1
  EXPECT_NEAR(1.0, d[15], tol);
  EXPECT_NEAR(1.0, d[16], tol);  // 1 + 1 - 1
  EXPECT_NEAR(1.0, d[17], tol);
  // The third step adds 2 - 0.5 * 6 = -1, so F3 falls apart faster than it forms, and kTACE takes
  // another 0.5 * 6 = 3, which goes to d[19].
  EXPECT_NEAR(-4.0, d[18], tol);  // -1 - 3
  EXPECT_NEAR(3.0, d[19], tol);
  // Membrane TNF: 1 - 5 (etanercept) - 1 (first infliximab).
  EXPECT_NEAR(-5.0, d[1], tol);
}

TEST_F(ZereFuncTest, DrugBlocksHoldStillWithoutMembraneTnf)
{
  ZereFuncCache cache(false);
  const ZereFunc& f = cache.get({false, true, false, true, true});
  std::valarray<double> y(1.0, f.dim());
  fillIl10r(y, 0);
  const std::valarray<double> d = eval(f, y);
  // Entries 0 to 2 are the IL-10 receptors; the drugs follow. Every drug entry starts at 1, so
  // complexes would release and be cleaved if the drug equations ran. They must be written as 0,
  // since eval would otherwise leave NaN.
  for (std::size_t i = 3; i < f.dim(); ++i)
    EXPECT_EQ(0.0, d[i]) << "entry " << i;
}

TEST_F(ZereFuncTest, NFkBPathTnfrBlock)
{
  ZereFunc f({true, false, true, true, true});
  std::valarray<double> y(1.0, f.dim());
  fillTnfr(y, 0);
  // If membrane TNF were fed from this entry instead of the cell's TNF, d[1] would come out as 100
  // - 1 = 99 instead of 3.
  y[10 + 21] = 100;  // the state's TNF protein; membrane TNF uses the stored member (4)
  const std::valarray<double> d = eval(f, y);
  // On this path the TNF transcript is an entry of the NF-kB block, so the receptor block's own
  // mRNA stands still.
  EXPECT_EQ(0.0, d[0]);
  EXPECT_DOUBLE_EQ(3.0, d[1]);               // e3TNF 4 - kTACE 2 * 0.5
  // The extra release is 0.000458 * 10 for C1 and 0.000458 * 4 for C2. What the receptors gain the
  // complexes lose, so the receptor sums still balance.
  EXPECT_DOUBLE_EQ(-321.0 + 0.00458, d[2]);  // complexes release R1 at koff1 + 0.000458
  EXPECT_DOUBLE_EQ(-237.0 + 0.001832, d[3]);
  EXPECT_DOUBLE_EQ(282.5 - 0.00458, d[4]);
  EXPECT_DOUBLE_EQ(243.5 - 0.001832, d[5]);
  EXPECT_DOUBLE_EQ(-2.5, d[6]);
  EXPECT_DOUBLE_EQ(-1.75, d[7]);
  EXPECT_DOUBLE_EQ(-530.0, d[8]);  // the ligand returns at koff only
  EXPECT_DOUBLE_EQ(0.5, d[9]);
  // The NF-kB model has no drug equations: those entries are defined and zero.
  for (std::size_t i = 36; i < f.dim(); ++i)
    EXPECT_EQ(0.0, d[i]) << "entry " << i;
}

TEST_F(ZereFuncTest, NFkBBlock)
{
  ZereFunc f({true, false, true, false, false});
  const std::valarray<double> y = nfkbState(f);
  // Worked by hand from nfkbState's values, C1 = 10 and the binary constants.
  const double expected[26] = {19.5, -4.5,  5.625,  -0.125, -4.0,   -5.125, -6.25, -98.25, 0.5,
                               0.5,  -14.5, -99.25, -2.0,   10.625, 99.0,   2.75,  5.375,  -0.125,
                               4.0,  -0.25, 2.5,    0.5,    0.5,    0.625,  1.25,  2.875};
  std::valarray<double> d = eval(f, y);
  for (int i = 0; i < 26; ++i)
    EXPECT_DOUBLE_EQ(expected[i], d[10 + i]) << "NF-kB entry " << i;

  // TNF depletion scales the translation of the TNF transcript (2 * 4 = 8).
  _record.tnfDepletion = true;
  ZereParam::getInstance()->Core_depletionFractionTNF = 0.5;
  d = eval(f, y);
  // Entry 21 is the TNF protein, 5 in nfkbState. Undepleted it changes by 8 - 0.5 * 5 - 1 * 5 =
  // 0.5. The fraction 0.5 removes 4 of the translated 8, and the fraction 0 below removes all of
  // it, while the loss terms stay.
  EXPECT_DOUBLE_EQ(0.5 - 4.0, d[10 + 21]);
  ZereParam::getInstance()->Core_depletionFractionTNF = 0.0;
  d = eval(f, y);
  EXPECT_DOUBLE_EQ(0.5 - 8.0, d[10 + 21]);
}

// With synthesis, turnover and degradation off, free plus bound receptors
// (and the ligand plus its complexes) only change form.
TEST_F(ZereFuncTest, ReceptorsAreConserved)
{
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_kT1 = p.Molecular_TNF_kT2 = 0;
  p.Molecular_TNF_kDeg1 = p.Molecular_TNF_kDeg2 = 0;
  p.Molecular_IL10_IkT = p.Molecular_IL10_IkInt = 0;
  // The sources have to go as well as the sinks. Recycling stays on, since it only returns
  // internalised receptors to the free form.
  _agent.vTNFR1 = _agent.vTNFR2 = _agent.vIL10R = _agent.kISynth = 0;

  struct Total
  {
    const char* name;
    std::vector<int> entries;
  };
  const Total totals[] = {
      {"TNFR1: R1 + C1 + I1", {2, 4, 6}},
      {"TNFR2: R2 + C2 + I2 + shed", {3, 5, 7, 9}},
      {"IL-10R: R + B", {11, 12}},
      {"IL-10: L + B", {10, 12}},
  };
  // With both receptor blocks on, the IL-10 block starts at 10, which is why its totals use
  // entries 10 to 12.
  ZereFunc f({true, true, false, false, false});
  std::valarray<double> y(f.dim());
  fillTnfr(y, 0);
  fillIl10r(y, 10);
  const std::valarray<double> d = eval(f, y);
  std::unique_ptr<ODESolvers::Stepper> rk4(ODESolvers::createStepper(ODESolvers::RK4, f.dim()));
  std::valarray<double> later = y, err(0.0, f.dim());
  double h = 0.0;
  // Fifty steps of 0.001 move later forward by 0.05, while y keeps the start state for the
  // comparison. A Runge-Kutta step preserves a linear sum like these up to rounding, so any larger
  // drift comes from the equations.
  for (int i = 0; i < 50; ++i)
    rk4->step(later, f, 0.0, 1e-3, h, err, &_record);
  for (const Total& t : totals)
  {
    SCOPED_TRACE(t.name);
    double rate = 0, before = 0, after = 0;
    for (int e : t.entries)
    {
      rate += d[e];
      before += y[e];
      after += later[e];
    }
    EXPECT_NEAR(0.0, rate, 1e-9);
    // The tolerance grows with the total, because the IL-10 sum contains N while the receptor sums
    // are small.
    EXPECT_NEAR(before, after, 1e-9 * before);
    // Totals would also hold if nothing happened at all, so the free form must have changed.
    EXPECT_NE(y[t.entries[0]], later[t.entries[0]]);  // it did move
  }
}

// Binding only moves drug and TNF between forms: every complex keeps its
// drug molecules and its one TNF, also when membrane TNF carries two or
// three antibodies. TNF synthesis and receptor binding are off, so TNF is
// only membrane, compartment or bound to a drug.
TEST_F(ZereFuncTest, DrugAndTnfAreConservedInTheDrugBlocks)
{
  const double molar = 6.02e23 * 8e-12;
  Params& p = *ZereParam::getInstance();
  p.Molecular_TNF_kTrans = 0;
  // Release is kOn * KD, so a zero kOn stops the receptor complexes from giving TNF back as well
  // as from taking it up.
  p.Molecular_TNF_kOn1 = p.Molecular_TNF_kOn2 = 0;
  // Binding per unit of drug and target of 1 with drug amounts of order 1.
  p.Mod_Etanercept_kOn = molar;
  p.Mod_Infliximab_kOn = molar;

  struct Total
  {
    const char* name;
    std::vector<std::pair<int, double>> entries;  // entry, molecules per entry
  };
  // The weights count drug molecules for the drug totals, so F2 counts twice and F3 three times,
  // while each complex holds a single TNF. The infliximab sum starts at 2 + 2 + 0.25 + 2 * 3 + 2 *
  // 0.5 + 3 * 1 + 3 * 0.75 = 16.5.
  const Total totals[] = {
      {"etanercept: E + EM + EtanTNF", {{10, 1}, {11, 1}, {12, 1}}},
      {"infliximab: F + F1 + 2 F2 + 3 F3 + Ifx1TNF + 2 Ifx2TNF + 3 Ifx3TNF",
       {{13, 1}, {14, 1}, {15, 1}, {16, 2}, {17, 2}, {18, 3}, {19, 3}}},
      {"TNF: membrane, compartment and every complex",
       {{1, 1}, {8, 1}, {11, 1}, {12, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}}},
  };
  ZereFunc f({true, false, false, true, true});
  std::valarray<double> y(f.dim());
  fillTnfr(y, 0);
  // Replaces the N from fillTnfr, so that the compartment is of the same order as the drug amounts
  // and a small loss is not hidden by the relative tolerance.
  y[8] = 5;  // compartment TNF
  const double drugs[] = {3, 2, 0.5, 2, 2, 0.25, 3, 0.5, 1, 0.75};
  for (int i = 0; i < 10; ++i)
    y[10 + i] = drugs[i];
  const std::valarray<double> d = eval(f, y);
  std::unique_ptr<ODESolvers::Stepper> rk4(ODESolvers::createStepper(ODESolvers::RK4, f.dim()));
  std::valarray<double> later = y, err(0.0, f.dim());
  double h = 0.0;
  for (int i = 0; i < 100; ++i)
    rk4->step(later, f, 0.0, 1e-2, h, err, &_record);
  for (const Total& t : totals)
  {
    SCOPED_TRACE(t.name);
    double rate = 0, before = 0, after = 0;
    for (const auto& [e, n] : t.entries)
    {
      rate += n * d[e];
      before += n * y[e];
      after += n * later[e];
    }
    EXPECT_NEAR(0.0, rate, 1e-12);
    EXPECT_NEAR(before, after, 1e-12 * before);
  }
  // Entries 16 and 18 are F2 and F3, the membrane forms with two and three antibodies.
  EXPECT_NE(y[16], later[16]);  // the chain did move
  EXPECT_NE(y[18], later[18]);
}

TEST_F(ZereFuncTest, TotalNFkBIsConserved)
{
  ZereFunc f({true, false, true, false, false});
  // In the block these are entries 5, 6, 7, 13 and 14. Their derivatives from NFkBBlock, -5.125 -
  // 6.25 - 98.25 + 10.625 + 99, add up to exactly 0.
  const std::valarray<double> y = nfkbState(f);
  const std::valarray<double> d = eval(f, y);
  // NFkB_IkBp, NFkBc, NFkBn, NFkB_IkB, NFkB_IkBn
  EXPECT_DOUBLE_EQ(0.0, d[15] + d[16] + d[17] + d[23] + d[24]);
}

TEST_F(ZereFuncTest, StepperCacheKeepsOneStepperPerMethodAndLength)
{
  StepperCache cache;
  // The cache owns the steppers, so the pointers are not deleted here. The lengths 23 and 49 are
  // those of the two systems stepped below.
  ODESolvers::Stepper* a = cache.get(ODESolvers::RK4, 23);
  ODESolvers::Stepper* b = cache.get(ODESolvers::RK4, 49);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, cache.get(ODESolvers::RK4, 23));
  EXPECT_EQ(b, cache.get(ODESolvers::RK4, 49));

  // Each serves a system of its own length, in any order.
  ZereFunc small({true, true, false, true, true});
  ZereFunc big({true, true, true, true, true});
  std::valarray<double> ys(1.0, 23), yb(1.0, 49), es(0.0, 23), eb(0.0, 49);
  double h = 0.0;
  cache.get(ODESolvers::RK4, 49)->step(yb, big, 0.0, 0.1, h, eb, &_record);
  cache.get(ODESolvers::RK4, 23)->step(ys, small, 0.0, 0.1, h, es, &_record);
  EXPECT_TRUE(std::isfinite(ys.sum()));
  EXPECT_TRUE(std::isfinite(yb.sum()));

  // A change of method rebuilds; an unknown method leaves the cache alone.
  ODESolvers::Stepper* euler = cache.get(ODESolvers::FORWARD_EULER, 23);
  EXPECT_EQ(1, euler->order());
  // EXPECT_THROW looks only at the type. The inner handler checks the message and throws the same
  // exception on for the outer macro to see.
  EXPECT_THROW(
      {
        try
        {
          cache.get(static_cast<ODESolvers::ODEMethod>(9), 23);
        }
        catch (const std::runtime_error& e)
        {
          EXPECT_STREQ("Unknown ODE solver method: 9", e.what());
          throw;
        }
      },
      std::runtime_error);
  // The failed request must not have cleared anything: the same Euler object is still there.
  EXPECT_EQ(euler, cache.get(ODESolvers::FORWARD_EULER, 23));
  EXPECT_EQ(4, cache.get(ODESolvers::RK4, 23)->order());
}

}  // namespace
