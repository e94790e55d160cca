#ifndef YB_MODEL_MTB_MTBNUMBERGROUP_H
#define YB_MODEL_MTB_MTBNUMBERGROUP_H

#include "model/core/archivefwd.h"
#include "model/mtb/mtbgroup.h"

// Bacteria kept as two real-valued counts (active, dead) with one growth
// rate for the whole group. Fractions of a bacterium are normal and never
// rounded.
//
// Draws from g_Rand: one real per randomised constructor, one real per
// caseatedKilling call (whether or not it kills), eight integers per disperse
// of one state over fewer than nine cells. Nothing else draws.
//
// Every operation but disperse is O(1) and nothing allocates. The composite
// operations reach counts, transfers, killing and the four reserve hooks
// through virtual calls, so that a subclass can carry a reserve along.
class MtbNumberGroup : public MtbGroup
{
public:
  // Extracellular, both counts and the growth rate 0 (a saved state fills them).
  MtbNumberGroup();
  // count active and no dead bacteria; with randomize the growth rate is one
  // real draw of g_Rand over [min, max) (also for count 0), else rate.
  MtbNumberGroup(int count, bool randomize, double min, double max, double rate, MtbGroupLocation location);
  MtbNumberGroup(const MtbNumberGroup&) = default;
  // The counts and the rate; the agent lists are never filled, so they are
  // left as they are (a display copy assigns every group in every step).
  MtbNumberGroup& operator=(const MtbNumberGroup& other)
  {
    MtbGroup::operator=(other);
    mtb[0] = other.mtb[0];
    mtb[1] = other.mtb[1];
    growthRate = other.growthRate;
    return *this;
  }

  double getCount(State s) const override { return mtb[s]; }
  // The group's own rate; the arguments are not used.
  double getGrowthRate(const Nutrients& n, bool interpolate, double volume) const override;
  double getResCount() const override { return 0.0; }
#if !YB_LEGACY
  void updateResistantCounts() override {}
  void updateCumulativeResistantCounts() override {}
  void updateEffluxCounts() override {}
  // The growth rate once, weighted by the active count, into mtbStats and
  // the total record; nothing without bins or without active bacteria.
  void updateMtbStats(Stats& stats, MtbStats& mtbStats) override;
  void updateEffluxPumpsExtracellular(bool, int, Pos2D) override {}
  void updateEffluxPumpsIntracellular(bool, int, std::vector<AntibioticConcentration*>&) override {}
#else
  // The stored rate, weighted by the active count, into the location's and
  // the all-bacteria growth histograms; nothing without bins or bacteria.
  void updateMtbStats(Stats& stats, MtbStat stat, int location) override;
#endif
  double getBiomassCount() const override
  {
    return mtb[MtbStateDef::MTB_ACTIVE];
  }
  // Growth by the group's rate (after the post-adaptive factor); a group left
  // below one active bacterium loses it. Losses go to TotStarveKill, the
  // increase to FixedMtbCEQ. Nutrients, interpolate and randomize unused.
  void intGrow(int time, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  // The same with the extracellular law (extracellularGrowthRate).
  void extGrow(int time, int caseatedNeighbours, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  void uptake(MtbGroup* source, double n) override;
  double disperse(MtbTissue& grid, Pos2D pos, double fraction) override;
  // Fraction 0 empties the state and returns its count. Otherwise T =
  // fraction x count goes in equal parts to k = floor(T) (1 to 9) cells of
  // the block around pos: all nine in order, or the first k of a shuffled
  // list (eight draws). Returns (1 - fraction) x count.
  double disperse(State s, MtbTissue& grid, Pos2D pos, double fraction) override;
  void releaseAll(MtbGroup* dest) override;
  void release(State s, MtbGroup* dest, double n) override;
  // The strongest drug decides: E = activity C^h / (C50^h + C^h), the free
  // drug read at pos (the non-replicating C50 in caseum).
  double drugKillingExtraCellular(bool drugsActive, const std::vector<AntibioticSimulationGrid*>& drugs,
                                  const Pos2D& pos) override;
  // The same with the host's drug amounts and the intracellular constants.
  double drugKillingIntraCellular(bool drugsActive, const std::vector<AntibioticConcentration*>& drugs) override;
  // One real draw u; kills Mtb.Numbers.deathRateExtMtbCaseated x A x p when
  // p = A / Mtb.growthExtMtbBound is at least u.
  double caseatedKilling() override;
  double killAll() override;
  // Killing that would leave less than one active bacterium kills them all.
  double kill(double n) override;
  // Keeps the fraction Mtb.Numbers.decayRate of the dead.
  void decay() override;
  const std::vector<Mtb*>& getMtbList(State s) const override
  {
    return _noAgents[s];
  }
  std::vector<Mtb*>& getMtbList(State s) override
  {
    return _noAgents[s];
  }
  void transferTo(State s, MtbGroup* dest, double n) override;
  // The source must be a count group (its count is changed directly);
  // any other throws std::runtime_error.
  void transferFrom(State s, MtbGroup* source, double n) override;
  void setMtbTracking(std::vector<Mtb*>&, bool) override {}
  void inc(State s, double n, MtbTissue& grid) override;
  void inc(State s, double n) override
  {
    mtb[s] += n;
  }
  MtbGroup* clone() const override;

  // Kills fraction x A (drug killing); returns the number killed.
  virtual double doDrugKilling(double fraction);
  // Reserve hooks: a share of the reserve follows transferred bacteria; they
  // do nothing here.
  virtual void transferReserveTo(MtbGroup* dest, double fraction);
  virtual void transferReserveFrom(MtbGroup* source, double fraction);
  virtual void decRes(double amount);

protected:
  // Steps shared by both growth operations: grow or kill by r x A, then
  // account losses and gains in stats.
  void growBy(double r, Stats& stats);

  double mtb[2];      // indexed by the bacterium state
  double growthRate;  // fractional growth of the active count per time step

private:
  // Never filled; only so that getMtbList can return a reference.
  std::vector<Mtb*> _noAgents[2];

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
