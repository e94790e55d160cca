#ifndef YB_TESTS_MODEL_AGENT_MACTESTSUPPORT_H
#define YB_TESTS_MODEL_AGENT_MACTESTSUPPORT_H

// What the macrophage tests share: a macrophage whose members and steps are
// opened up, a bacteria group whose answers a test chooses and whose calls
// it records, and a fixture with a small model and every parameter the
// macrophage reads set to a plain value.

#include "model/agent/dcellzere.h"
#include "model/agent/mac.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"
#include "tests/support/editionbuild.h"
#include "tests/support/modeltest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mactest
{
template <class Base>
class Opened : public Base
{
public:
  using Base::Base;

  using Base::abxConcentrationList;
  using Base::activationTime;
  using Base::exposedToMtb;
  using Base::intDelivery;
  using Base::intMtb;
  using Base::intMtbTime;
  using Base::m1m2ScalingFactorAnti;
  using Base::m1m2ScalingFactorPro;
  using Base::nextState;
  using Base::NFkB;
  using Base::nfkbCounter;
  using Base::nfkbGenes;
  using Base::nfkbTime;
  using Base::nutrients;
  using Base::reducedTGFBSecretionEndTimestep;
  using Base::stat1;
  using Base::stat1Counter;
  using Base::stat1Genes;
  using Base::stat1Time;
  using Base::stat3;
  using Base::stat3Counter;
  using Base::stat3Genes;
  using Base::stat3Time;
  using Base::state;

  using Base::birthTime;
  using Base::c1rChem;
  using Base::c1rrChemTNF;
  using Base::c1rTNF;
  using Base::cumulativeBoundTGFB;
  using Base::deactivationTime;
  using Base::deathTime;
  using Base::etanmTNF;
  using Base::id;
  using Base::ifx1mTNF;
  using Base::ifx2mTNF;
  using Base::ifx3mTNF;
  using Base::IKKn;
  using Base::intBoundTNFR1;
  using Base::kISynth;
  using Base::kmRNA;
  using Base::kSynth;
  using Base::mTNF;
  using Base::NFkB_IkB;
  using Base::surfBoundTNFR1;
  using Base::surfIL10R;
  using Base::surfTNFR1;
  using Base::surfTNFR2;

  using Base::applyLifespanRule;
  using Base::attemptDeliveryUptake;
  using Base::canUptakeDelivery;
  using Base::checkBacterialKilling;
  using Base::checkBecomeChronicallyInfected;
  using Base::checkBurst;
  using Base::checkExposedToMtb;
  using Base::classifyPhenotype;
  using Base::computeScalingFactors;
  using Base::probUptake;
  using Base::stat1CounterPersistence;
  using Base::updateGeneLevels;
  using Base::uptakeExtDelivery;

  // Gives the cell another bacteria group (the old one is freed).
  void setGroup(MtbGroup* g)
  {
    delete intMtb;
    intMtb = g;
  }
  Agent* clone() const override { return new Opened(*this); }
};

using MacProbe = Opened<Mac>;
using DCellProbe = Opened<DCellZere>;

// A bacteria group whose counts and results a test sets and whose calls it
// reads back (one word per call, in order).
class FakeGroup : public MtbGroup
{
public:
  explicit FakeGroup(double active = 0.0, double dead = 0.0, MtbGroupLocation location = MTB_INTRACELLULAR)
    : MtbGroup(MTB_NUMBERS, location),
      count{active, dead}
  {
  }

  double getCount(State s) const override { return count[s]; }
  double getGrowthRate(const Nutrients&, bool, double) const override { return 0.0; }
  double getResCount() const override { return reserve; }
  double getBiomassCount() const override { return biomass < 0 ? count[0] : biomass; }
  void intGrow(int, Nutrients&, bool, bool, Stats&) override
  {
    calls.push_back("intGrow");
    count[0] *= 1 + growth;
  }
  void extGrow(int, int, Nutrients&, bool, bool, Stats&) override {}
  void uptake(MtbGroup* source, double n) override
  {
    calls.push_back("uptake");
    source->inc(MtbStateDef::MTB_ACTIVE, -n);
    count[0] += n;
  }
  double disperse(MtbTissue&, Pos2D, double fraction) override
  {
    calls.push_back("disperse");
    lastFraction = fraction;
    count[0] = count[1] = 0.0;
    return dispersed;
  }
  double disperse(State, MtbTissue&, Pos2D, double) override { return 0.0; }
  void releaseAll(MtbGroup* dest) override
  {
    calls.push_back("releaseAll");
    dest->inc(MtbStateDef::MTB_ACTIVE, count[0]);
    dest->inc(MtbStateDef::MTB_DEAD, count[1]);
    count[0] = count[1] = 0.0;
  }
  void release(State, MtbGroup*, double) override {}
  double drugKillingExtraCellular(bool, const std::vector<AntibioticSimulationGrid*>&, const Pos2D&) override
  {
    return 0.0;
  }
  double drugKillingIntraCellular(bool drugsActive, const std::vector<AntibioticConcentration*>&) override
  {
    calls.push_back("drugKilling");
    const double k = drugsActive ? std::min(drugKill, count[0]) : 0.0;
    count[0] -= k;
    count[1] += k;
    return k;
  }
  double caseatedKilling() override { return 0.0; }
  double killAll() override
  {
    calls.push_back("killAll");
    const double k = count[0];
    count[1] += k;
    count[0] = 0.0;
    return k;
  }
  double kill(double n) override
  {
    calls.push_back("kill");
    const double k = std::min(n, count[0]);
    count[0] -= k;
    count[1] += k;
    return k;
  }
  void decay() override { calls.push_back("decay"); }
  const std::vector<Mtb*>& getMtbList(State) const override { return none; }
  std::vector<Mtb*>& getMtbList(State) override { return none; }
  void transferTo(State, MtbGroup*, double) override {}
  void transferFrom(State, MtbGroup*, double) override {}
  void setMtbTracking(std::vector<Mtb*>&, bool) override {}
  void inc(State s, double n, MtbTissue&) override { count[s] += n; }
  void inc(State s, double n) override { count[s] += n; }
  MtbGroup* clone() const override { return new FakeGroup(*this); }

  // The histogram update, and the simulator's resistance and efflux calls.
#if YB_LEGACY
  // Defined in the legacy tests, which alone may see the MtbStat it takes.
  void updateMtbStats(Stats&, MtbStat, int) override;
#else
  void updateMtbStats(Stats&, MtbStats&) override {}
  void updateResistantCounts() override
  {
    calls.push_back("updateResistantCounts");
  }
  void updateCumulativeResistantCounts() override {}
  void updateEffluxCounts() override
  {
    calls.push_back("updateEffluxCounts");
  }
  void updateEffluxPumpsExtracellular(bool, int, Pos2D) override {}
  void updateEffluxPumpsIntracellular(bool, int, std::vector<AntibioticConcentration*>&) override
  {
    calls.push_back("efflux");
  }
#endif

  std::string callList() const
  {
    std::string s;
    for (const std::string& c : calls)
      s += (s.empty() ? "" : " ") + c;
    return s;
  }

  double count[2];
  double reserve = 0.0;
  double biomass = -1.0;  // below 0: the active count
  double growth = 0.0;    // fractional growth per intGrow
  double drugKill = 0.0;  // killed per drugKillingIntraCellular when drugs are active
  double dispersed = 0.0;
  double lastFraction = -1.0;
  std::vector<std::string> calls;
  std::vector<Mtb*> none;
};

// Every macrophage parameter at a value a test can reason with; the agent
// draws give exact receptor numbers (ranges 0).
inline void setMacParams(Params& p)
{
  p.Core_timestepDiffusion = 6.0;
  p.Core_timestepMolecular = 6.0;
  p.Core_nrKillingsCaseation = 10;
  p.Core_Mac_maxAge = 1000;
  p.Core_Mac_maxAgeAct = 100;
  p.Core_Mac_maxTimeReg = 5;
  p.Core_Mac_movementRest = 1;
  p.Core_Mac_movementInf = 1;
  p.Core_Mac_movementAct = 1;
  p.Core_Mac_movementBonusFactor = 1.0;
  p.Core_Mac_nrExtMtbUptakeRest = 2;
  p.Core_Mac_nrExtMtbUptakeAct = 3;
  p.Core_Mac_nrIntMtbCInf = 10;
  p.Core_Mac_nrIntMtbBurstCInf = 20;
  p.Core_Mac_nrExtMtbNFkB = 5.0;
  p.Core_Mac_probKillExtMtbRest = 0.0;
  p.Core_Mac_fKillExtMtbRest = 0.0;
  p.Core_Mac_probHealCaseation = 0.0;
  p.Core_Mac_stat1ActivationTime = 10.0;
  p.Core_Mac_nfkbActivationTime = 10.0;
  p.Core_Mac_stat3ActivationTime = 10.0;
#if !YB_LEGACY
  p.Core_Mac_TGFBmax = 100.0;
  p.Core_Mac_tgfbBindingRate = 0.0;
  p.Core_Mac_dTGFBInactive = 0.0;
  p.Core_tgfbSecretionReductionInterval = 7;
#endif
  p.Core_Mac_thresholdNFkBTNF = 1e30;  // the TNF tests never succeed
  p.Core_Mac_kNFkB = 0.0;
  p.Core_Mac_thresholdSTAT3IL10 = 1e30;
  p.Core_Mac_kSTAT3IL10 = 0.0;
  p.Core_thresholdApoptosisTNF = 1e30;
  p.Core_kApoptosis = 0.0;
  p.Core_saturationApoptosisTNF = 1e30;
  p.Core_estIntPartitionTNF = 1.0;
  p.Core_estBoundFactorTNF = 1.0;
  p.Core_estBoundFactorIL10 = 1.0;
  p.Molecular_TNF_KD1 = 1e-10;
  p.Molecular_IL10_IkD = 1e-10;
  p.Molecular_TNF_Mac_meanTNFR1Mac = 1000.0;
  p.Molecular_TNF_Mac_stdTNFR1Mac = 0.0;
  p.Molecular_TNF_Mac_meanTNFR2Mac = 500.0;
  p.Molecular_TNF_Mac_stdTNFR2Mac = 0.0;
  p.Molecular_TNF_Mac_kTaceMac = 0.01;
  p.Molecular_IL10_Mac_meanIL10RMac = 300.0;
  p.Molecular_IL10_Mac_stdIL10RMac = 0.0;
  p.Fba_O2_bloodConcentration = 2e-4;
  p.Fba_Intra_initialGlucose = 0.25;
  p.Fba_Intra_initialTag = 0.5;
  p.Mtb_Numbers_growthRateIntMtb = 0.1;
  p.Mtb_Numbers_growthRateIntMtbMin = 0.05;
  p.Mtb_Numbers_growthRateIntMtbMax = 0.15;
  p.NFkB_meanNFkB = 0.0;
  p.NFkB_NFkBTimeCoefficient = 1;
  p.Drugs_dosageStartTime = 1000000;
  p.DDTS_dosageStartTime = 1000000;
  p.MacPheno_Mac_stat1MaxLevel = 2;
  p.MacPheno_Mac_stat3MaxLevel = 2;
  p.MacPheno_Mac_nfkbMaxLevel = 2;
  p.MacPheno_Mac_stat1Beta = 0.5;
  p.MacPheno_Mac_stat3Beta = 0.5;
  p.MacPheno_Mac_nfkbBeta = 0.5;
  p.MacPheno_Mac_stat1GeneDeg = 0.1;
  p.MacPheno_Mac_stat3GeneDeg = 0.1;
  p.MacPheno_Mac_nfkbGeneDeg = 0.1;
  p.MacPheno_Mac_stat1ActivationTime = 10.0;
  p.MacPheno_Mac_nfkbActivationTime = 10.0;
  p.MacPheno_Mac_stat3ActivationTime = 10.0;
  p.MacPheno_Mac_thresholdAgeTransition = 0.8;
  p.MacPheno_Mac_probKillIntMtb = 0.0;
  p.MacPheno_Mac_probKillExtMtb = 0.0;
  p.MacPheno_Mac_probKillExtMtbM0 = 0.0;
#if !YB_LEGACY
  p.Core_DCellZere_zereExitInterval = 36;
#endif
}

// A model of dim compartments with two slots each, macrophage parameters set.
class MacTest : public ModelTest
{
protected:
  explicit MacTest(const Pos2D& dim = Pos2D(5, 5))
  {
    setMacParams(*ZereParam::getInstance());
    sim = editionbuild::simulation(dim, 2, ModelSwitches{}, 10, 0, 0);
  }

  YbGrid& grid() { return sim->getCurrentGrid(); }
  Stats& stats() { return sim->getStats(); }

  // A macrophage at p with no bacteria (draws as a construction does).
  std::unique_ptr<MacProbe> mac(const Pos2D& p, Mac::State s = Mac::MAC_RESTING, double count = 0.0)
  {
    return std::unique_ptr<MacProbe>(
        new MacProbe(0, p, s, count, s == Mac::MAC_CINFECTED, false, ModelSwitches{}, 0, 0, 0, grid()));
  }
  // The macrophage placed in its compartment's first free slot.
  MacProbe* placed(std::unique_ptr<MacProbe>& m)
  {
    grid().addAgent(m.get(), m->getPosition());
    return m.get();
  }
  // Replaces the compartment's extracellular group by a fake (owned by the grid pair).
  FakeGroup* extGroup(const Pos2D& p, double active = 0.0, double dead = 0.0)
  {
    delete grid().getExtMtb(p);
    FakeGroup* g = new FakeGroup(active, dead, MTB_EXTRACELLULAR);
    grid().setExtMtb(p, g);
    sim->getNextGrid().setExtMtb(p, g);
    return g;
  }

  std::unique_ptr<YbSimulation> sim;
};
// Distinct secretion rates for the resting, active and chemokine paths, so
// every amount tells which rate and factor made it; IL-10 and depletion
// factors neutral.
inline void setDistinctSecretionRates(Params& p)
{
  p.Core_Mac_dCCL2 = 1.0;
  p.Core_Mac_dCCL5 = 2.0;
  p.Core_Mac_dCXCL9 = 3.0;
  p.Core_Mac_dTNF = 4.0;
  p.Molecular_TNF_Mac_kSynthMac = 5.0;
  p.Molecular_TNF_Mac_kRNAMac = 6.0;
  p.Core_Mac_dIL10Act = 8.0;
  p.Molecular_IL10_Mac_IkSynthMacAct = 10.0;
  p.Core_Mac_halfSatIL10 = 0.0;
  p.Molecular_IL10_Mac_halfSatIL10mRNA = 0.0;
  p.Core_IC50ChemokineIL10 = 1e30;
  p.Core_depletionFractionTNF = 0.0;
  p.Core_depletionFractionIL10 = 0.0;
}

// The bits of each value, so that NaNs and signed zeros compare too.
inline std::vector<std::uint64_t> bitsOf(const std::vector<double>& v)
{
  std::vector<std::uint64_t> b(v.size());
  std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
  return b;
}

// Every molecule layer with its copies, and the secretion count at p, to be
// put back.
struct SavedLayers
{
  SavedLayers(const YbGrid& grid, const Pos2D& at) : p(at), nSecretions(grid.getNSecretions(at))
  {
    for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
    {
      const auto layer = static_cast<YbGrid::GRID_IDX>(idx);
      arrays.push_back(grid.molecule(layer));
      arrays.push_back(grid.moleculeU(layer));
      arrays.push_back(grid.moleculeV(layer));
    }
  }
  void restore(YbGrid& grid) const
  {
    std::size_t k = 0;
    for (int idx = YbGrid::TNF; idx <= YbGrid::LAST_MOLECULE; ++idx)
    {
      const auto layer = static_cast<YbGrid::GRID_IDX>(idx);
      grid.molecule(layer) = arrays[k++];
      grid.moleculeU(layer) = arrays[k++];
      grid.moleculeV(layer) = arrays[k++];
    }
    grid.setIndexedValue(YbGrid::N_SECRETIONS, p, static_cast<double>(nSecretions));
  }
  Pos2D p;
  int nSecretions;
  std::vector<YbGrid::Layer> arrays;
};

}  // namespace mactest

#endif
