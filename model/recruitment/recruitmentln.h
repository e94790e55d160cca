#ifndef YB_MODEL_RECRUITMENT_RECRUITMENTLN_H
#define YB_MODEL_RECRUITMENT_RECRUITMENTLN_H

#include "model/core/archivefwd.h"
#include "model/core/edition.h"
#include "model/core/pos2d.h"
#include "model/recruitment/recruitmentbase.h"

class Stats;
class YbGrid;
struct StepContext;

// Base of the strategies whose T cells come from a model of the lymph node
// and the blood: the per-source work they share. Macrophages and dendritic
// cells are recruited at every free source; a source's eligibility for the
// three T-cell kinds is tested and counted; one recruited T cell is created
// and counted. Holds no state, but in the legacy edition the exposed
// macrophages counted at the previous step.
//
// Threshold tests compare to seven significant figures (SigFigCmp) and pass
// at 0 or 1. Chemokine thresholds apply to CCL2 as they stand and are scaled
// by Core.Mac.dCCL5 / Core.Mac.dCCL2 for CCL5 and Core.Mac.dCXCL9 /
// Core.Mac.dCCL2 for CXCL9.
//
// Draws from g_Rand: recruitMac one real (after its tests pass, and only
// once the macrophage count has reached Core.Mac.initNumber); createMacDC
// the age integer, then the dendritic-cell real (the legacy edition, which
// has no dendritic cells, the age alone). Nothing else draws.
//
// Errors: the step context's creators throw "Attempt to add <kind> to position
// (x, y), which has no room." when the grid refuses a cell.
class RecruitmentLn : public RecruitmentBase
{
public:
  RecruitmentLn() = default;
  ~RecruitmentLn() override = default;

  // Source statistics and a recruitment attempt at every non-caseated source
  // that has room for a macrophage, in source order.
  void recruitMacs(const StepContext& context, Stats& stats, bool m1m2);
  void recruitMac(const StepContext& context, const Pos2D& pos, bool m1m2);
  // A dendritic cell (with probability Core.DCellZere.percentOfMacInitNumber)
  // or a macrophage at pos, M0 with m1m2 else resting, aged uniformly in
  // [0, Core.Mac.maxAge - 1] steps.
  void createMacDC(const StepContext& context, const Pos2D& pos, bool m1m2);
  // Sets the three eligibility flags of the source at pos and counts it in
  // NrSources and NrSourcesActive or NrSourcesCrowded of each kind it attracts.
  void updateSourceStats(bool& tgam, bool& tcyt, bool& treg, bool crowded, const YbGrid& grid, const Pos2D& pos,
                         Stats& stats);
  // One recruited T cell at pos and its recruitment counts (a Treg counts
  // as cognate).
  void recruitTgam(const StepContext& context, Stats& stats, Pos2D pos, int birthTime, bool cognate);
  void recruitTreg(const StepContext& context, Stats& stats, Pos2D pos, int birthTime);
  void recruitTcyt(const StepContext& context, Stats& stats, Pos2D pos, int birthTime, bool cognate);

protected:
  RecruitmentLn(const RecruitmentLn&) = default;
  RecruitmentLn& operator=(const RecruitmentLn&) = default;

#if YB_LEGACY
  // The record's MacExposedToMtb minus its value at the previous call (0
  // before the first); remembers the new value.
  int getMacExposedToMtbDelta(const Stats& stats);

private:
  int _prevMacExposedToMtb = 0;
#else
  // Dendritic cells whose lymphatic transit ended at this step (deleted and
  // counted by the lymphatics).
  int getDCellsFromLymphatics(const StepContext& context);

private:
#endif
  // Whether CCL2, CCL5 or TNF at pos reaches its macrophage threshold.
  static bool macrophageTestsPass(const YbGrid& grid, const Pos2D& pos);
  // Macrophages, dendritic cells, T cells and fibroblasts at p.
  static int occupants(const YbGrid& grid, const Pos2D& p);
  static bool hasRoomForMac(const YbGrid& grid, const Pos2D& p);
  // Fibroblasts at p (the legacy edition has none; recruitment/recruitmentln.cpp
  // in the wings).
  static int fibroblastsAt(const YbGrid& grid, const Pos2D& p);
  // A dendritic cell made in place of a macrophage at pos, with probability
  // Core.DCellZere.percentOfMacInitNumber (one real draw) and counted as
  // recruited; false, and no draw, in the legacy edition.
  static bool createdDCell(const StepContext& context, const Pos2D& pos, int birthTime, int state);

  // The saved-state elements (defined in model/state/), after the base the
  // edition's own (the legacy edition's previous count; defined in the wings).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
  template <class Archive>
  void serializeOwn(Archive& ar);
};

#endif
