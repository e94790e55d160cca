#include "model/diffusion/ybdiffusionadeswap.h"
#include "model/diffusion/ybdiffusionftcsswap.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybsimulationgrid.h"
#include "model/params/zereparam.h"
#include "tests/legacy/diffusion/densityreference.h"
#include "tests/model/diffusion/diffusiontestsupport.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const Pos2D DIM(6, 5);
const Pos2D SPOT(2, 2);

// A legacy grid pair with one drug record; nothing diffuses, decays or
// reacts until a test says so; dt = 6 s.
class LegacyDiffusionStep : public ModelTest
{
protected:
  LegacyDiffusionStep()
  {
    Params& p = *ZereParam::getInstance();
    p.Core_timestepDiffusion = 6.0;
    difftest::stillFields(p);
    for (double Params::*m : {&Params::Fba_O2_minDiffusivityO2, &Params::Core_Mac_dCCL5, &Params::Core_Mac_dCXCL9})
      p.*m = 0.0;
    p.Core_Mac_dCCL2 = 1.0;
    p.Core_dAttractant = 0.0;
    p.Mod_dosageStartTime = 0;
    p._lowerDiffGran = true;
    build();
  }

  // A new pair with a new record (the pair owns it).
  void build(const Pos2D& dim = DIM)
  {
    pair.reset(new YbSimulationGrid(dim, 2, false, false, false));
    drug = new AntibioticSimulationGrid(dim);
    drug->setName("INH");
    pair->getCurrentGrid().getAntibioticSimulationGridList().push_back(drug);
    pair->getNextGrid().getAntibioticSimulationGridList().push_back(drug);
  }

  YbGrid& current() { return pair->getCurrentGrid(); }
  double at(YbGrid::GRID_IDX idx, const Pos2D& q) { return current().molecule(idx)[current().paddedIndex(q)]; }
  void setDensities(double rho)
  {
    setDensities([rho](int, int) { return rho; });
  }
  template <class Rho>
  void setDensities(Rho&& rho)
  {
    for (YbGrid* g : {&pair->getCurrentGrid(), &pair->getNextGrid()})
    {
      const Pos2D& dim = g->getRange();
      for (int x = 0; x < dim.x; ++x)
        for (int y = 0; y < dim.y; ++y)
          g->setNCells(Pos2D(x, y), rho(x, y));
    }
  }

  std::unique_ptr<YbSimulationGrid> pair;
  AntibioticSimulationGrid* drug;
};

TEST_F(LegacyDiffusionStep, FTCSBindsEtanerceptWhateverItsDosageAndNeverInfliximab)
{
  Params& p = *ZereParam::getInstance();
  p.Mod_Etanercept_kOn = 1e5;
  p.Mod_Etanercept_kOff = 1e-3;
  p.Mod_Infliximab_kOn = 1e5;
  const double T = 5000.0, E = 3000.0, B = 40.0, I = 700.0;
  current().setTNF(SPOT, T);
  current().setEtanercept(SPOT, E);
  current().setEtanTNF(SPOT, B);
  current().setInfliximab(SPOT, I);
  YbDiffusionFTCS_Swap().diffuse(*pair, 0, false, true, false);
  const double J = (1e5 * E * T / 6.02e23 / 8e-12 - 1e-3 * B) * 6.0;
  ASSERT_GT(J, 1.0);
  EXPECT_DOUBLE_EQ(T - J, at(YbGrid::TNF, SPOT)) << "TNF lowered by the bound amount at dosage 0";
  EXPECT_DOUBLE_EQ(B + J, at(YbGrid::ETAN_TNF, SPOT));
  EXPECT_DOUBLE_EQ(E - J, at(YbGrid::ETANERCEPT, SPOT));
  EXPECT_EQ(I, at(YbGrid::INFLIXIMAB, SPOT)) << "infliximab never binds in this step";
  EXPECT_EQ(0.0, at(YbGrid::IFX1_TNF, SPOT));
}

