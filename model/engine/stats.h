#ifndef YB_MODEL_ENGINE_STATS_H
#define YB_MODEL_ENGINE_STATS_H

// The statistics record of one time step, as far as the grid's caseation
// bookkeeping writes into it.
class Stats
{
public:
  Stats() : _TotCaseatKill(0.0) {}

  // Bacteria killed by caseation (released by the cells that caseum kills).
  double getTotCaseatKill() const { return _TotCaseatKill; }
  void incTotCaseatKill(double n) { _TotCaseatKill += n; }

private:
  double _TotCaseatKill;
};

#endif
