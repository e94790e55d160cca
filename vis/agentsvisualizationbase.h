#ifndef YB_VIS_AGENTSVISUALIZATIONBASE_H
#define YB_VIS_AGENTSVISUALIZATIONBASE_H

#include "model/agent/mac.h"
#include "model/core/agenttype.h"
#include "model/core/edition.h"
#include "model/core/pos2d.h"
#include "vis/common/visualization.h"

// One colour of the agent layer: red, green, blue, alpha, each 0..1, handed
// to OpenGL as one RGBA vector.
typedef float AgentColor[4];

// Second index of AgentsVisualizationBase::_macFilter.
enum MacFilter
{
  FILTER_ENBL = 0,   // draw this state at all
  FILTER_STAT1 = 1,  // those whose STAT1 flag is set
  FILTER_NFKB = 2,   // those whose NF-kB flag is set
  FILTER_DEACT = 3,  // those deactivated
  FILTER_OTHER = 4,  // those with none of the three
  FILTER_COUNT = 5
};

// What the agent layer draws in each compartment.
enum AgentMainDisplayOption
{
  AMDO_NORMAL = 0,            // the agents
  AMDO_INT_EXT_DELIVERY = 1,  // intra- and extracellular drug-delivery particles
  AMDO_INT_EXT_MTB = 2        // intra- and extracellular bacteria
};

// How the agent layer looks apart from the drawing itself: which agents and
// macrophage states are drawn, the M1/M2 rules, the transparency and the
// caseation threshold. Plain public members: the agent panel (and the
// simulator's colour dialog) write them between paints (GUI thread only)
// and ask for a redraw. The simulator keeps a current and a default colour
// for every agent kind and state, every colour's alpha _alpha; writers
// change red, green and blue only. The legacy edition keeps no colour
// table: its agents take the fixed colours (the simulator's defaults) with
// one of its two transparency values, and only the delivery-particle and
// extracellular-bacteria colours are stored.
// It also decides for every macrophage glyph whether it is drawn and in
// which colour. The drawing itself is the derived layer's visualize.
class AgentsVisualizationBase : public Visualization
{
public:
  // The grid size is the drawing base's; the settings do not depend on it.
  explicit AgentsVisualizationBase(const Pos2D& dims);
  ~AgentsVisualizationBase() override = default;

  // (STAT1 genes + NF-kB genes) / (2 STAT3 genes); exactly 1 while the
  // three levels are equal (the M0 case).
  static double m1m2Ratio(const Mac& mac);

  // Whether the glyph of this macrophage (or dendritic cell) is drawn: its
  // state's filters, the M0 rule of the M1/M2 methods and the four
  // phenotype switches. Null draws nothing. min and max are not used.
  bool shouldDrawMac(const Mac* mac, double minRatio, double maxRatio) const;
  // The glyph colour of a macrophage into rgba: by state (method 0), by the
  // threshold (method 1, green above, red otherwise) or red to green over
  // [minRatio, maxRatio] (method 2). False, rgba untouched, for a state
  // without a colour (Dead, or unknown), after the warning "Unknown state
  // '%d' for mac". The ratio range comes as doubles: with no macrophage it
  // is the largest double, which no float holds.
  bool macColor(const Mac& mac, double minRatio, double maxRatio, float* rgba) const;
  // macColor as the current colour (applyColor); the colour stays as it was
  // when macColor has none.
  void setMacColor(const Mac* mac, double minRatio, double maxRatio) const;

  // The colour of a macrophage drawn by its state into rgba; false, rgba
  // untouched, for a state without a colour (Dead, or unknown), after the
  // warning "Unknown state '%d' for mac".
  bool macStateColor(int state, float* rgba) const;
  // The colour of a T cell of type Tgam, Tcyt or Treg into rgba.
  void tcellColor(AgentType type, float* rgba) const;
  // The alpha of macrophages coloured by state, of the caseation overlay and
  // of the sources: the legacy edition's second transparency value, the
  // simulator's one.
  float alpha2() const;

  // Sets the transparency: the simulator's _alpha and the alpha of all its
  // colours, defaults included; the legacy edition's two transparency values
  // and the alpha of its two stored colours.
  void setTransparency(float alpha);

  int _mainDisplayOption;
  // The alpha of the grid lines and of the glyphs (in the legacy edition
  // those of the T cells, particles, bacteria and the macrophages coloured by
  // their M1/M2 ratio).
  float _alpha;
  float _caseationThreshold;
  bool _drawExtMtb;
  int _m1m2VisMethod;
  bool _drawM0Vis;
  bool _drawM0State;
  bool _drawM1State;
  bool _drawM2State;
  bool _drawM1M2State;
  double _m1m2Threshold;
  bool _macFilter[Mac::NSTATES][FILTER_COUNT];
  bool _drawTgam;
  bool _drawTcyt;
  bool _drawTreg;
  bool _drawDelivery;

  // Stored in both editions, the alpha _alpha.
  AgentColor _deliveryColor;
  AgentColor _extMtbColor;

protected:
  // Makes rgba the colour of what is drawn next: glColor4fv here.
  virtual void applyColor(const float* rgba) const;

private:
  // The transparency before the panel sets one: opaque in the simulator,
  // 0.7 in the legacy edition (defined in each edition's wing).
  static float initialAlpha();
  // Sets what this edition alone has: the simulator's fibroblast switches and
  // colour table, the legacy edition's second transparency value.
  void initEditionMembers();
  // The colour of a macrophage of a known state into rgba.
  void copyMacStateColor(int state, float* rgba) const;

#if YB_LEGACY
public:
  // The legacy edition's second transparency value (see alpha2).
  float _alpha2;
#else
public:
  static constexpr int NR_FIBROBLAST_STATES = 3;  // Active, Myo, Dead
  static constexpr int NR_DC_STATES = 2;          // by the cell's _stimulated flag
  static constexpr int NR_CURRENT_COLORS = 19;

  // Copies the other layer's current red, green and blue; alpha stays this
  // layer's _alpha. Defaults and settings are untouched.
  void copyAgentColors(const AgentsVisualizationBase& other);

  // The 19 current colours in the table's order (Tgam, Tcyt, Treg, the nine
  // macrophage states, the three fibroblast states, delivery, extracellular
  // bacteria, the two dendritic-cell colours) and their defaults; index i of
  // one belongs to index i of the other.
  float* currentColor(int i);
  const float* currentColor(int i) const;
  const float* defaultColor(int i) const;

  bool _drawFibroblast;
  bool _drawMyofibroblast;

  AgentColor _tgamColor;
  AgentColor _tgamColorDefault;
  AgentColor _tcytColor;
  AgentColor _tcytColorDefault;
  AgentColor _tregColor;
  AgentColor _tregColorDefault;
  AgentColor _macColor[Mac::NSTATES];
  AgentColor _macColorDefault[Mac::NSTATES];
  AgentColor _fibroblastColor[NR_FIBROBLAST_STATES];
  AgentColor _fibroblastColorDefault[NR_FIBROBLAST_STATES];
  AgentColor _deliveryColorDefault;
  AgentColor _extMtbColorDefault;
  AgentColor _dcColor[NR_DC_STATES];
  AgentColor _dcColorDefault[NR_DC_STATES];

private:
  float* color(int i, bool defaults);
#endif
};

// Copies red, green and blue of from into to and sets to's alpha.
void copyAgentColorRGB(float* to, const float* from, float alpha);

#endif