TEST_F(LegacyDiffusionStep, CaseumBoundDrugDecaysAcrossTheExchange)
{
  const double k = 1e-3;
  drug->setDegRateConst(k);
  for (const bool ade : {false, true})
  {
    AntibioticGrid& before = *drug->getCurrentGrid();
    before._casBnd_grid[before.plainIndex(SPOT)] = 2.0;
    if (ade)
      YbDiffusionADE_Swap().diffuse(*pair, 0, false, false, true);
    else
      YbDiffusionFTCS_Swap().diffuse(*pair, 0, false, false, true);
    AntibioticGrid& after = *drug->getCurrentGrid();
    ASSERT_NE(&before, &after) << "the record's grids are exchanged";
    EXPECT_EQ(2.0 * std::exp(-k * 6.0), after._casBnd_grid[after.plainIndex(SPOT)]) << (ade ? "ADE" : "FTCS");
  }
}

TEST_F(LegacyDiffusionStep, CaseumBoundDrugDecaysAlsoWhenTheDrugsAreNotDiffused)
{
  // Bound drug with the drug switch off: a loaded state whose dosing starts
  // later, for instance. The free drug stays where it is.
  const double k = 1e-3;
  const double f = std::exp(-k * 6.0);
  drug->setDegRateConst(k);
  for (const bool ade : {false, true})
  {
    SCOPED_TRACE(ade ? "ADE" : "FTCS");
    AntibioticGrid& before = *drug->getCurrentGrid();
    before._casBnd_grid[before.plainIndex(SPOT)] = 2.0;
    before.setFreeConcentration(SPOT, 3.0);
    for (int step = 1; step <= 2; ++step)
    {
      if (ade)
        YbDiffusionADE_Swap().diffuse(*pair, 0, false, false, false);
      else
        YbDiffusionFTCS_Swap().diffuse(*pair, 0, false, false, false);
      const AntibioticGrid& after = *drug->getCurrentGrid();
      ASSERT_EQ(&before, &after) << "the free drug's grids stay in place";
      EXPECT_EQ(step == 1 ? 2.0 * f : 2.0 * f * f, after._casBnd_grid[after.plainIndex(SPOT)]) << "sub-step " << step;
      EXPECT_EQ(3.0, after.getFreeConcentration(SPOT));
    }
  }
}

TEST_F(LegacyDiffusionStep, ADEAveragesTheShedReceptorWithoutDecay)
{
  ZereParam::getInstance()->Core_kDeg = 0.01;
  current().setShedTNFR2(SPOT, 250.0);
  YbDiffusionADE_Swap().diffuse(*pair, 0, false, false, false);
  EXPECT_EQ(250.0, at(YbGrid::SHED_TNFR2, SPOT));
}

// Oxygen, the immunomodulators and the drugs move with D' by the current
// grid's densities; with lowerDiffGran clear, or no cells, with D.
TEST_F(LegacyDiffusionStep, CrowdedCompartmentsDiffuseAtTheMinimum)
{
  Params& p = *ZereParam::getInstance();
  const double D = 1e-07, Dmin = 2e-08;
  p.Fba_O2_diffusivityO2 = D;
  p.Fba_O2_minDiffusivityO2 = Dmin;
  p.Mod_Etanercept_diffusivity = D;
  p.Mod_Etanercept_minDiffusivity = Dmin;
  const Pos2D north(SPOT.x - 1, SPOT.y);
  const struct
  {
    bool lowered;
    double rho;
    double expected;
  } cases[] = {{true, 1.0, Dmin}, {true, 0.0, D}, {false, 1.0, D}};
  for (const auto& c : cases)
  {
    p._lowerDiffGran = c.lowered;
    build();
    drug->setDiffusivity(D);
    drug->setMinDiffusivity(Dmin);
    drug->getCurrentGrid()->setFreeConcentration(SPOT, 1.0);
    setDensities(c.rho);
    current().setO2(SPOT, 1.0);
    current().setEtanercept(SPOT, 1.0);
    YbDiffusionFTCS_Swap().diffuse(*pair, 0, true, true, true);
    const double share = c.expected * 6.0 / 4e-06;
    EXPECT_DOUBLE_EQ(share, at(YbGrid::O2, north)) << c.lowered << " " << c.rho;
    EXPECT_DOUBLE_EQ(share, at(YbGrid::ETANERCEPT, north)) << c.lowered << " " << c.rho;
    EXPECT_DOUBLE_EQ(share, drug->getCurrentGrid()->getFreeConcentration(north)) << c.lowered << " " << c.rho;
  }
}

