// The T cells' killing and down-regulation of real macrophages.

#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/mtb/mtbgroup.h"
#include "tests/model/agent/tcelltestsupport.h"

using tcelltest::TcellTest;

namespace
{
class TcellOnMacTest : public TcellTest
{
protected:
  // An infected (or resting, with no bacteria) macrophage with count bacteria inside.
  Mac* realMac(const Pos2D& q, Mac::State s, double count)
  {
    // The cell is built at q and also placed at q, since its own position and its grid slot are
    // two records that have to agree.
    return place(new Mac(now(), q, s, count, false, false, ModelSwitches{}, 0, 0, 0, grid()), q);
  }

  // Active bacteria outside the cells in the Moore block of centre.
  double extracellular()
  {
    double n = 0;
    // Ordinal 4 is centre itself, so the sum covers the T cell's own compartment as well as the
    // eight around it.
    for (int k = 0; k < 9; ++k)
      n += grid().getExtMtb(Agent::mooreNeighbour(grid().getRange(), centre, k))->getCount(MtbGroup::State(0));
    return n;
  }
};
}  // namespace

TEST_F(TcellOnMacTest, CytotoxicKillOfAnInfectedMacrophageIsClean)
{
  params().Core_Tcell_Tcyt_probKillMac = 1.0;
  Mac* m = realMac(Pos2D(3, 4), Mac::MAC_INFECTED, 10.0);
  Tcyt* t = tcyt(centre);
  t->computeNextState(*sim);
  EXPECT_TRUE(m->isDead());
  // The two statistics count different things: the first sums the bacteria lost with the
  // macrophage, 10 here, and the second counts kills, 1 here.
  EXPECT_DOUBLE_EQ(stats().getTotCytoKill(), 10.0);
  EXPECT_EQ(stats().getKillCytotoxic(), 1);
  EXPECT_EQ(extracellular(), 0.0) << "no bacterium released";
  EXPECT_TRUE(t->isDead());
  t->updateState();
  EXPECT_EQ(t->getState(), Tcyt::TCYT_ACTIVE);
}

TEST_F(TcellOnMacTest, FasLigandApoptosisOfAnInfectedMacrophage)
{
  params().Core_Tcell_Tgam_probApoptosisFasFasL = 1.0;
  Mac* m = realMac(Pos2D(2, 3), Mac::MAC_INFECTED, 10.0);
  Tgam* t = tgam(centre);
  t->computeNextState(*sim);
  EXPECT_TRUE(m->isDead());
  EXPECT_EQ(stats().getApoptosisFasFasL(), 1);
  // The killing is booked where the macrophage stood, not at centre, and the T cell itself stays
  // active.
  EXPECT_EQ(grid().getNKillings(Pos2D(2, 3)), 1);
  EXPECT_EQ(t->getNextState(), Tgam::TGAM_ACTIVE);
}

TEST_F(TcellOnMacTest, RegulatoryCellDeactivatesARestingMacrophage)
{
  params().Core_Tcell_Treg_probTregDeactivate = 1.0;
  Mac* m = realMac(Pos2D(4, 4), Mac::MAC_RESTING, 0.0);
  Treg* r = treg(centre);
  r->computeNextState(*sim);
  // The time is stamped by computeNextState itself; no updateState is needed for it to show.
  EXPECT_EQ(m->getDeactivationTime(), now());
}
