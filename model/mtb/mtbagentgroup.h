#ifndef YB_MODEL_MTB_MTBAGENTGROUP_H
#define YB_MODEL_MTB_MTBAGENTGROUP_H

#include "model/core/archivefwd.h"
#include "model/mtb/mtbgroup.h"

#include <vector>

// The bacteria of one place as individual bacterium agents, one list per
// state (active, dead waiting for decay). The group owns every bacterium of
// both lists; new ones are appended, removals keep the order of the others
// (one in-place compaction per sweep).
//
// Draws from g_Rand: a shuffle of n >= 2 takes n - 1 integers (j in [0, i]);
// every transfer and kill(n) below the count shuffles the list it takes from;
// disperse shuffles the nine cells (8 integers) and then each transfer; each
// drug killing and caseatedKilling draw one real per active bacterium; grow
// shuffles the active list, then the bacteria draw as Mtb::grow does.
class MtbAgentGroup : public MtbGroup
{
public:
  MtbAgentGroup();
  explicit MtbAgentGroup(MtbGroupLocation location);
  // count new active bacteria (Mtb's randomising constructor, position
  // (-1, -1), birth time time).
  MtbAgentGroup(int count, bool randomizeGrowthRate, double minRate, double maxRate, double rate, int time,
                MtbTissue& grid, MtbGroupLocation location);
  MtbAgentGroup& operator=(const MtbAgentGroup&) = delete;
  ~MtbAgentGroup() override;

  double getCount(State s) const override { return static_cast<double>(mtb[s].size()); }
  // Mean stored growth rate of the active bacteria (0 without any).
  double getGrowthRate(const Nutrients& n, bool interpolate, double volume) const override;
  double getResCount() const override;
#if !YB_LEGACY
  void updateResistantCounts() override;
  void updateCumulativeResistantCounts() override;
  void updateEffluxCounts() override;
  void updateMtbStats(Stats& stats, MtbStats& mtbStats) override;
  void updateEffluxPumpsExtracellular(bool drugsActive, int time, Pos2D pos) override;
  void updateEffluxPumpsIntracellular(bool drugsActive, int time,
                                      std::vector<AntibioticConcentration*>& cellConcentrations) override;
#else
  // Each active bacterium once into every histogram (weight 1), with its TAG lost.
  void updateMtbStats(Stats& stats, MtbStat stat, int location) override;
#endif
  double getBiomassCount() const override;
  void intGrow(int time, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  void extGrow(int time, int caseatedNeighbours, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  void uptake(MtbGroup* source, double n) override;
  double disperse(MtbTissue& grid, Pos2D pos, double fraction) override;
  // trunc(n x fraction) bacteria go, in near-equal parts, to up to nine
  // shuffled cells of the block; the rest are destroyed and their number
  // returned.
  double disperse(State s, MtbTissue& grid, Pos2D pos, double fraction) override;
  void releaseAll(MtbGroup* dest) override;
  void release(State s, MtbGroup* dest, double n) override;
  double drugKillingExtraCellular(bool drugsActive, const std::vector<AntibioticSimulationGrid*>& drugs,
                                  const Pos2D& pos) override;
  double drugKillingIntraCellular(bool drugsActive, const std::vector<AntibioticConcentration*>& drugs) override;
  double caseatedKilling() override;
  double killAll() override;
  double kill(double n) override;
  void decay() override;
  const std::vector<Mtb*>& getMtbList(State s) const override
  {
    return mtb[s];
  }
  std::vector<Mtb*>& getMtbList(State s) override
  {
    return mtb[s];
  }
  // Moves the last trunc(n) bacteria (at most all) of the shuffled list.
  void transferTo(State s, MtbGroup* dest, double n) override;
  void transferFrom(State s, MtbGroup* source, double n) override;
  void setMtbTracking(std::vector<Mtb*>& list, bool on) override;
  void inc(State s, double n, MtbTissue& grid) override;
  void inc(State, double) override {}
  MtbGroup* clone() const override;

  // One growth step of the active bacteria by the fixed law.
  void grow(int time, int caseatedNeighbours, bool randomize, Stats& stats);
  // Deletes every bacterium of the list without emptying it.
  static void deleteMtb(std::vector<Mtb*>& list);
  // n - 1 integer draws for n >= 2.
  static void shuffle(std::vector<Mtb*>& list);
  // floor(4/3 sqrt(N / pi)) of the statistics' bacteria extent, at least 1.
  static double lesionScaling(const Stats& stats);
  // (4/3) sqrt(N / pi) for the N compartments holding bacteria, as the
  // statistics' bacteria extent counts them (the legacy record measures it
  // itself).
  static double lesionSpread(const Stats& stats);
  // Points the drug entries of every bacterium of group (both lists; none
  // for counts) at records, index by index, after a copy of the simulation;
  // fails as AntibioticConcentration::updateAntibioticConcentrationList does.
  static void repointDrugEntries(MtbGroup& group, const std::vector<AntibioticSimulationGrid*>& records);

protected:
  MtbAgentGroup(const MtbAgentGroup& other);  // deep: clones every bacterium

  // Moves the bacterium to the dead list with a fresh decay clock.
  void markDead(Mtb* m);
  // One kill trial with rate k: dies when a real draw is below 1 - exp(-k).
  bool killTrial(double k);
  // Keeps the active bacteria for which keep(m) holds, in order; the others
  // go to the dead list in visit order. Returns how many went. When keep
  // throws, the unvisited bacteria stay active (each one in one list).
  template <class Keep>
  double sweepActive(Keep keep);
  // One growth step: shuffles the active list, then for each bacterium in
  // that order calls growOne(m, starved, count, S) (count: the active ones
  // now, without this step's dead and offspring; S: the lesion scaling),
  // which returns its daughter or null. The dead go to the dead list; the
  // daughters are appended in order, ungrown. Adds the starved to
  // TotStarveKill and the daughters to FixedMtbCEQ. Defined in
  // mtbagentgroup_grow.h for the growing groups' sources.
  template <class GrowOne>
  void growActive(Stats& stats, GrowOne growOne);

  std::vector<Mtb*> mtb[2];

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

template <class Keep>
double MtbAgentGroup::sweepActive(Keep keep)
{
  std::vector<Mtb*>& active = mtb[MtbStateDef::MTB_ACTIVE];
  std::size_t kept = 0;
  double gone = 0.0;
  std::size_t i = 0;
  try
  {
    for (; i < active.size(); ++i)
    {
      Mtb* m = active[i];
      if (keep(m))
        active[kept++] = m;
      else
      {
        markDead(m);
        gone += 1.0;
      }
    }
  }
  catch (...)
  {
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(kept), active.begin() + static_cast<std::ptrdiff_t>(i));
    throw;
  }
  active.resize(kept);
  return gone;
}

#endif
