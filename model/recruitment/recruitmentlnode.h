#ifndef YB_MODEL_RECRUITMENT_RECRUITMENTLNODE_H
#define YB_MODEL_RECRUITMENT_RECRUITMENTLNODE_H

#include "model/core/agenttype.h"
#include "model/core/archivefwd.h"
#include "model/core/pos2d.h"
#include "model/recruitment/recruitmentln.h"
#include "model/recruitment/sourcestate.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Stats;
struct StepContext;

// Recruitment from a 31-state model of the T cells of the draining lymph
// node ("Ln", counts) and of the blood ("Bl", count/uL): CD4 and CD8 cells,
// naive, precursor, effector, central and effector memory, cognate or not,
// driven by the antigen-presenting cells (APC) that the dendritic cells
// leaving the tissue feed. T cells are recruited at free sources from the
// blood effector and effector-memory pools, one cell's worth of
// concentration (1 / Recruit.ODE.alfa) at a time; passes without placement
// stand for the lung outside the grid and only count.
//
// Draws from g_Rand: those of the macrophage recruitment (RecruitmentLn),
// then per T-cell pass, for each source that has a candidate pool, a real in
// [0, cumulative) and an age integer in [1, Core.Tcell.maxAge], placing or
// not. The equations draw nothing.
//
// The coefficients are fixed at construction (a saved state restores them);
// the constructor throws std::runtime_error when Recruit.ODE.alfa or
// Recruit.ODE.host_Ln is not above 0.
class RecruitmentLnODE : public RecruitmentLn
{
public:
  enum Index : int
  {
    APC = 0,
    LnN4C,
    LnP4C,
    LnE4C,
    LnCM4C,
    LnEM4C,
    BlN4C,
    BlE4C,
    BlCM4C,
    BlEM4C,
    LnN8C,
    LnP8C,
    LnE8C,
    LnCM8C,
    LnEM8C,
    BlN8C,
    BlE8C,
    BlCM8C,
    BlEM8C,
    LnN4NC,
    LnCM4NC,
    BlN4NC,
    BlE4NC,
    BlCM4NC,
    BlEM4NC,
    LnN8NC,
    LnCM8NC,
    BlN8NC,
    BlE8NC,
    BlCM8NC,
    BlEM8NC,
    NSTATES
  };
  // A candidate pool: the cumulative amount up to it and its state index
  // (-1 for the regulatory pool).
  typedef std::vector<std::pair<double, int>> CandidateList;

  RecruitmentLnODE();
  ~RecruitmentLnODE() override = default;

  RecruitmentMethod getMethod() const override { return RECR_LN_ODE; }
  // Dendritic-cell input, equations, conversion at Recruit.ODE.Ag2ConvertTime,
  // macrophages, one placing T-cell pass, floor(Recruit.ODE.scalingMDC)
  // passes without placement, then the rates.
  void recruit(const StepContext& context, int time, bool m1m2, bool lastStep) override;
  RecruitmentLnODE* clone() const override { return new RecruitmentLnODE(*this); }
  // One agent time step: 100 explicit Euler steps of _dt days on local
  // copies (no allocation); the 30 states after APC go to stats.
  virtual void solveODE(Stats& stats);

  void init();
  void defineCoefficients();
  void convertNonCogToCog(Stats& stats);
  void recruitTcells(const StepContext& context, Stats& stats, bool place);
  void updateAvailableTcells(bool eligible, double amount, int code, double& cumulative, CandidateList& list) const;
  // The counts of a cell recruited outside the granuloma (the legacy record
  // keeps none; recruitment/recruitmentlnode.cpp in the wings).
  void updateExtraGranulomaStats(Stats& stats, AgentType type, bool cognate) const;
  void updateInitialConditions(const StepContext& context, Stats& stats);
  // Adds to APC the antigen that reached the lymph node since the last step:
  // with the dendritic cells out of the lymphatics, in the legacy edition
  // with the macrophages newly exposed to bacteria (in the wings).
  void addArrivedAntigen(const StepContext& context);
  // On standard error at precision 20: an empty line, the title, then one
  // "name<TAB>value" line per state.
  void displayOdes(std::string title) const;

  static const char* stateName(int i);

  double getOdeState(int i) const { return _odeInitialConditions[i]; }
  void setOdeState(int i, double v) { _odeInitialConditions[i] = v; }
  const std::map<Pos2D, SourceState>& getSourceStates() const { return _sourceStates; }
  double getDt() const { return _dt; }
  double getAlfa() const { return _alfa; }
  double getXi1() const { return _xi1; }
  double getXi4() const { return _xi4; }
  double getXi7() const { return _xi7; }
  double getXi10() const { return _xi10; }
  double getSenc4() const { return _Senc4; }
  double getSingleCellConcentration() const { return _singleCellConcentration; }

private:
  // Every derivative per day from the states x.
  void derivatives(const double* x, double* d) const;
  // Takes one cell's worth from the pool of code (-1: the regulatory pool
  // treg) and recruits (place) or counts the cell.
  void takeCell(const StepContext& context, Stats& stats, const Pos2D& p, int code, double& treg, bool place,
                int birthTime);
  void copyStatesToStats(Stats& stats, int first, int last) const;

  double _odeInitialConditions[NSTATES];

  double _dt, _alfa, _lambda, _Sn4, _Sn8;
  double _hs1, _hs10, _hs11, _hs13, _hs14, _hs17, _hs4, _hs5, _hs8;
  double _k1, _k10, _k11, _k12, _k13, _k14, _k15, _k16, _k17, _k2, _k3, _k4, _k5, _k6, _k7, _k8;
  double _mu1, _mu2, _mu3, _mu4, _mu5, _mu6, _mu7, _rho1, _Wp4;
  double _xi11, _xi12, _xi2, _xi3, _xi5, _xi6, _xi8, _xi9, _xi1, _xi4, _xi7, _xi10;
  double _mu8, _mu9, _Senc4, _Semnc4, _Senc8, _Semnc8, _singleCellConcentration;

  std::map<Pos2D, SourceState> _sourceStates;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
