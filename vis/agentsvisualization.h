#ifndef YB_VIS_AGENTSVISUALIZATION_H
#define YB_VIS_AGENTSVISUALIZATION_H

#include "vis/agentsvisualizationbase.h"
#include "vis/glyphbatch.h"

#include <QMetaObject>

#include <memory>
#include <vector>

class Agent;
class GlyphTexture;
class QOpenGLContext;
class YbGrid;

// A circular glyph in model space: centre x, y, height z, radius r.
struct AgentCircle
{
  float x;
  float y;
  float z;
  float r;
};

// The agent layer of the grid view: for every compartment of the display
// copy the caseated tissue, the vascular sources, the cells, particles and
// bacteria in it (as squares filling the compartment or as round glyphs with
// nuclei), the grid lines and the cross of the selected compartment. What is
// drawn, and in which colours, is the base's settings; the agent panel
// writes these members between paints.
//
// Compartment (x, y) (x the row, y the column) is the square from (y c, x c)
// to ((y + 1) c, (x + 1) c), c = 99 / n. Every random choice made for
// drawing comes from rand(), never from the model's generator, so drawing
// leaves a run's random sequence alone. Building the layer makes no GL
// call: the caseation texture is made in the first pass that needs it and
// released with the GL context it was made in. The glyph outlines are
// gathered into one triangle batch, drawn before any other GL call of the
// pass: every colour the pass sets goes to both.
class AgentsVisualization : public AgentsVisualizationBase
{
public:
  AgentsVisualization(const Pos2D& dims, unsigned int agentSlots);
  ~AgentsVisualization() override;
  AgentsVisualization(const AgentsVisualization&) = delete;
  AgentsVisualization& operator=(const AgentsVisualization&) = delete;

  // Draws every placement jitter value anew.
  void reStratify();
  // Selects the compartment for the cross; the same one again clears it.
  void toggleSelection(int row, int col);
  // The drawing pass over the display copy's current grid; the caller holds
  // the display lock. blend: additive blending without depth test. The map
  // and the quality are not used.
  void visualize(bool blend, const DisplayCopy* simulation, const ColorMap* colorMap, int quality) const override;

  // The smallest and largest M1/M2 ratio of the macrophage-type agents in
  // the grid's slots, with the M1/M2 method 2 only; otherwise, and with no
  // macrophage, the largest double and 0.
  void defineMinMaxM1M2Ratio(const Pos2D& size, int, const YbGrid& grid, double& min, double& max) const;
  // Whether the compartment passes the source filters that are set.
  bool sourcePassesFilters(const YbGrid& grid, const Pos2D& p) const;

  // The per-pass and per-compartment steps.
  void drawGrid() const;
  void drawAgents(const YbGrid& grid, Pos2D p, double min, double max) const;
  void drawIntExtMtb(const YbGrid& grid, Pos2D p) const;
  void drawIntExtDelivery(const YbGrid& grid, Pos2D p) const;

