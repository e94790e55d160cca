/*
 * Paints the agent layer of the grid view in a single walk over the compartments and looks after
 * the one texture that walk needs. visualize resets the pass flags, draws grid lines and selection
 * cross, then per compartment puts down caseation, the source mark and what the main display
 * option asks for. Outlines gather in the batch, while lines and squares go straight to GL, so a
 * change of blending or texture, or a switch to immediate drawing, must flush the batch first or
 * shapes would come out in the wrong order or state. The pass flags mirror GL state and hold
 * within one pass. The texture belongs to a GL context and is released through that context.
 */
#include "vis/agentsvisualization.h"

#include "model/agent/mac.h"
#include "model/engine/ybsimulation.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "vis/common/agentimages.h"
#include "vis/displaycopy.h"
#include "vis/common/glyphvisualization.h"
#include "vis/recruitmentreach.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// The pass's degrees to radians, in single precision.
const float DEG = 0.017453277f;

float clampTo(float v, float lo, float hi)
{
  return v < lo ? lo : (v > hi ? hi : v);
}

// 1 + 0.08 (rand() mod 3 - 1), kept within [lo, hi].
float wobble(float lo, float hi)
{
  // The draw gives 0.92, 1 or 1.08, so the bounds passed in this file, 0.7 to 1.3 and 0.9 to 1.1,
  // cut none of them.
  return clampTo(1 + 0.08f * static_cast<float>(std::rand() % 3 - 1), lo, hi);
}
}  // namespace

float rand_float()
{
  // The scale fits a RAND_MAX of 2^31 - 1; a smaller RAND_MAX would leave the results crowded near
  // 0.
  return static_cast<float>(std::rand()) * 4.656612873077393e-10f;
}

// The base is built first, so _side is known when the jitter and source arrays are sized from it.
// Both arrays keep that size for the life of the layer.
AgentsVisualization::AgentsVisualization(const Pos2D& dims, unsigned int agentSlots)
  : AgentsVisualizationBase(dims),
    _drawGrid(true),
    _drawCaseation(true),
    _drawSources(true),
    _squareAgents(true),
    _gridHeight(0.0f),
    _drawMacSources(false),
    _drawTgamSources(false),
    _drawTcytSources(false),
    _drawTregSources(false),
    _selectedRow(-1),
    _selectedCol(-1),
    _agentSlots(agentSlots),
    _jitter(static_cast<std::size_t>(_side) * static_cast<std::size_t>(_side) * agentSlots),
    _sourceAt(static_cast<std::size_t>(_side) * static_cast<std::size_t>(_side)),
    _passBlends(false),
    _alphaBlendOn(false),
    _textureUnbound(false),
    _pTextureContext(nullptr)
{
  reStratify();
  // The layer is 99 model units wide whatever the grid size: a side of 100 gives cells of 0.99.
  _cellWidth = _cellHeight = 99.0f / static_cast<float>(_side);
}

AgentsVisualization::~AgentsVisualization()
{
  // Besides freeing the texture this cuts the connection whose handler holds this object, which
  // must not fire once the layer is gone.
  releaseCaseationTexture();
}

void AgentsVisualization::reStratify()
{
  // The values last until the next call, so a nucleus or mark keeps its offset from the centre of
  // its glyph over repaints, while placeCircle draws the glyph's own place from rand() at each
  // call.
  for (float& j : _jitter)
    j = rand_float();
}

void AgentsVisualization::toggleSelection(int row, int col)
{
  // Choosing (3, 4) twice ends at (-1, -1), the state in which visualize leaves out the cross.
  if (row == _selectedRow && col == _selectedCol)
    row = col = -1;
  _selectedRow = row;
  _selectedCol = col;
}

