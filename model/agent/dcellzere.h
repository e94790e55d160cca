#ifndef YB_MODEL_AGENT_DCELLZERE_H
#define YB_MODEL_AGENT_DCELLZERE_H

#include "model/agent/mac.h"
#include "model/core/archivefwd.h"

// A dendritic cell of the lung: a macrophage in every respect (it reports the
// macrophage agent type) that, once exposed to bacteria, is stimulated and
// Core.DCellZere.zereExitInterval steps later leaves the grid for the
// lymphatics, which own it from then on. Statistics count it apart from the
// macrophages (monocyte type 1). Draws: exactly those of the macrophage step.
class DCellZere : public Mac
{
public:
  // The macrophage's arguments, passed on unchanged; not stimulated yet.
  DCellZere(int birthTime, Pos2D pos, Mac::State state, double intMtbCount, bool NFkB, bool stat1,
            const ModelSwitches& run, int mtbBirthTime, int numDelivery, int deliveryBirthTime, YbGrid& grid);
  // For a saved state to fill in.
  DCellZere();
  DCellZere(const DCellZere&) = default;  // deep, as the macrophage's copy
  DCellZere& operator=(const DCellZere&) = delete;
  ~DCellZere() override = default;

  // The macrophage step, then stimulation or, from the exit step on, the exit.
  void computeNextState(YbSimulation& sim) override;
  void updateStatistics(Stats& stats) const override;
  Agent* clone() const override;
  // Mac::assign, and the dendritic cell's own members.
  void assign(const DCellZere& other);
  void incTotalMonocyteStat(Stats& stats, Mac::State s) const override;
  int getMonocyteType() const override { return 1; }

  // Stimulated now, leaving Core.DCellZere.zereExitInterval steps later.
  void checkForStimulation(int time, const YbGrid& grid, Stats& stats);
  // Off the grid and into the simulation's lymphatics.
  void exitToLymphatics(YbSimulation& sim, Stats& stats);

  bool getStimulated() const { return _stimulated; }
  int getExitTime() const { return _exitTime; }
  int getStressProfile() const { return _stressProfile; }

private:
  bool _stimulated;
  int _exitTime;
  int _stressProfile;  // stress class of the compartment when stimulated, for display

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
