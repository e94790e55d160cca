#ifndef YB_MODEL_MTB_MTBAGENTFBAGROUP_H
#define YB_MODEL_MTB_MTBAGENTFBAGROUP_H

#include "model/core/archivefwd.h"
#include "model/mtb/mtbagentgroup.h"

// Bacteria kept as agents that grow from the metabolic lookup table (which
// must be loaded) and the nutrients of their place: in a compartment each
// bacterium eats what those visited before it in the step left. Caseation
// kills none of them. Everything else is the agent group's.
//
// Draws from g_Rand: grow shuffles the active list (n - 1 integers for
// n >= 2), then each division draws as Mtb::divide does; caseatedKilling
// draws nothing; a new bacterium takes the Agent constructor's draws.
class MtbAgentFbaGroup : public MtbAgentGroup
{
public:
  MtbAgentFbaGroup();
  // count new active bacteria of birth time time, position (-1, -1).
  MtbAgentFbaGroup(int count, int time, MtbTissue& grid, MtbGroupLocation location);

  // Mean table growth rate of the active bacteria (0 without any).
  double getGrowthRate(const Nutrients& n, bool interpolate, double volume) const override;
  void intGrow(int time, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  void extGrow(int time, int caseatedNeighbours, Nutrients& n, bool interpolate, bool randomize, Stats& stats) override;
  double caseatedKilling() override { return 0.0; }
  MtbGroup* clone() const override;

  // One metabolic growth step of the active bacteria.
  void grow(int time, Nutrients& nutrients, bool interpolate, Stats& stats);

protected:
  MtbAgentFbaGroup(const MtbAgentFbaGroup& other) = default;  // deep, as the agent group's

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