void AgentsVisualization::visualize(bool blend, const DisplayCopy* simulation, const ColorMap*, int) const
{
  // Without a display copy the pass ends before any GL state is touched.
  if (!simulation)
    return;
  const YbGrid& grid = simulation->getDisplaySimulation().getCurrentGrid();
  beginBlend(blend);
  _passBlends = blend;
  // The batch's immediate mode is off just for a pass without additive blending and with both
  // alphas at 1.
  _batch.setImmediate(blend || _alpha != 1.0f || alpha2() != 1.0f);
  // Other drawing may have changed GL since the last pass. A flag left true would make
  // beginAlphaBlend or unbindTexture skip a call that is needed now.
  _alphaBlendOn = false;
  _textureUnbound = false;
  if (_drawGrid)
    drawGrid();
  if (_selectedRow != -1 && _selectedCol != -1)
    drawSelection();

  // Both are set by the next call even if no ratio is collected, so they can be handed on to
  // drawAgents in either case.
  double min, max;
  const Pos2D size = grid.getRange();
  defineMinMaxM1M2Ratio(size, 0, grid, min, max);

  const std::vector<Pos2D>& sources = grid.getSources();
  // The sources marked once, not looked up per compartment.
  const bool marked = size.x == _side && size.y == _side;
  // The marks are indexed with _side, so they serve only a grid of just that size; for another
  // size the loop below searches the source list instead.
  if (_drawSources && marked)
  {
    // Marks of the previous pass are cleared first. A source at (12, 40) on a side of 100 sets
    // entry 1240; the range test keeps a source outside the grid from writing past the array.
    std::fill(_sourceAt.begin(), _sourceAt.end(), 0);
    for (const Pos2D& s : sources)
      if (s.x >= 0 && s.x < _side && s.y >= 0 && s.y < _side)
        _sourceAt[static_cast<std::size_t>(s.x) * _side + s.y] = 1;
  }
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y)
    {
      const Pos2D p(x, y);
      if (_drawCaseation)
        drawCaseation(grid, x, y, blend);
      // With _drawSources off the marks may be left over from an earlier pass; the test below
      // checks that switch too, so they have no effect.
      const bool source = marked ? _sourceAt[static_cast<std::size_t>(x) * _side + y] != 0
                                 : std::find(sources.begin(), sources.end(), p) != sources.end();
      // The filter test stands last because it may work out the recruitment reach, which is needed
      // just for real sources that are being shown.
      if (_drawSources && source && sourcePassesFilters(grid, p))
        drawSource(x, y);
      // The colour set in each case is the fallback for a macrophage whose state has no colour:
      // setMonocyteColor then leaves the current colour in force.
      switch (_mainDisplayOption)
      {
        case AMDO_NORMAL:
          color(1, 1, 1, _alpha);
          drawAgents(grid, p, min, max);
          break;
        case AMDO_INT_EXT_DELIVERY:
          color(1, 0.76f, 0.76f, _alpha);
          drawIntExtDelivery(grid, p);
          break;
        case AMDO_INT_EXT_MTB:
          color(1, 1, 1, _alpha);
          drawIntExtMtb(grid, p);
          break;
        default: break;
      }
    }
  // The remaining outlines are drawn while their blending is still in force. After that blending
  // is off and the depth test on, whichever way the pass ran.
  drawBatch();
  endAlphaBlend();
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void AgentsVisualization::color(const float* rgba) const
{
  glColor4fv(rgba);
  _batch.setColor(rgba);
}

void AgentsVisualization::color(float r, float g, float b, float a) const
{
  glColor4f(r, g, b, a);
  _batch.setColor(r, g, b, a);
}

void AgentsVisualization::applyColor(const float* rgba) const
{
  // Colours that arrive through this override must reach the batch as well; setting GL's colour
  // alone would leave later outlines in the former one.
  color(rgba);
}

void AgentsVisualization::drawBatch() const
{
  _batch.draw();
}

void AgentsVisualization::beginImmediate() const
{
  // endAlphaBlend flushes only if the blending was on, so the second call covers the outlines
  // gathered without it.
  endAlphaBlend();
  drawBatch();
}

void AgentsVisualization::endImmediateAlpha(bool saved) const
{
  endAlphaShape(saved);
}

