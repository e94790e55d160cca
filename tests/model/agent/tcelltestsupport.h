/*
 * Gives the T-cell tests a common ground: a 7 by 7 simulation at time 100, fixed parameter values,
 * a macrophage that records what is done to it, and a copy of the random generator to compare
 * draws with. A test places cells through the fixture, which owns them while the grid holds plain
 * pointers, then calls a rule and reads the recorded counts, the grid and the statistics. New
 * cells that a rule leaves in the simulation's lists are deleted separately. Take the copy of the
 * generator after placing the cells, because constructing a T cell draws from it too.
 */
#ifndef YB_TESTS_MODEL_AGENT_TCELLTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_TCELLTESTSUPPORT_H

// A small simulation, the parameters every T-cell rule reads, and a
// macrophage whose state the tests set by hand and whose death operations
// they count.

#include "model/agent/mac.h"
#include "model/agent/tcell.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tcelltest
{
// A macrophage (or dendritic cell) with hand-set switches.
class FakeMac : public Mac
{
public:
  // Current and next state start equal, so isDead() and isDeadNext() agree until a test sets one
  // of them alone. A deactivation time of -1 stands for "not deactivated".
  FakeMac(const Pos2D& p, State s, bool exposed = false)
  {
    setPosition(p);
    state = nextState = s;
    exposedToMtb = exposed;
    deactivationTime = -1;
    // As a new macrophage has them (the default one waits for a saved state).
    stat1Counter = stat3Counter = nfkbCounter = 0;
  }

  void move(YbGrid&, int) override {}
  void secrete(YbGrid&, const StepSwitches&, double) override {}
  void computeNextState(const StepContext&) override {}
  void updateState() override { state = nextState; }
  void updateStatistics(Stats&) const override {}
  using Agent::solveDegradation;
  void solveDegradation(YbGrid&, double, bool, bool) override {}
  bool runsOwnSources() const override { return false; }
  // Sets both states, so the macrophage is dead at once and updateState() cannot revive it. The
  // three counted death operations below all end here.
  void kill() override { state = nextState = MAC_DEAD; }
  // Returns the preset number whatever the fraction is; the fraction is recorded for the test to
  // check.
  double kill(const StepContext&, YbGrid&, double fraction, bool drugsActive) override
  {
    ++fractionKills;
    lastFraction = fraction;
    lastDrugsActive = drugsActive;
    kill();
    return released;
  }
  double apoptosis(const StepContext&, YbGrid&, bool drugsActive) override
  {
    ++apoptoses;
    lastDrugsActive = drugsActive;
    kill();
    return released;
  }
  // Returns 3.0 where the other two deaths return 2.0, so a total in the statistics shows which
  // operation supplied it.
  double cleanKill() override
  {
    ++cleanKills;
    kill();
    return inside;
  }
  void deactivate(int time, Stats&) override
  {
    ++deactivations;
    deactivationTime = time;
  }
  bool isDead() const override { return state == MAC_DEAD; }
  bool isDeadNext() override { return nextState == MAC_DEAD; }
  void print() const override {}
  int getState() const override { return state; }
  Agent* clone() const override { return new FakeMac(*this); }

  void setState(State s) { state = s; }
  // Setting MAC_DEAD here alone gives a macrophage that is dying but still alive in this step.
  void setNextState(State s) { nextState = s; }
  void setExposed(bool on) { exposedToMtb = on; }
  void setNFkB(bool on) { NFkB = on; }
  void setStat3(bool on) { stat3 = on; }
  void setDeactivated(int t) { deactivationTime = t; }

  double released = 2.0;  // bacteria set free by apoptosis or a partial kill
  double inside = 3.0;    // bacteria killed by a clean kill
  int apoptoses = 0;
  int cleanKills = 0;
  int fractionKills = 0;
  double lastFraction = -1.0;
  bool lastDrugsActive = false;
  int deactivations = 0;
};

// Draws a test expects: advance a copy of g_Rand as the rule should.
struct Draws
{
  // Copied when the object is constructed, so create it directly before the call under test; a
  // draw made in between would break matched().
  Rand expected = g_Rand;
  Draws& reals(int n)
  {
    for (int i = 0; i < n; ++i)
      expected.getReal();
    return *this;
  }
  Draws& integer(int lo, int hi)
  {
    expected.getInt(lo, hi);
    return *this;
  }
  // The engines agree (the last values depend on each draw's range).
  bool matched() const
  {
    Rand::State a = g_Rand.getState();
    Rand::State b = expected.getState();
    a.lastReal = b.lastReal = 0.0;
    a.lastInt = b.lastInt = 0;
    return a == b;
  }
};

class TcellTest : public ModelTest
{
protected:
  // Coordinates run from 0 to 6, so compartments two steps from the centre (1 to 5) still lie
  // inside the grid.
  static constexpr int DIM = 7;

  void SetUp() override
  {
    setParameters(params());
    sim = editionbuild::simulation(Pos2D(DIM, DIM), 2, ModelSwitches{}, 10, 10, 10);
    sim->setTime(100);
  }

  void TearDown() override
  {
    // Must come before the reset, because the lists of new cells belong to the simulation.
    freeDaughters();
    sim.reset();
  }

  // A fresh simulation at the same step (the agents placed so far stay owned).
  void resetSim()
  {
    freeDaughters();
    // Read before the simulation is replaced. Parameters are not touched here, but switches set on
    // the old simulation are lost and must be set again.
    const int time = now();
    sim = editionbuild::simulation(Pos2D(DIM, DIM), 2, ModelSwitches{}, 10, 10, 10);
    sim->setTime(time);
  }

  // place() does not add its cells to these lists; a pointer held both here and in _owned would be
  // deleted twice.
  void freeDaughters()
  {
    for (Tgam* t : sim->getTgamListNew())
      delete t;
    for (Tcyt* t : sim->getTcytListNew())
      delete t;
    for (Treg* t : sim->getTregListNew())
      delete t;
    // Emptied after the deletes, so that a second call, as from TearDown() after resetSim(), finds
    // nothing to free again.
    sim->getTgamListNew().clear();
    sim->getTcytListNew().clear();
    sim->getTregListNew().clear();
  }

  static void setParameters(Params& p)
  {
    // The tests preset the count of killings to 2, so that the next kill reaches this limit.
    p.Core_nrKillingsCaseation = 3;
    p.Fba_O2_bloodConcentration = 1.5e-4;
    p.Fba_Intra_initialGlucose = 0.25;
    p.Fba_Intra_initialTag = 0.5;
    p.Mtb_Numbers_growthRateExtMtbMin = 0.1;
    p.Mtb_Numbers_growthRateExtMtbMax = 0.3;
    p.Mtb_Numbers_growthRateExtMtb = 0.2;
    // Far beyond the clock of these tests, which starts at 100 and moves by a few steps.
    p.Drugs_dosageStartTime = 10000;
    p.DDTS_dosageStartTime = 10000;
    p.DDTS_maxAgentsPerCell = 4;
    p.DDTS_particleSize = 1.0;
    p.DDTS_probMoveToTcell = 0.5;

    p.NFkB_meanNFkB = 0;
    p.NFkB_KNN = 1.0;
    p.Core_timestepMolecular = 6.0;
    p.Molecular_TNF_kT1 = 0.01;
    p.Molecular_TNF_kT2 = 0.02;
    p.Molecular_IL10_IkT = 0.03;
    p.Molecular_TNF_Tcell_kSynthTcell = 0.2;
    p.Molecular_TNF_Tcell_kRNATcell = 0.3;
    p.Molecular_TNF_Tcell_kTaceTcell = 0.1;
    p.Molecular_TNF_Tcell_meanTNFR1Tcell = 1000;
    p.Molecular_TNF_Tcell_stdTNFR1Tcell = 100;
    p.Molecular_TNF_Tcell_meanTNFR2Tcell = 500;
    p.Molecular_TNF_Tcell_stdTNFR2Tcell = 50;
    p.Molecular_IL10_Tcell_IkSynthTcell = 0.4;
    p.Molecular_IL10_Tcell_meanIL10RTcell = 300;
    p.Molecular_IL10_Tcell_stdIL10RTcell = 30;

    // No TNF anywhere: the apoptosis test fails (after its draw).
    p.Molecular_TNF_KD1 = 1e-10;
    p.Core_estIntPartitionTNF = 1.0;
    p.Core_estBoundFactorTNF = 1.0;
    p.Core_saturationApoptosisTNF = 1e12;
    p.Core_thresholdApoptosisTNF = 1.0;
    p.Core_kApoptosis = 1.0;
    p.Core_depletionFractionTNF = 0;
    p.Core_depletionFractionIL10 = 0;
    // With alpha 0 and beta 1 the tests expect IL-10 to scale TNF secretion by 1 /
    // (exp(log10(IL-10)) + 1).
    p.Core_LinkLogAlpha = 0;
    p.Core_LinkLogBeta = 1;

    p.Core_minChemotaxis = 1.0;
    p.Core_maxChemotaxis = 100.0;

    p.Core_Tcell_maxAge = 1000;
#if !YB_LEGACY
    p.Core_Tcell_exhaustionThreshold = 1000;
#endif
    p.Core_Tcell_probMoveToMac = 0.5;
    p.Core_Tcell_probMoveToTcell = 0.5;
    p.Core_Tcell_movementBonusFactor = 1.0;
    p.Core_Tcell_proliferationTime = 5;
    p.Core_Tcell_maxDivisions = 3;
#if !YB_LEGACY
    p.Core_Tcell_TGFBmax = 10.0;
    p.Core_Tcell_tgfbBindingRate = 0.5;
#endif

    p.Core_Tcell_Tgam_maxTimeReg = 3;
    p.Core_Tcell_Tgam_probApoptosisFasFasL = 0.0;
    // The TNF amounts differ between the cell types (2, 4 and 6), so a rule that reads another
    // type's parameter gives a wrong figure.
    p.Core_Tcell_Tgam_dTNF = 2.0;
    p.Core_Tcell_Tgam_dIL10 = 3.0;
    p.Core_Tcell_Tgam_probTNFProducer = 0.5;
    p.Core_Tcell_Tgam_probIFNProducer = 0.5;
    // The IFN-gamma probability is itself drawn, here between 0.5 - 0.1 = 0.4 and 0.5 + 0.1 = 0.6.
    p.Core_Tcell_Tgam_probIFNProducerRange = 0.1;
    p.Core_Tcell_Tgam_probIFNMooreExtend = 0.5;
    p.MacPheno_Tcell_Tgam_probStat1TgamM1M2 = 1.0;
    p.MacPheno_Mac_stat1MaxLevel = 3;
    p.TgamInd_Tcell_Tgam_probAntigenPresentation = 1.0;
    p.TgamInd_Tcell_Tgam_rateTGFB = 0.0;
    p.TgamInd_Tcell_Tgam_rateICOS = 0.0;
    p.TgamInd_Tcell_Tgam_rateAgDegree = 0.0;
    p.TgamInd_Tcell_Tgam_maxTimeDouble = 4;

    p.Core_Tcell_Tcyt_maxTimeReg = 3;
    p.Core_Tcell_Tcyt_probKillMac = 0.0;
    p.Core_Tcell_Tcyt_probKillMacCleanly = 0.5;
    p.Core_Tcell_Tcyt_dTNF = 4.0;
    p.Core_Tcell_Tcyt_dIL10 = 5.0;
    p.Core_Tcell_Tcyt_probTNFProducer = 0.5;
#if !YB_LEGACY
    p.Core_Tcell_Tcyt_tgfbDownRegThreshold = 5.0;
#endif

    p.Core_Tcell_Treg_probTregDeactivate = 0.0;
    p.Core_Tcell_Treg_deactivateSlope = 0.0;
    p.Core_Tcell_Treg_deactivateIntercept = 0.0;
    p.Core_Tcell_Treg_factorDeactIL10 = 2.0;
    p.Core_Tcell_Treg_dTNF = 6.0;
    p.Core_Tcell_Treg_dIL10 = 0.0;
#if !YB_LEGACY
    p.Core_Tcell_Treg_dTGFBtreg = 7.0;
#endif
  }

  // Ask for the grid again after resetSim(); a reference kept from before would point into the
  // destroyed simulation.
  YbGrid& grid()
  {
    return sim->getCurrentGrid();
  }
  Stats& stats()
  {
    return sim->getStats();
  }
  int now() const
  {
    return sim->getTime();
  }

  // Cells that the test owns, placed into the first free slot of p without
  // any placement rule.
  template <class T>
  T* place(T* agent, const Pos2D& p)
  {
    // Ownership is taken first, so the agent is freed even if no slot is found.
    _owned.emplace_back(agent);
    agent->setPosition(p);
    // Slots are tried from 0 upwards: a macrophage and then a T cell placed in one empty
    // compartment get slots 0 and 1.
    for (unsigned k = 0; k < grid().getMaxAgents(); ++k)
      if (!grid().getAgent(p, static_cast<int>(k)))
      {
        grid().setAgent(p, static_cast<int>(k), agent);
        return agent;
      }
    // Records a failure without stopping the test; the agent has its position but is not on the
    // grid.
    ADD_FAILURE() << "no free slot at " << p;
    return agent;
  }
  FakeMac* mac(const Pos2D& p, Mac::State s, bool exposed = false)
  {
    return place(new FakeMac(p, s, exposed), p);
  }
  // The last constructor argument makes the producer flags follow the cognate flag, which saves
  // their draws; the three receptor draws remain.
  Tgam* tgam(const Pos2D& p, Tgam::State s = Tgam::TGAM_ACTIVE, bool cognate = true)
  {
    return place(new Tgam(now(), p, s, cognate, true), p);
  }
  Tcyt* tcyt(const Pos2D& p, Tcyt::State s = Tcyt::TCYT_ACTIVE, bool cognate = true)
  {
    return place(new Tcyt(now(), p, s, cognate, true), p);
  }
  Treg* treg(const Pos2D& p)
  {
    return place(new Treg(now(), p, Treg::TREG_ACTIVE), p);
  }
  void setKillings(const Pos2D& q, int n)
  {
    grid().setIndexedValue(YbGrid::N_KILLINGS, q, static_cast<double>(n));
  }

  std::unique_ptr<YbSimulation> sim;
  const Pos2D centre{3, 3};

private:
  // Grows until the fixture is destroyed, so pointers returned by place() stay valid across
  // resetSim().
  std::vector<std::unique_ptr<Agent>> _owned;
};
}  // namespace tcelltest

#endif
