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

  // Agents by AgentType, fibroblasts by state, divisions and deferred
  // divisions by AgentType.
  int getNrOfAgents(int i) const { return _NrOfAgents[i]; }
  void incNrOfAgents(int i, int v = 1) { _NrOfAgents[i] += v; }
  int getNrOfFibroblasts(int i) const { return _NrOfFibroblasts[i]; }
  void incNrOfFibroblasts(int i, int v = 1) { _NrOfFibroblasts[i] += v; }
  int getProliferated(int i) const { return _Proliferated[i]; }
  void incProliferated(int i, int v = 1) { _Proliferated[i] += v; }
  int getDeferredProliferation(int i) const { return _DeferredProliferation[i]; }
  void incDeferredProliferation(int i, int v = 1) { _DeferredProliferation[i] += v; }

private:
  double _TotCaseatKill;
  double _TotStarveKill;
  double _FixedMtbCEQ;
  int _NrOfAgents[8] = {};
  int _NrOfFibroblasts[3] = {};
  int _Proliferated[8] = {};
  int _DeferredProliferation[8] = {};
};

#endif