void AgentsVisualization::unbindTexture() const
{
  // The binding is all that changes, and it changes once per pass.
  if (_textureUnbound)
    return;
  // Outlines gathered so far belong to the old binding and are drawn before it changes.
  drawBatch();
  glBindTexture(GL_TEXTURE_2D, 0);
  _textureUnbound = true;
}

void AgentsVisualization::beginAlphaBlend() const
{
  if (_alphaBlendOn)
    return;
  // What was gathered before this point was meant to be drawn without alpha blending, so it goes
  // out before the switch.
  drawBatch();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  _alphaBlendOn = true;
}

void AgentsVisualization::endAlphaBlend() const
{
  if (!_alphaBlendOn)
    return;
  // The reverse of beginAlphaBlend: the gathered shapes still need the blending, so they are drawn
  // before it is turned off.
  drawBatch();
  glDisable(GL_BLEND);
  _alphaBlendOn = false;
}

bool AgentsVisualization::beginAlphaShape() const
{
  // In an ordinary pass the blending stays on for the next shape, and false tells endAlphaShape
  // that there is nothing to restore.
  if (!_passBlends)
  {
    beginAlphaBlend();
    return false;
  }
  // The additive pass rounds its sums by how the shapes are batched: there
  // each shape keeps a state save of its own, as drawn alone.
  drawBatch();
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  return true;
}

void AgentsVisualization::endAlphaShape(bool saved) const
{
  if (!saved)
    return;
  // The shape has to be drawn before the pop, which takes back the enable state it relies on.
  drawBatch();
  glPopAttrib();
}

void AgentsVisualization::defineMinMaxM1M2Ratio(const Pos2D& size, int, const YbGrid& grid, double& min,
                                                double& max) const
{
  // The start values let the first ratio replace the minimum; if none is found, min stays above
  // max.
  min = std::numeric_limits<double>::max();
  max = 0;
  if (_m1m2VisMethod != 2)
    return;
  const int slotCount = static_cast<int>(grid.getMaxAgents());
  for (int x = 0; x < size.x; ++x)
    for (int y = 0; y < size.y; ++y)
      for (int k = 0; k < slotCount; ++k)
      {
        const Agent* a = grid.getAgent(Pos2D(x, y), k);
        // The type test makes the cast below valid. Dendritic cells carry the Mac type as well, so
        // their ratios count too.
        if (!a || a->getAgentType() != AgentType::Mac)
          continue;
        const double ratio = m1m2Ratio(*static_cast<const Mac*>(a));
        if (ratio < min)
          min = ratio;
        // This is a separate test and not an else, because the first ratio has to set both ends: a
        // lone ratio of 0.4 gives 0.4 and 0.4.
        if (ratio > max)
          max = ratio;
      }
}

bool AgentsVisualization::sourcePassesFilters(const YbGrid& grid, const Pos2D& p) const
{
  // With no filter set every source passes, and the reach is not computed.
  if (!_drawMacSources && !_drawTgamSources && !_drawTcytSources && !_drawTregSources)
    return true;
  const RecruitmentReach reach = recruitmentReach(grid, p);
  // The filters combine as "and": with the Mac and Treg filters set, a compartment that reaches
  // the Mac threshold alone is rejected.
  return (!_drawMacSources || reach.mac) && (!_drawTgamSources || reach.tgam) && (!_drawTcytSources || reach.tcyt) &&
         (!_drawTregSources || reach.treg);
}

void AgentsVisualization::drawGrid() const
{
  const bool saved = beginImmediateAlpha();
  const float c = _cellWidth;
  color(0.1f, 0.1f, 0.1f, _alpha);
  glLineWidth(0.2f);
  glBegin(GL_LINES);
  // The loop runs to _side inclusive, as n cells need n + 1 lines each way; each step adds one
  // line along y and one along x.
  for (int i = 0; i <= _side; ++i)
  {
    const float at = static_cast<float>(i) * c;
    glVertex3f(at, 0, _gridHeight);
    glVertex3f(at, 99, _gridHeight);
    glVertex3f(0, at, _gridHeight);
    glVertex3f(99, at, _gridHeight);
  }
  glEnd();
  // Line width is global GL state, so it goes back to 1 for whatever draws lines next.
  glLineWidth(1);
  endImmediateAlpha(saved);
}

