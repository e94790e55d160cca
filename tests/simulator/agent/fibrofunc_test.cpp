#include "model/agent/fibrofunc.h"

#include "model/agent/fibroblast.h"
#include "model/core/odesolvers.h"
#include "model/grid/ybgrid.h"
#include "tests/simulator/agent/fibroblasttestsupport.h"

#include <gtest/gtest.h>

#include <valarray>

namespace
{
const Pos2D here(2, 2);

class FibroFuncTest : public FibroblastTest
{
protected:
  void SetUp() override
  {
    FibroblastTest::SetUp();
    Params& p = *ZereParam::getInstance();
    p.Molecular_TGFB_Fibroblast_TGFB1ksynth = 2e-12;
    p.Molecular_TGFB_Fibroblast_TGFB1kact = 0.01;
    p.Molecular_TGFB_Fibroblast_TGFB1kis = 3e-3;
    p.Molecular_TGFB_Fibroblast_TGFB1kon = 2.5e11;
    p.Molecular_TGFB_Fibroblast_TGFB1kdis = 4e-4;
    p.Molecular_TGFB_Fibroblast_TGFB1Rsynth = 0.5;
    p.Molecular_TGFB_Fibroblast_TGFB1Rint = 0.02;
    p.Molecular_TGFB_Fibroblast_TGFB1RAint = 0.05;
    p.Molecular_TGFB_Fibroblast_TGFB1rec = 0.03;
    p.Molecular_TGFB_Fibroblast_TGFB1Rdeg = 0.004;
    p.Molecular_TGFB_Fibroblast_TGFB1Rlid = 0.006;
    p.Molecular_TGFB_Fibroblast_tgfbintdeg = 0.07;
    p.Molecular_TGFB_Fibroblast_adact = 1.5;
    p.Molecular_TGFB_Fibroblast_stiff = 2.0;
    p.Molecular_TGFB_Fibroblast_alpha1 = 3.0;
    p.Molecular_TGFB_Fibroblast_alpha2 = 0.5;
    p.Molecular_TGFB_Fibroblast_complexdeg = 0.08;
    p.Molecular_TGFB_Fibroblast_IL10bind = 0.09;
    p.Molecular_TGFB_Fibroblast_IL10complexdeg = 0.1;
  }

  std::valarray<double> derivative(const std::valarray<double>& y, bool noSynthesis)
  {
    FibroFunc::Params_t params{nullptr, &grid(), noSynthesis};
    std::valarray<double> dydt(-99.0, 12);
    f(y, 0.0, dydt, &params);
    return dydt;
  }

  // A state with every term non-zero.
  const std::valarray<double> y{100.0, 200.0, 1500.0, 150.0, 15.0, 1.5, 2.0, 3.0, 400.0, 1.5, 7.0, 8.0};
  FibroFunc f;
};
}  // namespace

TEST_F(FibroFuncTest, EveryDerivativeAtOneState)
{
  EXPECT_EQ(f.dim(), 12u);
  const std::valarray<double> d = derivative(y, false);
  // 2e-12 x 1.25e11 - 0.01 x 100 + 3e-3 x 1.5 / 4.816e12
  EXPECT_DOUBLE_EQ(d[0], -0.7499999999999991);
  // 1 - 200 x 2.5e11 x 1500 / 6.02e23 + 15 x 4e-4 / 4.816e12
  EXPECT_DOUBLE_EQ(d[1], 0.9999998754152836);
  // -200 x 2.5e11 x 1500 x 8e-12 + 0.5 + 15 x 4e-4 - 0.02 x 1500 + 151.5 x 0.03
  EXPECT_DOUBLE_EQ(d[2], -600024.949);
  // 0.02 x 1500 - 0.034 x 150
  EXPECT_DOUBLE_EQ(d[3], 24.9);
  // 600000 - 0.0504 x 15
  EXPECT_DOUBLE_EQ(d[4], 599999.244);
  // 15 x 0.05 - 0.04 x 1.5
  EXPECT_DOUBLE_EQ(d[5], 0.69);
  // 0.05 x 15 - 0.07 x 2
  EXPECT_DOUBLE_EQ(d[6], 0.61);
  // 1.5 x 2 x 2 x 3 / (0.5 + 1.5) - 0.08 x 3
  EXPECT_DOUBLE_EQ(d[7], 8.76);
  // -(400 x 0.09)
  EXPECT_DOUBLE_EQ(d[8], -36.0);
  // 36 x 4.816e12 - 0.1 x 1.5
  EXPECT_DOUBLE_EQ(d[9], 173375999999999.84);
  // 2.5e11 x 200 x 1500 / 6.02e23
  EXPECT_DOUBLE_EQ(d[10], 1.2458471760797344e-07);
  EXPECT_DOUBLE_EQ(d[11], 36.0);

  // Bound IL-10 is exactly what leaves the compartment; bound TGF-beta rises
  // by A kon y1 y2.
  EXPECT_EQ(d[11], -d[8]);
  EXPECT_DOUBLE_EQ(d[10], 1.6611295681063124e-24 * 2.5e11 * 200.0 * 1500.0);
}