  // --- Glyphs (agentsvisualization_glyphs.cpp) -------------------------------
  // The placement of a glyph of size factor k (radius k c) at one of 21 x 21
  // places inside the compartment: two draws.
  AgentCircle placeCircle(float k, int row, int col) const;
  // One filled outline of shape 1, 2 (also 0 and above 8), 3, 6, 7 or 8.
  void drawCell(const AgentCircle& circle, int shape) const;
  // drawCell with alpha blending inside a saved enable state.
  void drawCellBlended(const AgentCircle& circle, int shape) const;
  void drawCellNucleus(int row, int col, int index, float d, const AgentCircle& circle, bool alwaysRound) const;
  void drawInterior(const AgentCircle& circle, int row, int col, int count) const;
  void drawStar(const AgentCircle& circle, float ratio) const;
  // The particles' and bacteria's squares (defined in each edition's wing):
  // in the legacy edition they follow the transparency as every agent does
  // (drawQuadAlpha), the simulator's are opaque.
  void drawQuad(int row, int col) const;
  void drawQuadAlpha(int row, int col) const;
  // The agents' own shapes blend alpha over what lies below. Outside the
  // additive pass the blending stays on over a run of such shapes and ends
  // before anything drawn with the pass's own blending: a state change per
  // run, not per shape. endAlphaShape takes what beginAlphaShape returned.
  bool beginAlphaShape() const;
  void endAlphaShape(bool saved) const;
  void beginAlphaBlend() const;
  void endAlphaBlend() const;
  // The blending for a glyph's nucleus or marks in a colour of the given
  // alpha (defined in each edition's wing): the legacy edition blends them at
  // the transparency as the rest of the glyph; the simulator ends the
  // blending unless the colour is opaque.
  void blendFor(float alpha) const;
  void drawCellWithNucleus(float k, int row, int col, int index, int shape) const;
  bool drawMac(const Mac* mac, int row, int col, int index, double min, double max) const;
  bool drawMonocyte(const Mac* mac, int row, int col, int index, double min, double max) const;
  void drawTcell(AgentType type, int row, int col, int index) const;
  // The dendritic cell's glyph in its stimulation's colour; false, nothing
  // drawn, for one that is not a dendritic cell (or where the edition has
  // none).
  bool drawDCell(const Mac* mac, int row, int col, int index) const;
  // The kinds only this edition draws (the simulator's fibroblasts): whether
  // an agent type is one, whether its switches show this agent, and its
  // glyph at index (or square) as they allow.
  static bool isOwnKind(AgentType type);
  bool ownKindShown(const Agent* agent) const;
  void drawOwnKind(const Agent* agent, int row, int col, int index) const;
  void drawDelivery(int row, int col, int, int count, double fraction) const;
  // The extracellular bacteria of a compartment as one toothed cluster.
  void drawExtMtbCluster(double count, int row, int col) const;
  // The IntExt options' colour of a macrophage-type agent into rgba (the
  // dendritic cell's by its stimulation, the macrophage's by its state).
  // A state without colour leaves rgba as it is (after the warning); an
  // agent that claims to be a dendritic cell and is not one is skipped
  // (after a line on standard error).
  enum ColorChoice
  {
    COLOR_SET,
    COLOR_UNCHANGED,
    COLOR_SKIP
  };
  ColorChoice monocyteColor(const Mac& mac, float* rgba) const;
  // monocyteColor of an agent that claims to be a dendritic cell: skipped
  // where the edition has none.
  ColorChoice dendriticCellColor(const Mac& mac, float* rgba) const;
  // monocyteColor as the current GL colour; false when the agent is skipped.
  bool setMonocyteColor(const Mac* mac) const;

  // The jitter value of slot s of compartment (row, col).
  float jitter(int row, int col, int s) const
  {
    return _jitter[(static_cast<std::size_t>(row) * _side + col) * _agentSlots + s];
  }

  bool _drawGrid;
  bool _drawCaseation;
  bool _drawSources;
  bool _squareAgents;
  float _gridHeight;
  bool _drawMacSources;
  bool _drawTgamSources;
  bool _drawTcytSources;
  bool _drawTregSources;
  int _selectedRow;
  int _selectedCol;
  unsigned int _agentSlots;
  // n x n x _agentSlots, row-major, each 0 to 1.
  std::vector<float> _jitter;

protected:
  void applyColor(const float* rgba) const override;

private:
  // The current GL colour and the batch's.
  void color(const float* rgba) const;
  void color(float r, float g, float b, float a) const;
  void drawBatch() const;
  // endAlphaBlend and drawBatch: before drawing in immediate mode.
  void beginImmediate() const;
  // beginImmediate for the grid lines, the caseation crosses and the source
  // marks, which the legacy edition blends at the transparency (the
  // simulator draws them opaque; defined in each edition's wing).
  // endImmediateAlpha takes what beginImmediateAlpha returned.
  bool beginImmediateAlpha() const;
  void endImmediateAlpha(bool saved) const;
  // Binds no texture for the bacteria clusters, once per pass.
  void unbindTexture() const;
  void drawCaseation(const YbGrid& grid, int row, int col, bool blend) const;
  void drawSource(int row, int col) const;
  void drawSelection() const;
  void quadVertices(int row, int col) const;
  // The caseation texture of the current context, made when first needed.
  unsigned int caseationTexture() const;
  void releaseCaseationTexture() const;

  // Per compartment, row-major: whether the pass draws a source there.
  mutable std::vector<unsigned char> _sourceAt;
  // Whether the pass blends, and whether the agents' alpha blending is on.
  mutable bool _passBlends;
  mutable bool _alphaBlendOn;
  // Whether this pass has bound no texture since its last texture.
  mutable bool _textureUnbound;
  mutable GlyphBatch _batch;
  mutable std::unique_ptr<GlyphTexture> _pCaseationTexture;
  mutable QOpenGLContext* _pTextureContext;
  mutable QMetaObject::Connection _textureContextGone;
};

// rand() as a float times 2^-31: 0 to 1 (the largest draws round to 1).
float rand_float();

#endif
