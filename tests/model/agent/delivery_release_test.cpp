#include "model/agent/delivery.h"
#include "tests/model/agent/deliverytestsupport.h"
#include "tests/support/errorof.h"

#include <cmath>
#include <valarray>

namespace
{
const double SPHERE = 4.188790204;

class DeliveryReleaseTest : public DeliveryTest
{
protected:
  DeliveryReleaseTest() { params().DDTS_particleSizeDev = 0.0; }

  void secrete(Delivery& d, double dt) { d.secrete(_grid, StepSwitches{}, dt); }

  // Drug j's free concentration at the particle's compartment (2, 2).
  double free(std::size_t j) const { return _records[j]->getCurrentGrid()->getFreeConcentration(Pos2D(2, 2)); }
};

// --- Surface erosion ---------------------------------------------------------------

TEST_F(DeliveryReleaseTest, SurfaceErosionWaitsOutTheLag)
{
  params().DDTS_releaseType = 1;
  params().DDTS_Surf_lagTime = 10.0;
  std::unique_ptr<Delivery> d = make();
  const AntibioticConcentration& a = *shell(*d, 0)[0];
  EXPECT_EQ(-10.0, a.getReleaseTime());
  // ceil(10 / 6) = 2 calls only move the clock.
  for (double clock : {-4.0, 2.0})
  {
    secrete(*d, 6.0);
    EXPECT_EQ(clock, a.getReleaseTime());
    EXPECT_EQ(0.0, free(0));
    EXPECT_EQ(2e-9, a.getCurrentLoadMass());
    EXPECT_EQ(2.0, d->getCurrSize());
  }
  secrete(*d, 6.0);
  EXPECT_EQ(8.0, a.getReleaseTime());
  EXPECT_GT(free(0), 0.0);
}

TEST_F(DeliveryReleaseTest, SurfaceErosionOfAWholeParticleReleasesExactlyItsLoad)
{
  // r = 1, rho = 1, k = 0.1: fully eroded at t = 10; steps of 6 release 93.6 %, then the 6.4 % left.
  params().DDTS_releaseType = 1;
  const double load = SPHERE;
  params().DDTS_Surf_degRate = 0.1;
  _records[0]->setInitialLoadMass(load);
  std::unique_ptr<Delivery> d = make();
  const double f6 = std::pow(1.0 - 0.6, 3);
  double current = load;
  double clock = 0.0;
  double total = 0.0;
  const Rand before = g_Rand;
  EXPECT_DOUBLE_EQ(load * (1.0 - f6), d->releaseSurfErosControl(6.0, load, current, clock, total));
  EXPECT_EQ(2.0, d->getCurrSize());  // from the clock on entry
  EXPECT_NEAR(load * f6, d->releaseSurfErosControl(6.0, load, current, clock, total), 1e-14);
  EXPECT_DOUBLE_EQ(2.0 * (1.0 - 0.1 * 6.0), d->getCurrSize());
  EXPECT_EQ(load, total);
  EXPECT_NEAR(0.0, current, 1e-15);
  EXPECT_EQ(12.0, clock);
  // Past full erosion (t up to rho r / k + lag) nothing more comes out.
  EXPECT_EQ(0.0, d->releaseSurfErosControl(6.0, load, current, clock, total));
  EXPECT_EQ(before, g_Rand);

  // Through the grid: every call deposits; the sum is the load.
  for (int i = 0; i < 4; ++i)
    secrete(*d, 6.0);
  EXPECT_DOUBLE_EQ(load / 8e-12, free(0));
  EXPECT_LE(shell(*d, 0)[0]->getCurrentLoadMass(), 1e-5 * load);
}

TEST_F(DeliveryReleaseTest, SurfaceErosionSkipsUnloadedAndSpentDrugs)
{
  params().DDTS_releaseType = 1;
  _records[0]->setInitialLoadMass(0.0);
  std::unique_ptr<Delivery> d = make();
  shell(*d, 0)[1]->setCurrentLoadMass(6e-9 * 1e-5);
  for (int i = 0; i < 3; ++i)
    secrete(*d, 6.0);
  EXPECT_EQ(0.0, free(0));
  EXPECT_EQ(0.0, free(1));
  EXPECT_EQ(0.0, shell(*d, 0)[0]->getReleaseTime());
  EXPECT_EQ(0.0, shell(*d, 0)[1]->getReleaseTime());
}

TEST_F(DeliveryReleaseTest, SurfaceErosionInsideAMacrophageUsesItsEntries)
{
  params().DDTS_releaseType = 1;
  std::unique_ptr<Delivery> d = make(Delivery::DELIVERY_INT);
  std::vector<AntibioticConcentration*> mac;
  _grid.defineAntibioticConcentrationList(mac);
  mac[0]->setConcentration(1.0);
  d->secreteIntoMac(6.0, 0.0, mac);
  const double r = 1.0, k = 5e-12, rho = 2e-9 / (SPHERE * r * r * r);
  const double m = 2e-9 * (1.0 - std::pow(1.0 - k * 6.0 / (rho * r), 3));
  EXPECT_DOUBLE_EQ(1.0 + m / 4.85e-12, mac[0]->getConcentration());
  EXPECT_EQ(6.0, mac[0]->getReleaseTime());
  EXPECT_DOUBLE_EQ(2e-9 - m, mac[0]->getCurrentLoadMass());
  EXPECT_EQ(0.0, shell(*d, 0)[0]->getReleaseTime());  // the particle's shell is not read
  for (AntibioticConcentration* e : mac)
    delete e;
}

// --- Diffusion through the shells ----------------------------------------------------

TEST_F(DeliveryReleaseTest, ShellsInBalanceWithTheOutsideReleaseNothing)
{
  std::unique_ptr<Delivery> d = make();
  const double c = 3e-12;
  _records[0]->getCurrentGrid()->setFreeConcentration(Pos2D(2, 2), c * 8000.0 / 8e-12);
  setShells(*d, {{c, 1e-12}, {c, 1e-12}, {c, 1e-12}, {c, 1e-12}});
  std::valarray<double> released(-1.0, 2);
  std::vector<AntibioticConcentration*> none;
  d->releaseDiffControl(6.0, Delivery::DIFFUSIVITY_MATRIX, Delivery::LOCATION_GRID, none, released);
  EXPECT_EQ(0.0, released[0]);
  EXPECT_GT(released[1], 0.0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(c, shell(*d, i)[0]->getConcentration());
}

TEST_F(DeliveryReleaseTest, OneShellIntoAnEmptyOutside)
{
  params().DDTS_numDis = 1;
  for (int type : {2, 3})
  {
    SCOPED_TRACE(type);
    params().DDTS_releaseType = type;
    std::unique_ptr<Delivery> d = make();
    d->setDegStatus(0.5);
    const double c1 = 2e-10;
    setShells(*d, {{c1, c1}});
    const Delivery::AbxConcList* before = &shell(*d, 0);
    std::valarray<double> released(0.0, 2);
    std::vector<AntibioticConcentration*> none;
    d->releaseDiffControl(6.0, Delivery::DIFFUSIVITY_BULK, Delivery::LOCATION_GRID, none, released);
    EXPECT_NE(before, &shell(*d, 0));  // the lists swapped
    const double dr = 1.0;
    const double V1 = SPHERE * dr * dr * dr;
    const double D = type == 3 ? 3e-6 / 0.5 : 3e-6;
    EXPECT_NEAR(6.0 * D / (dr * dr * dr) * 1.5 * dr * c1 * V1, released[0],
                1e-9 * released[0]);  // a difference of two near totals
    EXPECT_DOUBLE_EQ(c1 - 6.0 * D * 1.5 * c1, shell(*d, 0)[0]->getConcentration());
  }
}

TEST_F(DeliveryReleaseTest, TheSecondShellExchangesWithTheFirst)
{
  params().DDTS_numDis = 2;
  std::unique_ptr<Delivery> d = make();
  const double dr = 0.5, D = 1.85e-6, dt = 6.0;
  const double c1 = 4e-10, c2 = 1e-10, cOut = 0.5e-10;
  _records[0]->getCurrentGrid()->setFreeConcentration(Pos2D(2, 2), cOut * 8000.0 / 8e-12);
  setShells(*d, {{c1, 0.0}, {c2, 0.0}});
  std::valarray<double> released(0.0, 2);
  std::vector<AntibioticConcentration*> none;
  d->releaseDiffControl(dt, Delivery::DIFFUSIVITY_MATRIX, Delivery::LOCATION_GRID, none, released);
  const double n1 = c1 + dt * D / (1 * dr * dr * dr) * (1.5 * dr * (c2 - c1));
  const double n2 = c2 + dt * D / (2 * dr * dr * dr) * (2.5 * dr * (cOut - c2) - 1.5 * dr * (c2 - c1));
  EXPECT_DOUBLE_EQ(n1, shell(*d, 0)[0]->getConcentration());
  EXPECT_DOUBLE_EQ(n2, shell(*d, 1)[0]->getConcentration());
  const double V1 = SPHERE * dr * dr * dr, V2 = SPHERE * 7.0 * dr * dr * dr;
  EXPECT_DOUBLE_EQ(c1 * V1 + c2 * V2 - n1 * V1 - n2 * V2, released[0]);
  EXPECT_EQ(0.0, released[1]);
}

TEST_F(DeliveryReleaseTest, TheOutsideOfEachLocation)
{
  params().DDTS_numDis = 1;
  std::vector<AntibioticConcentration*> mac;
  _grid.defineAntibioticConcentrationList(mac);
  mac[0]->setConcentration(0.3);
  _records[0]->setZereCompConcentration(0.02);
  _records[0]->setIntMacConcentration(0.7);
  const struct
  {
    Delivery::DeliveryDiffusivity diffusivity;
    Delivery::DeliveryLocation location;
    double D, cOut;
  } cases[] = {
      {Delivery::DIFFUSIVITY_INTRACELLULAR, Delivery::LOCATION_MAC, 0.9e-6, 1e-15 * 0.3},
      {Delivery::DIFFUSIVITY_MATRIX, Delivery::LOCATION_ZERE, 1.85e-6, 1e-15 * 0.02 / 0.00875},
      {Delivery::DIFFUSIVITY_BULK, Delivery::LOCATION_ZERE_MAC, 3e-6, 1e-15 * 0.7},
  };
  for (const auto& c : cases)
  {
    std::unique_ptr<Delivery> d = make();
    setShells(*d, {{0.0, 0.0}});
    std::valarray<double> released(0.0, 2);
    d->releaseDiffControl(6.0, c.diffusivity, c.location, mac, released);
    EXPECT_DOUBLE_EQ(6.0 * c.D * 1.5 * c.cOut, shell(*d, 0)[0]->getConcentration()) << c.location;
  }
  std::unique_ptr<Delivery> d = make();
  std::valarray<double> released(0.0, 2);
  EXPECT_EQ("Invalid location flag - Release Diff Control", errorOf(
                                                                [&]
                                                                {
    d->releaseDiffControl(6.0, static_cast<Delivery::DeliveryDiffusivity>(7),
                          static_cast<Delivery::DeliveryLocation>(4), mac, released);
  }));
  EXPECT_EQ("Invalid diffusivity flag - Release Diff Control", errorOf(
                                                                   [&] {
    d->releaseDiffControl(6.0, static_cast<Delivery::DeliveryDiffusivity>(3), Delivery::LOCATION_MAC, mac, released);
  }));
  std::vector<AntibioticConcentration*> shortList(mac.begin(), mac.begin() + 1);
  EXPECT_THROW(d->releaseDiffControl(6.0, Delivery::DIFFUSIVITY_MATRIX, Delivery::LOCATION_MAC, shortList, released),
               std::out_of_range);
  for (AntibioticConcentration* e : mac)
    delete e;
}

// --- Bulk erosion ------------------------------------------------------------------------

TEST_F(DeliveryReleaseTest, BulkErosionReleasesTheRestOnceWhenDegraded)
{
  params().DDTS_releaseType = 3;
  std::unique_ptr<Delivery> d = make();
  secrete(*d, 6.0);
  EXPECT_EQ(std::exp(-1e-5 * 6.0), d->getDegStatus());
  const double afterOne = free(1);
  EXPECT_GT(afterOne, 0.0);

  d->setDegStatus(0.0100001);
  const std::vector<double> left = d->getMassRemainVec();
  secrete(*d, 6.0);
  EXPECT_LT(d->getDegStatus(), 0.01);
  // The whole load is out: what the first call and this one released.
  EXPECT_DOUBLE_EQ(6e-9 / 8e-12, free(1));
  EXPECT_DOUBLE_EQ(2e-9 / 8e-12, free(0));
  EXPECT_EQ((std::vector<double>{0.0, 0.0}), d->getMassRemainVec());
  EXPECT_GT(left[1], 0.0);

  // Until it is marked dead, later calls add nothing and take nothing back.
  const double degStatus = d->getDegStatus();
  for (int i = 0; i < 3; ++i)
    secrete(*d, 6.0);
  EXPECT_DOUBLE_EQ(6e-9 / 8e-12, free(1));
  EXPECT_EQ(degStatus, d->getDegStatus());
}

TEST_F(DeliveryReleaseTest, BulkErosionRateByPlace)
{
  params().DDTS_releaseType = 3;
  std::vector<AntibioticConcentration*> mac;
  _grid.defineAntibioticConcentrationList(mac);
  std::unique_ptr<Delivery> inMac = make(Delivery::DELIVERY_INT);
  inMac->secreteIntoMac(6.0, 3.0, mac);
  EXPECT_EQ(std::exp(-2e-5 * 3.0), inMac->getDegStatus());
  EXPECT_GT(mac[1]->getConcentration(), 0.0);
  std::unique_ptr<Delivery> lungInt = make(Delivery::DELIVERY_INT);
  lungInt->secreteIntoZere(6.0, 3.0);
  EXPECT_EQ(std::exp(-2e-5 * 3.0), lungInt->getDegStatus());
  std::unique_ptr<Delivery> lungExt = make(Delivery::DELIVERY_EXT);
  lungExt->secreteIntoZere(6.0, 3.0);
  EXPECT_EQ(std::exp(-1e-5 * 3.0), lungExt->getDegStatus());
  for (AntibioticConcentration* e : mac)
    delete e;
}

// --- Entry points and deposits ---------------------------------------------------

TEST_F(DeliveryReleaseTest, DiffusionIntoEachPlaceDepositsWhatLeft)
{
  std::vector<AntibioticConcentration*> mac;
  _grid.defineAntibioticConcentrationList(mac);
  std::unique_ptr<Delivery> grid = make();
  std::unique_ptr<Delivery> inMac = make(Delivery::DELIVERY_INT);
  std::unique_ptr<Delivery> ext = make(Delivery::DELIVERY_EXT);
  std::unique_ptr<Delivery> in = make(Delivery::DELIVERY_INT);
  ext->setNumExtDelivery(1000.0);
  in->setNumIntDelivery(500.0);
  const double before = grid->getMassRemainVec()[1];

  secrete(*grid, 3.0);
  inMac->secreteIntoMac(6.0, 3.0, mac);
  ext->secreteIntoZere(6.0, 3.0);
  in->secreteIntoZere(6.0, 3.0);

  const double m = before - grid->getMassRemainVec()[1];
  EXPECT_GT(m, 0.0);
  EXPECT_DOUBLE_EQ(m / 8e-12, free(1));
  EXPECT_EQ(0.0, grid->getMassRemainVec()[1] - ext->getMassRemainVec()[1]);  // the same outside: none
  const double mMac = before - inMac->getMassRemainVec()[1];
  EXPECT_DOUBLE_EQ(mMac / 4.85e-12, mac[1]->getConcentration());
  EXPECT_DOUBLE_EQ(1000.0 * m / 0.04375 * 0.00875, _records[1]->getZereCompConcentration());
  const double V = 0.1 * 25.0 * 0.04375 / (25.0 * 8e-12) * 4.85e-12;
  EXPECT_DOUBLE_EQ(m * 500.0 / V, _records[1]->getIntMacConcentration());
  for (AntibioticConcentration* e : mac)
    delete e;
}

TEST_F(DeliveryReleaseTest, Deposits)
{
  std::unique_ptr<Delivery> d = make();
  AntibioticGrid& g = *_records[0]->getCurrentGrid();
  const std::size_t i = g.paddedIndex(Pos2D(2, 2));
  g._grid[i] = 1.0;
  g._u_grid[i] = 1.25;
  g._v_grid[i] = 0.5;
  AntibioticConcentration& entry = *shell(*d, 0)[0];
  d->setNewExtAbx(entry, 4e-12);
  const double c = (1.0 * 8e-12 + 4e-12) / 8e-12;
  EXPECT_EQ(c, g._grid[i]);
  EXPECT_EQ(1.25 + (c - 1.0), g._u_grid[i]);
  EXPECT_EQ(0.5 + (c - 1.0), g._v_grid[i]);

  AntibioticConcentration mac(_records[0].get());
  mac.setConcentration(2.0);
  d->setNewIntAbx(mac, 4.85e-12);
  EXPECT_EQ((2.0 * 4.85e-12 + 4.85e-12) / 4.85e-12, mac.getConcentration());

  d->setNewZereCompAbx(entry, 1e-9);
  d->setNewIntMacCompAbx(entry, 1e-9);
  EXPECT_EQ(0.0, _records[0]->getZereCompConcentration());
  EXPECT_EQ(0.0, _records[0]->getIntMacConcentration());
  d->setNumExtDelivery(3.0);
  d->setNumIntDelivery(2.0);
  d->setNewZereCompAbx(entry, 1e-9);
  d->setNewIntMacCompAbx(entry, 1e-9);
  EXPECT_EQ(3.0 * 1e-9 / 0.04375 * 0.00875, _records[0]->getZereCompConcentration());
  const double V = 0.1 * 25.0 * 0.04375 / (25.0 * 8e-12) * 4.85e-12;
  EXPECT_EQ(1e-9 * 2.0 / V, _records[0]->getIntMacConcentration());
}

TEST_F(DeliveryReleaseTest, ABadReleaseTypeFailsBeforeAnyRelease)
{
  std::vector<AntibioticConcentration*> mac;
  _grid.defineAntibioticConcentrationList(mac);
  std::unique_ptr<Delivery> d = make();
  d->setNumExtDelivery(1.0);
  for (int type : {0, 4})
  {
    d->setReleaseType(type);
    EXPECT_EQ("Invalid Delivery Release Type - Secrete Ext", errorOf([&] { secrete(*d, 6.0); }));
    EXPECT_EQ("Invalid Delivery Release Type - Secrete Into Mac", errorOf([&] { d->secreteIntoMac(6, 6, mac); }));
    EXPECT_EQ("Invalid Delivery Release Type - Secrete Into Zere", errorOf([&] { d->secreteIntoZere(6, 6); }));
  }
  EXPECT_EQ(0.0, free(0));
  EXPECT_EQ(0.0, mac[0]->getConcentration());
  EXPECT_EQ(0.0, _records[0]->getZereCompConcentration());
  EXPECT_EQ(1.0, d->getDegStatus());
  for (AntibioticConcentration* e : mac)
    delete e;
}

TEST_F(DeliveryReleaseTest, WithoutShellsNothingIsReleased)
{
  params().DDTS_numDis = 0;
  std::vector<AntibioticConcentration*> mac;
  _grid.defineAntibioticConcentrationList(mac);
  for (int type : {2, 3})
  {
    params().DDTS_releaseType = type;
    std::unique_ptr<Delivery> d = make();
    d->setNumExtDelivery(1.0);
    secrete(*d, 6.0);
    d->secreteIntoMac(6.0, 6.0, mac);
    d->secreteIntoZere(6.0, 6.0);
    EXPECT_EQ(1.0, d->getDegStatus());
    EXPECT_TRUE(d->getMassRemainVec().empty());
  }
  EXPECT_EQ(0.0, free(0));
  EXPECT_EQ(0.0, mac[0]->getConcentration());
  EXPECT_EQ(0.0, _records[0]->getZereCompConcentration());
  for (AntibioticConcentration* e : mac)
    delete e;
}
}  // namespace
