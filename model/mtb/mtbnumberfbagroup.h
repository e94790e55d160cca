#ifndef YB_MODEL_MTB_MTBNUMBERFBAGROUP_H
#define YB_MODEL_MTB_MTBNUMBERFBAGROUP_H

#include "model/core/archivefwd.h"
#include "model/mtb/mtbfba.h"
#include "model/mtb/mtbnumbergroup.h"

// Bacteria kept as counts whose growth, reserve and nutrient use come from
// the metabolic lookup table (which must be loaded). The group holds one
// reserve for all its active bacteria; killed and moved bacteria take their
// share of it (the moving operations of the count group carry it through the
// reserve hooks, transferTo and transferFrom alone move counts only). Not
// killed by caseation. Draws nothing from g_Rand.
//
// Reserve and nutrient amounts never go below 0. A reserve fraction that is
// infinite or not a number (a share of a zero count) counts as 1; any
// fraction moves at most the whole reserve.
class MtbNumberFbaGroup : public MtbNumberGroup
{
public:
  using MtbNumberGroup::inc;

  // Empty group, no reserve (a saved state fills it).
  MtbNumberFbaGroup();
  // count active bacteria, no random draw, growth rate 0; reserve
  // count x Mtb.Agents.initialReserve.
  MtbNumberFbaGroup(int count, MtbGroupLocation location);

  // The table growth rate for these nutrients and the whole reserve (no
  // degradation); 0 without active bacteria.
  double getGrowthRate(const Nutrients& n, bool interpolate, double volume) const override;
  double getResCount() const override { return reserve; }
  // Reserve, biomass and growth-rate histograms, then TotTagLost.
#if YB_LEGACY
  void updateMtbStats(Stats& stats, MtbStat stat, int location) override;
#else
  void updateMtbStats(Stats& stats, MtbStats& mtbStats) override;
#endif
  // Lookup with the macrophage's nutrients and the whole reserve (4.85e-12 L),
  // post-adaptive factor, minus degradation; the nutrients are not changed.
  void intGrow(int time, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  // Lookup per bacterium in one compartment (8e-12 L) minus degradation; the
  // bacteria eat the compartment's O2, glucose and TAG. Nothing happens
  // without active bacteria.
  void extGrow(int time, int caseatedNeighbours, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  double caseatedKilling() override
  {
    return 0.0;
  }
  double killAll() override;
  double kill(double n) override;
  void setMtbTracking(std::vector<Mtb*>&, bool) override {}
  // Adds the count and Mtb.Agents.initialReserve of reserve per bacterium.
  void inc(State s, double n, MtbTissue& grid) override;
  MtbGroup* clone() const override;
  // The destination (source) must be a metabolic count group; any other
  // throws std::runtime_error.
  void transferReserveTo(MtbGroup* dest, double fraction) override;
  void transferReserveFrom(MtbGroup* source, double fraction) override;
  void decRes(double amount) override;

  // One growth step by the per-step values q; losses to TotStarveKill, gains
  // to FixedMtbCEQ. Returns the reserve per bacterium cut off at
  // Mtb.Agents.maxReserve (0 when none).
  double grow(MtbFba::FbaQuantityItem q, Stats& stats);

  double getReserve() const
  {
    return reserve;
  }
  double getTagLostMaxReserveCorrection() const
  {
    return tagLostMaxReserveCorrection;
  }

protected:
  double reserve;                      // never below 0
  double tagLostMaxReserveCorrection;  // TAG not taken up for a full reserve; never below 0

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  // This edition's own elements, after reserve (its state wing): the
  // simulator's tagLostMaxReserveCorrection.
  template <class Archive>
  void serializeOwn(Archive& ar);
};

#endif
