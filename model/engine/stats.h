#ifndef YB_MODEL_ENGINE_STATS_H
#define YB_MODEL_ENGINE_STATS_H

#include <vector>

// The statistics record of one time step, as far as the grid's caseation
// bookkeeping, the bacteria, the fibroblasts and the T cells write into it.
class Stats
{
public:
  Stats() : _tcellMacInteraction(9, 0), _tcellExposedMacInteraction(9, 0) {}

  // Bacteria killed by caseation (released by the cells that caseum kills).
  double getTotCaseatKill() const { return _TotCaseatKill; }
  void incTotCaseatKill(double n) { _TotCaseatKill += n; }

  // Bacteria lost while growing, and the increase of active bacteria by growth.
  double getTotStarveKill() const { return _TotStarveKill; }
  void incTotStarveKill(double n = 1) { _TotStarveKill += n; }
  double getFixedMtbCEQ() const { return _FixedMtbCEQ; }
  void incFixedMtbCEQ(double n = 1) { _FixedMtbCEQ += n; }

#define YB_STATS_SCALAR(T, Name)                    \
  T get##Name() const { return _##Name; }           \
  void set##Name(T v) { _##Name = v; }              \
  void inc##Name(T v = 1) { _##Name += v; }
#define YB_STATS_ARRAY(T, Name, n)                         \
  T get##Name(int i) const { return _##Name[i]; }          \
  void set##Name(int i, T v) { _##Name[i] = v; }           \
  void inc##Name(int i, T v = 1) { _##Name[i] += v; }      \
  const T* get##Name##Array() const { return _##Name; }
#define YB_STATS_FIELDS(S, A)                         \
  A(int, NrOfAgents, 8)                               \
  A(int, NrOfFibroblasts, 3)                          \
  A(int, NrOfTgams, 6)                                \
  A(int, NrOfTgamsCognate, 6)                         \
  A(int, NrOfTgamsCognateStimulated, 6)               \
  A(int, NrOfTgamsNonCognate, 6)                      \
  A(int, NrOfTgamsNonCognateStimulated, 6)            \
  A(int, NrOfTcyts, 4)                                \
  A(int, NrOfTcytsCognate, 4)                         \
  A(int, NrOfTcytsCognateStimulated, 4)               \
  A(int, NrOfTcytsNonCognate, 4)                      \
  A(int, NrOfTcytsNonCognateStimulated, 4)            \
  A(int, NrOfTregs, 2)                                \
  A(int, NrOfTregsCognate, 2)                         \
  A(int, NrOfTregsCognateStimulated, 2)               \
  A(int, NrOfTregsNonCognate, 2)                      \
  A(int, NrOfTregsNonCognateStimulated, 2)            \
  A(int, Proliferated, 8)                             \
  A(int, DeferredProliferation, 8)                    \
  A(int, ReachedMaxDivisions, 8)                      \
  A(int, ProliferatedCumulative, 8)                   \
  A(int, TgamDeactivation, 6)                         \
  A(int, TcytDeactivation, 4)                         \
  S(int, NrTcellsInteractWithMacs)                    \
  S(int, NrTcellsInteractWithExposedMacs)             \
  S(int, TcellApoptosisTNF)                           \
  S(int, TNFProducingTgam)                            \
  S(int, TNFProducingTcyt)                            \
  S(int, IFNProducingTgam)                            \
  S(int, ApoptosisFasFasL)                            \
  S(int, KillCytotoxic)                               \
  S(int, TotalIntMtbTime)                             \
  S(double, TotFasKill)                               \
  S(double, TotCytoKill)
  YB_STATS_FIELDS(YB_STATS_SCALAR, YB_STATS_ARRAY)
#undef YB_STATS_SCALAR
#undef YB_STATS_ARRAY

  std::vector<int>& getTcellMacInteraction() { return _tcellMacInteraction; }
  std::vector<int>& getTcellExposedMacInteraction() { return _tcellExposedMacInteraction; }

private:
#define YB_STATS_SCALAR(T, Name) T _##Name = 0;
#define YB_STATS_ARRAY(T, Name, n) T _##Name[n] = {};
  YB_STATS_FIELDS(YB_STATS_SCALAR, YB_STATS_ARRAY)
#undef YB_STATS_SCALAR
#undef YB_STATS_ARRAY
#undef YB_STATS_FIELDS

  double _TotCaseatKill = 0.0;
  double _TotStarveKill = 0.0;
  double _FixedMtbCEQ = 0.0;
  std::vector<int> _tcellMacInteraction;
  std::vector<int> _tcellExposedMacInteraction;
};

#endif
