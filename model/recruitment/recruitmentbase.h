#ifndef YB_MODEL_RECRUITMENT_RECRUITMENTBASE_H
#define YB_MODEL_RECRUITMENT_RECRUITMENTBASE_H

#include "model/core/archivefwd.h"
#include "model/core/pos2d.h"
#include "model/core/sigfigcmp.h"
#include "model/recruitment/recruitmentmethod.h"

#include <string>
#include <vector>

class Stats;
class SubmodelOptions;
class YbGrid;
struct StepContext;

// A recruitment strategy: which cells enter the tissue at the vascular
// sources, once per agent time step. The model owns one (or none before the
// method is set) and copies it with clone.
class RecruitmentBase
{
public:
  RecruitmentBase() = default;
  virtual ~RecruitmentBase() = default;

  virtual RecruitmentMethod getMethod() const = 0;
  // No strategy of this build has a submodel: both throw std::runtime_error
  // naming the strategy's method.
  virtual void applySubmodelOptions(const SubmodelOptions& options);
  virtual void setupRecruitmentStats(SubmodelOptions& options, int, bool);
  virtual std::vector<std::string>& getSubmodelCsvFileNames() { return _submodelCsvFileNames; }
  // One recruitment pass over every source at time step time.
  virtual void recruit(const StepContext& context, int time, bool m1m2, bool) = 0;
  // A new strategy of the same class and state, owned by the caller.
  virtual RecruitmentBase* clone() const = 0;

  // RecRate, RecRateCognate and RecRateNonCognate of the agent types 0 to 4
  // from the recruitment counts divided by time (no check: time 0 gives
  // infinite or NaN rates).
  static void updateRecruitmentRates(int time, Stats& stats);

  // Whether any of CCL5, TNF, CXCL9 and CCL2 at pos reaches its Tgam
  // recruitment threshold (seven-figure comparison, in that order); out gets
  // the sum of the weighted saturation terms of the molecules that reach.
  static bool TgamThresholdRec(const YbGrid& grid, const Pos2D& pos, double& out);

protected:
  // The weighted saturation term of a concentration c against its threshold:
  // (c - threshold) weight / (c - threshold + halfSat) when c reaches the
  // threshold at the configured significant figures (reached is then set),
  // else 0 (reached untouched).
  static double thresholdTerm(double c, double threshold, double halfSat, double weight, bool& reached)
  {
    if (SigFigCmp::compare(c, threshold) < 0)
      return 0.0;
    reached = true;
    return (c - threshold) * weight / (c - threshold + halfSat);
  }

  RecruitmentBase(const RecruitmentBase&) = default;
  RecruitmentBase& operator=(const RecruitmentBase&) = default;

private:
  std::vector<std::string> _submodelCsvFileNames;  // stays empty in this build

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
