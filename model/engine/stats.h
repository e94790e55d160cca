#ifndef YB_MODEL_ENGINE_STATS_H
#define YB_MODEL_ENGINE_STATS_H

// The statistics record of one time step, as far as the grid's caseation
// bookkeeping writes into it.
class Stats
{
public:
  Stats() : _TotCaseatKill(0.0), _TotStarveKill(0.0), _FixedMtbCEQ(0.0) {}

  // Bacteria killed by caseation (released by the cells that caseum kills).
  double getTotCaseatKill() const { return _TotCaseatKill; }
  void incTotCaseatKill(double n) { _TotCaseatKill += n; }

  // Bacteria lost while growing, and the increase of active bacteria by growth.
  double getTotStarveKill() const { return _TotStarveKill; }
  void incTotStarveKill(double n = 1) { _TotStarveKill += n; }
  double getFixedMtbCEQ() const { return _FixedMtbCEQ; }
  void incFixedMtbCEQ(double n = 1) { _FixedMtbCEQ += n; }

private:
  double _TotCaseatKill;
  double _TotStarveKill;
  double _FixedMtbCEQ;
};

#endif