void AgentsVisualization::drawSelection() const
{
  // The cross is drawn opaque, so a running alpha blend is ended first.
  beginImmediate();
  const float c = _cellWidth;
  const float row = static_cast<float>(_selectedRow);
  const float col = static_cast<float>(_selectedCol);
  glLineWidth(2);
  color(1, 1, 0, 1);
  glBegin(GL_LINES);
  // The column gives x and the row gives y. For row 2, column 5 and cells of 0.99 this line stands
  // at x = 5.445 from y = 1.98 to 2.97. With _gridHeight 0 its height of 0.01 lies above the cells
  // at 0.006 and their nuclei at 0.007.
  glVertex3f((col + 0.5f) * c, row * c, 0.01f);
  glVertex3f((col + 0.5f) * c, (row + 1) * c, 0.01f);
  glVertex3f(col * c, (row + 0.5f) * c, 0.01f);
  glVertex3f((col + 1) * c, (row + 0.5f) * c, 0.01f);
  glEnd();
  glLineWidth(1);
}

// Square mode draws a diagonal cross on a caseated compartment; round mode draws a textured patch
// that grows more opaque with the share of killings reached.
void AgentsVisualization::drawCaseation(const YbGrid& grid, int row, int col, bool blend) const
{
  const Pos2D p(row, col);
  const float c = _cellWidth;
  if (_squareAgents)
  {
    // Killings at the grid's caseation count, or trapped caseum.
    if (!grid.isCaseated(p))
      return;
    const bool saved = beginImmediateAlpha();
    const float x0 = static_cast<float>(col) * c;
    const float y0 = static_cast<float>(row) * c;
    color(1, 1, 1, alpha2());
    glBegin(GL_LINES);
    glVertex3f(x0, y0, 0);
    glVertex3f(x0 + c, y0 + c, 0);
    glVertex3f(x0, y0 + c, 0);
    glVertex3f(x0 + c, y0, 0);
    glEnd();
    endImmediateAlpha(saved);
    return;
  }
  // The grid's own caseation count: a loaded state keeps the one it was
  // saved with, whatever the parameters say now.
  const int n = grid.getNCaseation();
  // A count of 0 or less gives 0 and avoids the division. Three killings at a count of 6 give 0.5,
  // which is drawn at half of alpha2() if the threshold is 0.5 or lower.
  const float f = n <= 0 ? 0.0f : static_cast<float>(grid.getNKillings(p)) / static_cast<float>(n);
  if (f < _caseationThreshold)
    return;
  beginImmediate();
  // A square of half side h (half the cell's diagonal) with its corners
  // cut, in steps of h / 3.
  static const signed char OFFSETS[20][2] = {{3, 0},   {3, 1},  {3, 2},  {2, 3},  {1, 3},   {0, 3},   {-1, 3},
                                             {-2, 3},  {-3, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-3, -2}, {-2, -3},
                                             {-1, -3}, {0, -3}, {1, -3}, {2, -3}, {3, -2},  {3, -1}};
  const float cx = (static_cast<float>(col) + 0.5f) * c;
  const float cy = (static_cast<float>(row) + 0.5f) * c;
  // With cells of 0.99 h is about 0.7, more than half a cell (0.495), so patches of neighbouring
  // compartments overlap.
  const float h = 0.5f * std::sqrt(2 * c * c);
  const float step = h / 3;
  color(1, 1, 1, alpha2() * f);
  glEnable(GL_TEXTURE_2D);
  // The texture may be created inside this call, so the pass's GL context has to be current here.
  glBindTexture(GL_TEXTURE_2D, caseationTexture());
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_POLYGON);
  for (const auto& o : OFFSETS)
  {
    const float X = o[0] * step;
    const float Y = o[1] * step;
    // One factor scales both coordinates, which moves the point along its ray from the centre. The
    // texture coordinates use the unscaled point and run from -0.25 to 0.75.
    const float r = wobble(0.7f, 1.3f);
    glTexCoord2f((X + h / 2) / (2 * h), (Y + h / 2) / (2 * h));
    glVertex3f(cx + r * X, cy + r * Y, _gridHeight + 0.0001f);
  }
  glEnd();
  glPopAttrib();
  // Texturing was enabled before the push, so the pop brings it back on and it has to be turned
  // off by hand.
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  _textureUnbound = true;
  // The pop restores enable flags but not the blend function, so an additive pass gets its own
  // function back here.
  if (blend)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void AgentsVisualization::drawSource(int row, int col) const
{
  const bool saved = beginImmediateAlpha();
  const float c = _cellWidth;
  const float alpha = alpha2();
  color(1, 0.76f, 0.76f, alpha);
  if (_squareAgents)
  {
    // The red border takes 5 percent of the cell on each side: 0.0495 for a cell of 0.99.
    const float b = c * 5 / 100;
    const float x0 = static_cast<float>(col) * c;
    const float y0 = static_cast<float>(row) * c;
    const float x1 = x0 + c;
    const float y1 = y0 + c;
    const float z = _gridHeight;
    const auto quad = [z](float ax, float ay, float bx, float by)
    {
      glVertex3f(ax, ay, z);
      glVertex3f(ax, by, z);
      glVertex3f(bx, by, z);
      glVertex3f(bx, ay, z);
    };
    glBegin(GL_QUADS);
    quad(x0 + b, y0 + b, x1 - b, y1 - b);
    glEnd();
    color(1, 0, 0, alpha);
    glBegin(GL_QUADS);
    // Two strips span the full width and the other two fit between them, so no corner is covered
    // twice and translucent red keeps an even tone.
    quad(x0, y0, x1, y0 + b);
    quad(x0, y1 - b, x1, y1);
    quad(x0, y0 + b, x0 + b, y1 - b);
    quad(x1 - b, y0 + b, x1, y1 - b);
    glEnd();
    endImmediateAlpha(saved);
    return;
  }
  const float cx = (static_cast<float>(col) + 0.5f) * c;
  const float cy = (static_cast<float>(row) + 0.5f) * c;
  const float R = std::sqrt(2 * c * c) / 3;
  float factor[12];
  glBegin(GL_POLYGON);
  for (int k = 0; k < 12; ++k)
  {
    // The factors are kept so that the black disc below, at 0.8 of the radius, follows the same
    // uneven outline and leaves a rim of matching shape.
    factor[k] = wobble(0.9f, 1.1f);
    const float a = static_cast<float>(30 * k) * DEG;
    glVertex3f(cx + R * factor[k] * std::cos(a), cy + R * factor[k] * std::sin(a), 0);
  }
  glEnd();
  color(0, 0, 0, alpha);
  glBegin(GL_POLYGON);
  for (int k = 0; k < 12; ++k)
  {
    const float a = static_cast<float>(30 * k) * DEG;
    glVertex3f(cx + 0.8f * R * factor[k] * std::cos(a), cy + 0.8f * R * factor[k] * std::sin(a), 0.0005f);
  }
  glEnd();
  endImmediateAlpha(saved);
}

