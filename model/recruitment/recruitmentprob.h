#ifndef YB_MODEL_RECRUITMENT_RECRUITMENTPROB_H
#define YB_MODEL_RECRUITMENT_RECRUITMENTPROB_H

#include "model/agent/mac.h"
#include "model/core/archivefwd.h"
#include "model/recruitment/recruitmentbase.h"

class YbGrid;

// Probabilistic recruitment: once per step every free, uncaseated source
// may receive a macrophage or a T cell (Tgam, Tcyt, Treg), decided by the
// chemokine and TNF levels at the source and by draws. Stateless.
//
// Draws, per source in list order and per place tried there: one real r1;
// the four possibility tests in the order Mac, Tgam, Tcyt, Treg with their
// own draws (the occupant draw, then r3); for a T cell one real r2; the age
// integer; then the new cell's construction draws.
//
// Errors: a new cell the grid refuses throws "Attempt to add <kind> to
// position (x, y), which has no room." (the cell stays listed).
class RecruitmentProb : public RecruitmentBase
{
public:
  RecruitmentProb() = default;

  RecruitmentMethod getMethod() const override { return RECR_PROB; }
  void recruit(const StepContext& context, int time, bool m1m2, bool) override;
  RecruitmentBase* clone() const override { return new RecruitmentProb(*this); }

  // One decision at one place of a source (slot 0 for the first try).
  void recruit(const StepContext& context, const Pos2D& source, unsigned slot, bool m1m2);
  bool PossibleRecruitMac(const StepContext& context, const Pos2D& source, unsigned slot);
  bool PossibleRecruitTgam(const StepContext& context, const Pos2D& source, unsigned slot);
  bool PossibleRecruitTcyt(const StepContext& context, const Pos2D& source, unsigned slot);
  bool PossibleRecruitTreg(const StepContext& context, const Pos2D& source, unsigned slot);
  // A new macrophage at source: listed, placed and counted.
  Mac* recruitMac(const StepContext& context, const Pos2D& source, int birthTime, Mac::State state);

  // Macrophages, T cells and fibroblasts in p's slots.
  static int occupants(const YbGrid& grid, const Pos2D& p);

private:
  RecruitmentProb(const RecruitmentProb&) = default;

  // What the four tests of one place read of its compartment; nothing
  // changes it between them.
  struct Place
  {
    bool caseated;
    int occupants;
  };
  static Place placeAt(const YbGrid& grid, const Pos2D& source);

  bool possibleMac(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place);
  bool possibleTgam(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place);
  bool possibleTcyt(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place);
  bool possibleTreg(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place);
  void recruitMacAt(const StepContext& context, const Pos2D& source, bool m1m2);
  void recruitTcell(const StepContext& context, const Pos2D& source, AgentType kind);
  // The shared end of the three T-cell tests: signal, admission and the draws.
  bool possibleTcell(const StepContext& context, const Pos2D& source, unsigned slot, const Place& place, AgentType kind,
                     bool reached, double sum, double maxRecProb);

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
