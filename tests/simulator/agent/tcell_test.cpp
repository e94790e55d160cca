#include "model/agent/tcell.h"

#include "tests/model/agent/tcelldivisiontestsupport.h"
#include "tests/model/agent/tcelltestsupport.h"

#include <gtest/gtest.h>

using tcelltest::Draws;
using tcelltest::TcellTest;

TEST_F(TcellTest, ExhaustionAtTheThreshold)
{
  params().Core_Tcell_exhaustionThreshold = 3;
  mac(Pos2D(3, 5), Mac::MAC_RESTING, true);
  struct Case
  {
    int before;
    bool exhausted;
  } const cases[] = {{1, false}, {2, true}};
  for (const Case& c : cases)
  {
    Tgam* g = tgam(centre);
    g->setTotalExposedMacInteractions(c.before);
    g->computeNextState(sim->stepContext());
    EXPECT_EQ(g->getNextState() == Tgam::TGAM_EXHAUSTED, c.exhausted) << c.before;
    Tcyt* y = tcyt(centre);
    y->setTotalExposedMacInteractions(c.before);
    y->computeNextState(sim->stepContext());
    EXPECT_EQ(y->getNextState() == Tcyt::TCYT_EXHAUSTED, c.exhausted) << c.before;
    grid().removeAgent(g);
    grid().removeAgent(y);
  }
  // A regulatory cell never tires.
  Treg* r = treg(centre);
  r->setTotalExposedMacInteractions(100);
  r->computeNextState(sim->stepContext());
  EXPECT_EQ(r->getNextState(), Treg::TREG_ACTIVE);
}

TEST_F(TcellDivisionTest, BoundTGFBHoldsDivisionBackAfterItsDraw)
{
  mac(Pos2D(3, 4), Mac::MAC_RESTING, true);
  Tgam* t = tgam(centre);
  t->setCumulativeBoundTGFB(params().Core_Tcell_TGFBmax);
  Draws one;
  one.reals(1);
  t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_COARSE);
  EXPECT_TRUE(one.matched());
  EXPECT_EQ(t->getProliferationTime(), -1);

  t->setProliferationTime(now());
  t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_ODE);
  EXPECT_TRUE(sim->getTgamListNew().empty());
  EXPECT_EQ(stats().getDeferredProliferation(int(AgentType::Tgam)), 0);

  // Without TGF-beta dynamics the bound amount does not matter.
  t->checkProliferation(sim->stepContext(), now(), grid(), stats(), TGFB_NONE);
  EXPECT_EQ(sim->getTgamListNew().size(), 1u);
}