// In round mode the first two cells in slot order get glyphs, followed by the deliveries and the
// bacteria. In square mode one agent stands for the compartment.
void AgentsVisualization::drawAgents(const YbGrid& grid, Pos2D p, double min, double max) const
{
  const int slotCount = static_cast<int>(grid.getMaxAgents());
  const int x = p.x;
  const int y = p.y;
  if (!_squareAgents)
  {
    int drawn = 0;
    int deliveries = 0;
    // The walk ends once two cells are counted, so later slots are not visited. A cell hidden by
    // its switches counts as well, and drawn is also the jitter index that gives the two nuclei
    // different offsets.
    for (int k = 0; k < slotCount && drawn <= 1; ++k)
    {
      const Agent* a = grid.getAgent(p, k);
      if (!a)
        continue;
      switch (a->getAgentType())
      {
        case AgentType::Mac:
        {
          const auto* mac = static_cast<const Mac*>(a);
          if (mac->getMonocyteType() == 0)
            drawMac(mac, x, y, drawn, min, max);
          else
            drawDCell(mac, x, y, drawn);
          ++drawn;
          break;
        }
        case AgentType::Tgam:
        case AgentType::Tcyt:
        case AgentType::Treg:
          drawTcell(a->getAgentType(), x, y, drawn);
          ++drawn;
          break;
        case AgentType::Delivery: ++deliveries; break;
        default:
          if (isOwnKind(a->getAgentType()))
          {
            drawOwnKind(a, x, y, 0);
            ++drawn;
          }
          break;
      }
    }
    if (deliveries > 0)
      drawDelivery(x, y, drawn, deliveries, static_cast<double>(deliveries) / slotCount);
    const double n = grid.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE);
    if (_drawExtMtb && n > 0)
      drawExtMtbCluster(n, x, y);
    return;
  }

  const Mac* mac = nullptr;
  const Agent* ownKind = nullptr;  // the first of a kind only this edition has
  int tgam = 0, tcyt = 0, treg = 0, deliveries = 0;
  for (int k = 0; k < slotCount; ++k)
  {
    const Agent* a = grid.getAgent(p, k);
    if (!a)
      continue;
    switch (a->getAgentType())
    {
      case AgentType::Mac:
        if (!mac)
          mac = static_cast<const Mac*>(a);
        break;
      case AgentType::Tgam: ++tgam; break;
      case AgentType::Tcyt: ++tcyt; break;
      case AgentType::Treg: ++treg; break;
      case AgentType::Delivery: ++deliveries; break;
      default:
        if (!ownKind && isOwnKind(a->getAgentType()))
          ownKind = a;
        break;
    }
  }
  // A square fills the compartment, so the first kind in this order that is both present and
  // switched on wins; a hidden kind lets the next one through.
  bool macDrawn = false;
  if (tgam > 0 && _drawTgam)
    drawTcell(AgentType::Tgam, x, y, 0);
  else if (tcyt > 0 && _drawTcyt)
    drawTcell(AgentType::Tcyt, x, y, 0);
  else if (treg > 0 && _drawTreg)
    drawTcell(AgentType::Treg, x, y, 0);
  else if (ownKind && ownKindShown(ownKind))
    drawOwnKind(ownKind, x, y, 0);
  else if (deliveries > 0 && _drawDelivery)
    drawDelivery(x, y, 0, 0, 0.0);
  else if (mac)
    macDrawn = drawMonocyte(mac, x, y, 0, min, max);
  // A macrophage that was really drawn keeps the bacteria's square away. One that was hidden
  // leaves macDrawn false, and the square is drawn.
  if (_drawExtMtb && !macDrawn && grid.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE) > 0)
  {
    color(_extMtbColor);
    drawQuad(x, y);
  }
}