// The table's own drug defaults put the minimum above the diffusivity:
// used as given, the crowded compartments would take D' dt / dx^2 = 1.35 and
// the explicit step would blow up. The diffusivity is kept, said once.
TEST_F(LegacyDiffusionStep, AMinimumAboveTheDiffusivityIsReportedOnceAndTheFieldStaysBounded)
{
  drug->setDiffusivity(1.11e-07);
  drug->setMinDiffusivity(9e-07);
  setDensities(1.0);
  AntibioticGrid& g = *drug->getCurrentGrid();
  for (int x = 0; x < DIM.x; ++x)
    for (int y = 0; y < DIM.y; ++y)
      g.setFreeConcentration(Pos2D(x, y), (x + y) % 2 ? 1.0 : 0.0);
  YbDiffusionFTCS_Swap solver;
  testing::internal::CaptureStderr();
  for (int i = 0; i < 40; ++i)
    solver.diffuse(*pair, 0, false, false, true);
  EXPECT_EQ("*** WARNING: Drugs.INH.minDiffusivity is above the diffusivity; the diffusivity is used\n",
            testing::internal::GetCapturedStderr());
  const BorderedLayer& field = drug->getCurrentGrid()->_grid;
  EXPECT_LE(*std::max_element(field.begin(), field.end()), 1.0);
  EXPECT_GE(*std::min_element(field.begin(), field.end()), 0.0);
}
// A field's three layers: the value and the two sweeps' copies.
struct Layers
{
  std::vector<double> x, u, v;
};

// One sub-step of the straightforward form on a field's layers: FTCS on the
// value, or both sweeps and the averaging with decay k.
void referenceStep(Layers& f, bool ade, const Pos2D& dim, const std::vector<double>& rho, double D, double Dmin,
                   double k, bool lowered)
{
  using namespace densityreference;
  const double dt = 6.0;
  const std::size_t n = f.x.size();
  if (!ade)
  {
    std::vector<double> next(n, 0.0);
    ftcs(f.x.data(), next.data(), dim, k, 1e-12, rho.data(), Dmin, D, dt, lowered);
    f.x = next;
    return;
  }
  std::vector<double> u(n, 0.0), v(n, 0.0);
  sweep(f.u.data(), u.data(), dim, 1e-12, rho.data(), Dmin, D, dt, lowered, true);
  sweep(f.v.data(), v.data(), dim, 1e-12, rho.data(), Dmin, D, dt, lowered, false);
  const double h = std::exp(-k * dt);
  const std::ptrdiff_t w = dim.y + 2;
  for (int x = 1; x <= dim.x; ++x)
    for (std::ptrdiff_t j = x * w + 1; j <= x * w + dim.y; ++j)
    {
      f.u[j] = u[j] * h;
      f.v[j] = v[j] * h;
      f.x[j] = (f.v[j] + f.u[j]) * 0.5;
    }
}

