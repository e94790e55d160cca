#ifndef YB_TESTS_MODEL_RECRUITMENT_RECRUITMENTLNTESTSUPPORT_H
#define YB_TESTS_MODEL_RECRUITMENT_RECRUITMENTLNTESTSUPPORT_H

// Fixtures of the lymph-node strategy's sources and T-cell passes, shared by
// the suites of both editions and the simulator's own cases of them.

#include "model/core/agenttype.h"
#include "model/core/edition.h"
#include "model/params/params.h"
#include "model/recruitment/recruitmentlnode.h"
#include "model/stats/stats.h"
#include "tests/model/agent/testagents.h"
#include "tests/model/recruitment/recruitmenttestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Thresholds that tell the kinds apart: chemokines CCL2 x1, CCL5 x2, CXCL9 x4.
class SourceTest : public RecruitmentLnTest
{
protected:
  static constexpr int MAC = static_cast<int>(AgentType::Mac);
#if !YB_LEGACY
  static constexpr int DCELL = static_cast<int>(AgentType::DCellZere);
#endif
  static constexpr int TGAM = static_cast<int>(AgentType::Tgam);
  static constexpr int TCYT = static_cast<int>(AgentType::Tcyt);
  static constexpr int TREG = static_cast<int>(AgentType::Treg);

  void SetUp() override
  {
    RecruitmentLnTest::SetUp();
    Params& p = params();
    p.Core_Mac_dCCL2 = 1;
    p.Core_Mac_dCCL5 = 2;
    p.Core_Mac_dCXCL9 = 4;
    p.Recruit_Prob_Mac_thresholdRecChemokine = 10;
    p.Recruit_Prob_Mac_thresholdRecTNF = 100;
    p.Recruit_Prob_Tcell_Tgam_thresholdRecChemokine = 20;
    p.Recruit_Prob_Tcell_Tgam_thresholdRecTNF = 200;
    p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatChemokine = 1;
    p.Recruit_Prob_Tcell_Tgam_recruitmentHalfSatTNF = 1;
    p.Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine = 30;
    p.Recruit_Prob_Tcell_Tcyt_thresholdRecTNF = 300;
    p.Recruit_Prob_Tcell_Treg_thresholdRecChemokine = 40;
    p.Recruit_Prob_Tcell_Treg_thresholdRecTNF = 400;
    p.Recruit_OLD_Mac_probRec = 0.5;
    p.Core_Mac_initNumber = 0;
    p.Core_Mac_maxAge = 100;
    p.Core_Tcell_maxAge = 50;
#if !YB_LEGACY
    p.Core_DCellZere_percentOfMacInitNumber = 0.5;
#endif
    sim->setTime(500);
    ode.reset(new RecruitmentLnODE());
  }

  Pos2D addSource(const Pos2D& p)
  {
    grid().getSources().push_back(p);
    return p;
  }

  void caseate(const Pos2D& p)
  {
    for (int i = 0; i < params().Core_nrKillingsCaseation; ++i)
      grid().incKillings(p, sim->stepContext());
    ASSERT_TRUE(grid().isCaseated(p));
  }

  // A stand-in cell in a slot of p.
  void occupy(const Pos2D& p, int slot, AgentType type = AgentType::Tgam)
  {
    _occupants.emplace_back(new testagents::TestAgent(type, p));
    grid().setAgent(p, slot, _occupants.back().get());
  }

  int sourceCount(int kind) const
  {
    return sim->getStats().getNrSources(kind);
  }

  std::unique_ptr<RecruitmentLnODE> ode;  // a concrete lymph-node strategy
  std::vector<std::unique_ptr<testagents::TestAgent>> _occupants;
};

class TcellPassTest : public SourceTest
{
protected:
  void SetUp() override
  {
    SourceTest::SetUp();
    params().Recruit_ODE_TregFraction = 0.0;
    one = ode->getSingleCellConcentration();
    for (int i : {R::BlE4C, R::BlEM4C, R::BlE4NC, R::BlEM4NC, R::BlE8C, R::BlEM8C, R::BlE8NC, R::BlEM8NC})
      ode->setOdeState(i, 0.0);
  }

  // A source that attracts Tgam only (CXCL9 between the Tgam and Tcyt
  // thresholds), or with tnf also Tcyt and Treg.
  Pos2D tgamSource(const Pos2D& p)
  {
    addSource(p);
    grid().setCXCL9(p, 100.0);
    return p;
  }

  typedef RecruitmentLnODE R;
  double one = 0;
};

#endif