void AgentsVisualization::drawIntExtMtb(const YbGrid& grid, Pos2D p) const
{
  const int slotCount = static_cast<int>(grid.getMaxAgents());
  for (int k = 0; k < slotCount; ++k)
  {
    const Agent* a = grid.getAgent(p, k);
    if (!a || a->getAgentType() != AgentType::Mac)
      continue;
    const auto* mac = static_cast<const Mac*>(a);
    // The colour comes last in the test because it changes the current colour, which should happen
    // just for a macrophage that holds active bacteria.
    if (!(mac->getIntMtb()->getCount(MtbStateDef::MTB_ACTIVE) > 0) || !setMonocyteColor(mac))
      continue;
    // These cells are round in square mode too, and each one gets a place of its own.
    const AgentCircle circle = placeCircle(0.375f, p.x, p.y);
    drawCellBlended(circle, 1);
    drawCellNucleus(p.x, p.y, 0, circle.r / 2, circle, true);
  }
  const double n = grid.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE);
  if (!(n > 0))
    return;
  if (!_squareAgents)
  {
    drawExtMtbCluster(n, p.x, p.y);
    return;
  }
  color(_extMtbColor);
  drawQuad(p.x, p.y);
  drawStar(placeCircle(0.375f, p.x, p.y), 6);
}