// Oxygen, an immunomodulator and a drug move in every sub-step by the
// densities the current grid holds then, through the sweeps' wavefronts (a
// grid wider than ten compartments): two sub-steps, the second by a copy of
// the solver and on other densities, give the straightforward form's bits.
TEST_F(LegacyDiffusionStep, EachSubStepSlowsTheFieldsByTheDensitiesOfThatStep)
{
  const Pos2D dim(23, 17);
  Params& p = *ZereParam::getInstance();
  const struct
  {
    double Params::*D;
    double Params::*Dmin;
    double Params::*k;
    double values[3];
  } constants[] = {
      {&Params::Fba_O2_diffusivityO2,
       &Params::Fba_O2_minDiffusivityO2,
       &Params::Fba_O2_degRateConstO2,
       {1e-07, 2e-08, 1e-04}},
      {&Params::Mod_Etanercept_diffusivity,
       &Params::Mod_Etanercept_minDiffusivity,
       &Params::Mod_Etanercept_degRateConst,
       {5e-08, 1e-08, 0.0}},
  };
  for (const auto& c : constants)
  {
    p.*c.D = c.values[0];
    p.*c.Dmin = c.values[1];
    p.*c.k = c.values[2];
  }
  const double drugD = 8e-08, drugDmin = 3e-08, drugK = 1e-05;
  auto mixed = [](int x, int y) { return x > 4 && y > 3 ? ((x * 3 + y * 5) % 10) / 9.0 : 0.0; };
  auto other = [](int x, int y) { return x < 15 ? ((x + 2 * y) % 10) / 9.0 : 0.2; };
  auto none = [](int, int) { return 0.0; };
  const struct
  {
    const char* name;
    bool lowered;
    std::function<double(int, int)> first, second;
  } cases[] = {{"lowered", true, mixed, other},
               {"cells from the second step", true, none, mixed},
               {"not lowered", false, mixed, other}};
  for (const bool ade : {false, true})
    for (const auto& c : cases)
    {
      SCOPED_TRACE(testing::Message() << (ade ? "ADE, " : "FTCS, ") << c.name);
      p._lowerDiffGran = c.lowered;
      build(dim);
      drug->setDiffusivity(drugD);
      drug->setMinDiffusivity(drugDmin);
      drug->setDegRateConst(drugK);
      for (int x = 0; x < dim.x; ++x)
        for (int y = 0; y < dim.y; ++y)
        {
          const double v = 1.0 + ((x * 37 + y * 11) % 23);
          current().setIndexedValue(YbGrid::O2, Pos2D(x, y), v);
          current().setIndexedValue(YbGrid::ETANERCEPT, Pos2D(x, y), 2.0 * v);
          drug->getCurrentGrid()->setFreeConcentration(Pos2D(x, y), 0.5 * v);
        }
      const YbGrid& C = current();
      const AntibioticGrid& g = *drug->getCurrentGrid();
      using densityreference::plainCopy;
      Layers o2{plainCopy(C.molecule(YbGrid::O2)), plainCopy(C.moleculeU(YbGrid::O2)),
                plainCopy(C.moleculeV(YbGrid::O2))};
      Layers etanercept{plainCopy(C.molecule(YbGrid::ETANERCEPT)), plainCopy(C.moleculeU(YbGrid::ETANERCEPT)),
                        plainCopy(C.moleculeV(YbGrid::ETANERCEPT))};
      Layers free{plainCopy(g._grid), plainCopy(g._u_grid), plainCopy(g._v_grid)};

      std::unique_ptr<YbDiffusion> solver(ade ? static_cast<YbDiffusion*>(new YbDiffusionADE_Swap())
                                              : new YbDiffusionFTCS_Swap());
      for (const auto* rho : {&c.first, &c.second})
      {
        setDensities(*rho);
        const std::vector<double> densities = densityreference::plainCopy(current().getNCellsLayer());
        referenceStep(o2, ade, dim, densities, p.Fba_O2_diffusivityO2, p.Fba_O2_minDiffusivityO2,
                      p.Fba_O2_degRateConstO2, c.lowered);
        referenceStep(etanercept, ade, dim, densities, p.Mod_Etanercept_diffusivity, p.Mod_Etanercept_minDiffusivity,
                      p.Mod_Etanercept_degRateConst, c.lowered);
        referenceStep(free, ade, dim, densities, drugD, drugDmin, drugK, c.lowered);
        solver->diffuse(*pair, 0, true, true, true);
        solver.reset(solver->clone());
      }
      using densityreference::sameBits;
      const AntibioticGrid& after = *drug->getCurrentGrid();
      EXPECT_TRUE(sameBits(o2.x, current().molecule(YbGrid::O2))) << "oxygen";
      EXPECT_TRUE(sameBits(etanercept.x, current().molecule(YbGrid::ETANERCEPT))) << "etanercept";
      EXPECT_TRUE(sameBits(free.x, after._grid)) << "the drug";
      if (ade)
      {
        EXPECT_TRUE(sameBits(o2.u, current().moleculeU(YbGrid::O2)) && sameBits(o2.v, current().moleculeV(YbGrid::O2)));
        EXPECT_TRUE(sameBits(free.u, after._u_grid) && sameBits(free.v, after._v_grid));
      }
    }
}
}  // namespace