TEST_F(FibroFuncTest, TheSynthesisSwitchZeroesKsynthAndKis)
{
  const std::valarray<double> on = derivative(y, false);
  const std::valarray<double> off = derivative(y, true);
  EXPECT_EQ(off[0], -1.0) << "only the activation term is left";
  for (int k = 1; k < 12; ++k)
    EXPECT_EQ(off[k], on[k]) << k;
}

TEST_F(FibroFuncTest, RatesAreReadAtEveryEvaluation)
{
  const double before = derivative(y, false)[3];
  ZereParam::getInstance()->Molecular_TGFB_Fibroblast_TGFB1Rdeg = 0.014;
  EXPECT_DOUBLE_EQ(derivative(y, false)[3], before - 0.01 * 150.0);
}

namespace
{
class FibroblastMolecularTest : public FibroFuncTest
{
protected:
  // A cell holding y[2..7], y[9..11], in a compartment holding y[0], y[1],
  // y[8], whose scratch copies sit 10 above and below the layer.
  FibroblastProbe& cellAtState()
  {
    FibroblastProbe& c = place(here, Fibroblast::FIB_ACTIVE, 0);
    c.TGFB1R = y[2];
    c.TGFB1Rint = y[3];
    c.TGFB1R_TGFB1A = y[4];
    c.TGFB1R_TGFB1Aint = y[5];
    c.cumulativeTGFB1R_TGFB1Aint = y[6];
    c.cumulativeASMA = y[7];
    c.IL10int = y[9];
    c.cumulativeBoundTGFB = y[10];
    c.cumulativeBoundIL10 = y[11];
    c.agentBoundTGFB() = 123.0;
    grid().setTGFBInactive(here, y[0]);
    grid().setTGFBActive(here, y[1]);
    grid().setIl10(here, y[8]);
    for (YbGrid::GRID_IDX idx : {YbGrid::TGFB_INACTIVE, YbGrid::TGFB_ACTIVE, YbGrid::IL10})
    {
      const std::size_t j = grid().paddedIndex(here);
      grid().moleculeU(idx)[j] = grid().molecule(idx)[j] + 10.0;
      grid().moleculeV(idx)[j] = grid().molecule(idx)[j] - 10.0;
    }
    return c;
  }

  std::valarray<double> stateOf(FibroblastProbe& c)
  {
    std::valarray<double> s(0.0, 12);
    c.writeValarrayFromMembers(grid(), s);
    return s;
  }
};
}  // namespace

TEST_F(FibroblastMolecularTest, OneEulerStepIsWrittenBackToTheCellAndAllThreeLayerCopies)
{
  FibroblastProbe& c = cellAtState();
  c.odeState.resize(5, 1.0);  // another system's length before
  EXPECT_EQ(stateOf(c)[0], y[0]);
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(stateOf(c)[k], y[k]) << k;

  const double h = 6.0;
  const std::valarray<double> d = derivative(y, false);
  const Rand before = g_Rand;
  c.solveMolecularScale(grid(), 0.0, h, ODESolvers::FORWARD_EULER, false);
  EXPECT_TRUE(g_Rand == before);
  ASSERT_EQ(c.odeState.size(), 12u);

  const std::valarray<double> after = stateOf(c);
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(after[k], y[k] + d[k] * h) << k;
  const std::size_t j = grid().paddedIndex(here);
  const struct
  {
    YbGrid::GRID_IDX idx;
    int k;
  } layers[] = {{YbGrid::TGFB_INACTIVE, 0}, {YbGrid::TGFB_ACTIVE, 1}, {YbGrid::IL10, 8}};
  for (const auto& l : layers)
  {
    const double change = after[l.k] - y[l.k];
    EXPECT_EQ(grid().moleculeU(l.idx)[j], y[l.k] + 10.0 + change) << l.idx;
    EXPECT_EQ(grid().moleculeV(l.idx)[j], y[l.k] - 10.0 + change) << l.idx;
  }
  EXPECT_EQ(c.agentBoundTGFB(), 123.0) << "the Agent's bound TGF-beta is not the equations'";
  EXPECT_EQ(c.getDerivFunc(), c.getDerivFunc()) << "one function for all fibroblasts";
}

TEST_F(FibroblastMolecularTest, WithoutSynthesisAnEmptyCompartmentStaysEmpty)
{
  FibroblastProbe& c = cellAtState();
  grid().setTGFBInactive(here, 0.0);
  grid().setTGFBActive(here, 0.0);
  c.TGFB1R_TGFB1A = 0.0;
  const double receptors = c.TGFB1R;
  for (int i = 0; i < 5; ++i)
    c.solveMolecularScale(grid(), 0.0, 6.0, ODESolvers::RK4, true);
  EXPECT_EQ(grid().getTGFBInactive(here), 0.0);
  EXPECT_EQ(grid().getTGFBActive(here), 0.0);
  EXPECT_EQ(c.TGFB1R_TGFB1A, 0.0);
  EXPECT_EQ(c.cumulativeBoundTGFB, y[10]) << "nothing bound without ligand";
  EXPECT_NE(c.TGFB1R, receptors) << "synthesis, internalisation and recycling go on";

  // With synthesis the compartment gains latent TGF-beta at once.
  c.solveMolecularScale(grid(), 0.0, 6.0, ODESolvers::RK4, false);
  EXPECT_GT(grid().getTGFBInactive(here), 0.0);
}