void AgentsVisualization::drawIntExtDelivery(const YbGrid& grid, Pos2D p) const
{
  const int slotCount = static_cast<int>(grid.getMaxAgents());
  // Unlike the round mode of drawAgents this walk visits all slots, so the count covers each
  // delivery in the compartment.
  int count = 0;
  for (int k = 0; k < slotCount; ++k)
  {
    const Agent* a = grid.getAgent(p, k);
    if (!a)
      continue;
    if (a->getAgentType() == AgentType::Delivery)
    {
      ++count;
      continue;
    }
    if (a->getAgentType() != AgentType::Mac)
      continue;
    const auto* mac = static_cast<const Mac*>(a);
    if (mac->getIntDelivery().empty() || !setMonocyteColor(mac))
      continue;
    const AgentCircle circle = placeCircle(0.375f, p.x, p.y);
    drawCellBlended(circle, 1);
    drawCellNucleus(p.x, p.y, 0, circle.r / 2, circle, true);
  }
  if (count <= 0)
    return;
  color(_deliveryColor);
  // One delivery has size factor 0.2; 4 in 8 slots give 0.25, and a full compartment reaches 0.3.
  const float k = count == 1 ? 0.2f : static_cast<float>(count) / static_cast<float>(slotCount) * 0.1f + 0.2f;
  const AgentCircle circle = placeCircle(k, p.x, p.y);
  drawCellBlended(circle, 7);
  drawInterior(circle, p.x, p.y, count);
}

unsigned int AgentsVisualization::caseationTexture() const
{
  QOpenGLContext* current = QOpenGLContext::currentContext();
  // A texture name is valid in its own context and those sharing with it. Under an unrelated
  // context the old texture is dropped and a new one made.
  if (_pCaseationTexture && _pTextureContext != current && !QOpenGLContext::areSharing(_pTextureContext, current))
    releaseCaseationTexture();
  if (!_pCaseationTexture)
  {
    initAgentImages();
    _pCaseationTexture = std::make_unique<GlyphTexture>(QStringLiteral(":/images/images/cheese.png"));
    _pTextureContext = current;
    // The signal comes while the context can still be made current, which deleting the texture
    // needs. The connection has no receiver object to end it, so releaseCaseationTexture must
    // disconnect it.
    if (current)
      _textureContextGone =
          QObject::connect(current, &QOpenGLContext::aboutToBeDestroyed, [this]() { releaseCaseationTexture(); });
  }
  return _pCaseationTexture->_texName;
}

void AgentsVisualization::releaseCaseationTexture() const
{
  if (!_pCaseationTexture)
    return;
  // Disconnecting first keeps the handler from running again for a texture that is already
  // released.
  QObject::disconnect(_textureContextGone);
  QOpenGLContext* owner = _pTextureContext;
  QOpenGLContext* previous = QOpenGLContext::currentContext();
  if (!owner || owner == previous)
  {
    _pCaseationTexture.reset();
    _pTextureContext = nullptr;
    return;
  }
  // The texture's context is not current (it is being destroyed, or the
  // layer goes first): make it current on a surface of its own to delete.
  QSurface* previousSurface = previous ? previous->surface() : nullptr;
  QOffscreenSurface surface;
  surface.setFormat(owner->format());
  surface.create();
  if (owner->makeCurrent(&surface))
  {
    _pCaseationTexture.reset();
    owner->doneCurrent();
  }
  else
  {
    // Nothing to delete it in: the context's objects go with the context.
    _pCaseationTexture->_texName = 0;
    _pCaseationTexture.reset();
  }
  _pTextureContext = nullptr;
  // Gives the caller back the context it had, as a release in the middle of a pass must not leave
  // later GL calls without one.
  if (previous && previousSurface)
    previous->makeCurrent(previousSurface);
}
