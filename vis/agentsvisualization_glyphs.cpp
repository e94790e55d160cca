// The agent glyphs: round cells with nuclei, particle and bacteria
// clusters with their marks, stars and compartment squares.
#include "vis/agentsvisualization.h"

#include "model/agent/mac.h"
#include "model/params/zereparam.h"

#include <QtGlobal>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace
{
const float DEG = 0.017453277f;
// All outlines share this count, so drawCell can treat them alike; it splits into 15 degree steps
// and into 4 points per side of a hexagon.
constexpr int VERTICES = 24;

struct Offset
{
  float x;
  float y;
};
using Outline = std::array<Offset, VERTICES>;

// The 24 outline offsets of each shape for a radius of 1, and the wobble
// step; built once.
struct Shape
{
  Outline offsets;
  // The largest change of the radius factor from one vertex to the next; 0 keeps the outline
  // exact.
  float wobble;
};

// A square whose corners are pulled in, two of them to 0.8 and the other two to 0.7, which makes
// it slightly lopsided.
Outline softenedSquare()
{
  const float a = 0.26794896f;
  const float b = 0.57734966f;
  return {{{1, 0},   {1, a},        {1, b},  {0.8f, 0.8f}, {b, 1},  {a, 1},        {0, 1},   {-a, 1},
           {-b, 1},  {-0.7f, 0.7f}, {-1, b}, {-1, a},      {-1, 0}, {-1, -a},      {-1, -b}, {-0.8f, -0.8f},
           {-b, -1}, {-a, -1},      {0, -1}, {a, -1},      {b, -1}, {0.7f, -0.7f}, {1, -b},  {1, -a}}};
}

Outline square()
{
  // Counter-clockwise from (1, 0), a point every third of the half side.
  Outline o;
  const float third = 1.0f / 3;
  // Each run stops one step short of the corner that starts the next, so no point is doubled: 3 +
  // 6 + 6 + 6 + 3 = 24.
  int k = 0;
  for (int i = 0; i < 3; ++i)
    o[k++] = {1, i * third};
  for (int i = 0; i < 6; ++i)
    o[k++] = {1 - i * third, 1};
  for (int i = 0; i < 6; ++i)
    o[k++] = {-1, 1 - i * third};
  for (int i = 0; i < 6; ++i)
    o[k++] = {-1 + i * third, -1};
  for (int i = 0; i < 3; ++i)
    o[k++] = {1, -1 + i * third};
  return o;
}

Outline circle()
{
  Outline o;
  for (int k = 0; k < VERTICES; ++k)
  {
    const float a = static_cast<float>(15 * k) * DEG;
    o[k] = {std::cos(a), std::sin(a)};
  }
  return o;
}

Outline hexagon()
{
  // The seventh entry repeats the first, so the last side can read corner[j + 1] without a wrap.
  Offset corner[7];
  for (int j = 0; j <= 6; ++j)
  {
    const float a = static_cast<float>(60 * (j % 6)) * DEG;
    corner[j] = {std::cos(a), std::sin(a)};
  }
  Outline o;
  for (int j = 0; j < 6; ++j)
    for (int q = 0; q < 4; ++q)
    {
      // Four points per side at 0, 1/4, 1/2 and 3/4; the far corner belongs to the next side. The
      // second point is (0.875, 0.2165).
      const float t = 0.25f * q;
      o[j * 4 + q] = {corner[j].x + t * (corner[j + 1].x - corner[j].x),
                      corner[j].y + t * (corner[j + 1].y - corner[j].y)};
    }
  return o;
}

Outline toothedDisc()
{
  Outline o;
  for (int k = 0; k < VERTICES; ++k)
  {
    const float a = static_cast<float>(15 * k) * DEG;
    // Radii of 0.85 and 1 alternate, which gives twelve teeth.
    const float r = k % 2 == 0 ? 0.85f : 1.0f;
    o[k] = {r * std::cos(a), r * std::sin(a)};
  }
  return o;
}

const Shape& shapeOf(int shape)
{
  static const Shape softened{softenedSquare(), 0.11f};
  static const Shape squared{square(), 0.08f};
  static const Shape round{circle(), 0.08f};
  static const Shape hex{hexagon(), 0};
  static const Shape toothed{toothedDisc(), 0};
  // Shapes 3 and 6 share the round outline, so the two T cell kinds that use them differ in colour
  // but not in form.
  switch (shape)
  {
    case 1: return softened;
    case 3:
    case 6: return round;
    case 7: return hex;
    case 8: return toothed;
    default: return squared;
  }
}

// The twelve points of the two-lobed nucleus.
const Offset LOBES[12] = {
    {1, 0},
    {1 - 0.5000032f, 1 - 0.86602354f},
    {1 - 0.86602694f, 1 - 0.4999973f},
    {0, 1},
    {-0.5f + 0.5f * 0.70710725f, 1 + 0.5f * 0.7071063f},
    {-0.5f - 0.5f * 0.70710725f, 1 + 0.5f * 0.7071063f},
    {-1, 1},
    {1 - 2 * 0.86602694f, 1 - 2 * 0.4999973f},
    {1 - 2 * 0.5000032f, 1 - 2 * 0.86602354f},
    {1, -1},
    {1 + 0.5f * 0.70710725f, -0.5f - 0.5f * 0.7071063f},
    {1 + 0.5f * 0.70710725f, -0.5f + 0.5f * 0.7071063f},
};

float clampTo(float v, float lo, float hi)
{
  return v < lo ? lo : (v > hi ? hi : v);
}

int randStep()
{
  return std::rand() % 3 - 1;
}
}  // namespace

AgentCircle AgentsVisualization::placeCircle(float k, int row, int col) const
{
  const float c = _cellWidth;
  const float r = k * c;
  // Two separate statements fix the order of the draws: the first gives x, the second y.
  const int a = std::rand();
  const int b = std::rand();
  AgentCircle circle;
  // The 21 steps run from r to c - r, which keeps the nominal circle inside the compartment for k
  // up to 0.5. With c = 0.99 and k = 0.3, r is 0.297 and step 10 puts the centre at 0.495, the
  // middle.
  circle.x = static_cast<float>(col) * c + r + (c - 2 * r) * static_cast<float>(a % 21) / 20;
  circle.y = static_cast<float>(row) * c + r + (c - 2 * r) * static_cast<float>(b % 21) / 20;
  circle.z = _gridHeight + 0.005f + 0.001f;
  circle.r = r;
  return circle;
}

void AgentsVisualization::drawCell(const AgentCircle& circle, int shape) const
{
  // This draw is not used, but it belongs to the sequence: an outline takes 25 draws, and removing
  // one would shift the places and wobbles that follow.
  std::rand();
  const Shape& s = shapeOf(shape);
  float f = 1.0f;
  _batch.begin();
  for (const Offset& o : s.offsets)
  {
    // The factor carries over from vertex to vertex, so the edge wanders instead of jumping. At a
    // step of 0.11 three rises give 1.11, 1.22 and then 1.3, where the limit cuts it.
    f = clampTo(f + s.wobble * static_cast<float>(randStep()), 0.7f, 1.3f);
    _batch.vertex(circle.x + f * o.x * circle.r, circle.y + f * o.y * circle.r, circle.z);
  }
  _batch.end();
}

void AgentsVisualization::drawCellBlended(const AgentCircle& circle, int shape) const
{
  const bool saved = beginAlphaShape();
  drawCell(circle, shape);
  endAlphaShape(saved);
}

// Puts a nucleus in the current alpha at an offset taken from the stored jitter. It leaves black
// as the current colour, so the next glyph needs its colour set again.
void AgentsVisualization::drawCellNucleus(int row, int col, int index, float d, const AgentCircle& circle,
                                          bool alwaysRound) const
{
  const int slotCount = static_cast<int>(_agentSlots);
  const float j1 = jitter(row, col, index);
  const float j2 = jitter(row, col, slotCount - 1 - index);
  // The centre moves by a, at most r - d, split into b and e so that (b, e) has length a. Jitter
  // stays within 0 to 1, so b does not exceed a and the root is defined. With r = 0.4, d = 0.2 and
  // both jitters 0.6: a = 0.12, b = 0.072, e = 0.096, towards positive x and y.
  const float a = (circle.r - d) * j1;
  const float b = j2 * a;
  const float e = std::sqrt(a * a - b * b);
  const float cx = circle.x + (j1 > 0.5f ? b : -b);
  const float cy = circle.y + (j2 > 0.5f ? e : -e);
  const float z = _gridHeight + 0.005f + 0.002f;
  blendFor(_alpha);
  color(0, 0, 0, _alpha);
  // About one nucleus in three is two-lobed. With alwaysRound the test stops early and spends no
  // draw.
  if (!alwaysRound && std::rand() % 3 == 0)
  {
    const float s = 0.8f * d;
    const float sx = std::rand() % 2 == 1 ? -1.0f : 1.0f;
    const float sy = std::rand() % 2 == 1 ? -1.0f : 1.0f;
    _batch.begin();
    for (const Offset& o : LOBES)
      _batch.vertex(cx + sx * s * o.x, cy + sy * s * o.y, z);
    _batch.end();
    return;
  }
  // x and y have factors that wander separately, so the nucleus becomes oval and uneven. Its base
  // radius of 0.2 is in model units; d affects the offset and the lobes.
  float fx = 1.0f;
  float fy = 1.0f;
  _batch.begin();
  for (int m = 0; m < 20; ++m)
  {
    fx = clampTo(fx + 0.08f * static_cast<float>(randStep()), 0.6f, 1.2f);
    fy = clampTo(fy + 0.08f * static_cast<float>(randStep()), 0.6f, 1.2f);
    const double angle = m * M_PI / 10;
    _batch.vertex(cx + 0.2f * fx * static_cast<float>(std::cos(angle)),
                  cy + 0.2f * fy * static_cast<float>(std::sin(angle)), z);
  }
  _batch.end();
}

void AgentsVisualization::drawInterior(const AgentCircle& circle, int row, int col, int count) const
{
  const int slotCount = static_cast<int>(_agentSlots);
  const float s = 0.15f * circle.r;
  for (int u = 1; u <= count; ++u)
  {
    // Places repeat once count reaches the slot number: with 8 slots marks 1 and 9 coincide. A
    // count of 0 draws no mark.
    const int i = u % slotCount;
    const float j1 = jitter(row, col, i);
    const float j2 = jitter(row, col, slotCount - 1 - i);
    // Same construction as in drawCellNucleus; the offset is at most 0.85 r and the mark 0.15 r,
    // so its tips stay inside the nominal circle.
    const float a = (circle.r - s) * j1;
    const float b = j2 * a;
    const float e = std::sqrt(a * a - b * b);
    AgentCircle mark;
    mark.x = circle.x + (j1 > 0.5f ? b : -b);
    mark.y = circle.y + (j2 > 0.5f ? e : -e);
    mark.z = _gridHeight + 0.005f + 0.002f;
    mark.r = s;
    drawStar(mark, 3);
  }
}

void AgentsVisualization::drawStar(const AgentCircle& c, float ratio) const
{
  // The four tips lie at the radius and the four notches at t on both axes, so a larger ratio
  // gives a thinner star.
  const float t = c.r / ratio;
  blendFor(_alpha);
  color(0, 0, 0, _alpha);
  _batch.begin();
  _batch.vertex(c.x + t, c.y + t, c.z);
  _batch.vertex(c.x, c.y + c.r, c.z);
  _batch.vertex(c.x - t, c.y + t, c.z);
  _batch.vertex(c.x - c.r, c.y, c.z);
  _batch.vertex(c.x - t, c.y - t, c.z);
  _batch.vertex(c.x, c.y - c.r, c.z);
  _batch.vertex(c.x + t, c.y - t, c.z);
  _batch.vertex(c.x + c.r, c.y, c.z);
  _batch.end();
}

void AgentsVisualization::quadVertices(int row, int col) const
{
  const float c = _cellWidth;
  const float x0 = static_cast<float>(col) * c;
  const float y0 = static_cast<float>(row) * c;
  // Computed from col + 1 and not as x0 + c, so the edge has exactly the value the next
  // compartment uses and no gap can open.
  const float x1 = static_cast<float>(col + 1) * c;
  const float y1 = static_cast<float>(row + 1) * c;
  // The square bypasses the batch, so outlines gathered earlier are drawn first to keep the order.
  drawBatch();
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, _gridHeight);
  glVertex3f(x0, y1, _gridHeight);
  glVertex3f(x1, y1, _gridHeight);
  glVertex3f(x1, y0, _gridHeight);
  glEnd();
}

void AgentsVisualization::drawQuadAlpha(int row, int col) const
{
  const bool saved = beginAlphaShape();
  quadVertices(row, col);
  endAlphaShape(saved);
}

void AgentsVisualization::drawCellWithNucleus(float k, int row, int col, int index, int shape) const
{
  const AgentCircle circle = placeCircle(k, row, col);
  drawCellBlended(circle, shape);
  drawCellNucleus(row, col, index, circle.r / 2, circle, false);
}

// The result says whether something was drawn; in square mode drawAgents uses it to decide on the
// bacteria's square.
bool AgentsVisualization::drawMac(const Mac* mac, int row, int col, int index, double min, double max) const
{
  if (!shouldDrawMac(mac, min, max))
    return false;
  setMacColor(mac, min, max);
  if (_squareAgents)
    drawQuadAlpha(row, col);
  else
    drawCellWithNucleus(0.375f, row, col, index, 1);
  return true;
}

bool AgentsVisualization::drawMonocyte(const Mac* mac, int row, int col, int index, double min, double max) const
{
  if (mac->getMonocyteType() == 0)
    return drawMac(mac, row, col, index, min, max);
  return drawDCell(mac, row, col, index);
}

void AgentsVisualization::drawTcell(AgentType type, int row, int col, int index) const
{
  int shape;
  // A hidden kind returns before a colour is set or a random number drawn.
  switch (type)
  {
    case AgentType::Tgam:
      if (!_drawTgam)
        return;
      shape = 6;
      break;
    case AgentType::Tcyt:
      if (!_drawTcyt)
        return;
      shape = 2;
      break;
    case AgentType::Treg:
      if (!_drawTreg)
        return;
      shape = 3;
      break;
    default: qWarning("Not a valid tcell type!"); return;
  }
  float rgba[4];
  tcellColor(type, rgba);
  color(rgba);
  if (_squareAgents)
    drawQuadAlpha(row, col);
  else
    drawCellWithNucleus(0.3f, row, col, index, shape);
}

void AgentsVisualization::drawDelivery(int row, int col, int, int count, double fraction) const
{
  if (!_drawDelivery)
    return;
  color(_deliveryColor);
  if (_squareAgents)
  {
    drawQuad(row, col);
    return;
  }
  // Two deliveries in 8 slots come with a fraction of 0.25 and give 0.225. Square mode has
  // returned by now and needs neither count nor fraction.
  const float k = count < 2 ? 0.2f : static_cast<float>(fraction * 0.1 + 0.2);
  const AgentCircle circle = placeCircle(k, row, col);
  drawCellBlended(circle, 7);
  drawInterior(circle, row, col, count);
}

void AgentsVisualization::drawExtMtbCluster(double count, int row, int col) const
{
  color(_extMtbColor);
  // The fraction is cut off, so a count of 0.5 still gets its cluster, but without a mark.
  const int whole = static_cast<int>(count);
  // From two bacteria on the size follows the count's share of the growth bound: half the bound
  // gives 0.25, the full bound 0.3.
  const float k = whole < 2 ? 0.2f : static_cast<float>(count / _PARAM(Mtb_growthExtMtbBound)) * 0.1f + 0.2f;
  unbindTexture();
  const AgentCircle circle = placeCircle(k, row, col);
  drawCellBlended(circle, 8);
  drawInterior(circle, row, col, whole);
}

AgentsVisualization::ColorChoice AgentsVisualization::monocyteColor(const Mac& mac, float* rgba) const
{
  if (mac.getMonocyteType() != 0)
    return dendriticCellColor(mac, rgba);
  return macStateColor(mac.getState(), rgba) ? COLOR_SET : COLOR_UNCHANGED;
}

bool AgentsVisualization::setMonocyteColor(const Mac* mac) const
{
  float rgba[4];
  const ColorChoice choice = monocyteColor(*mac, rgba);
  // rgba is filled just for COLOR_SET, so it is not read otherwise. COLOR_UNCHANGED still returns
  // true, and the agent is drawn in the colour already current.
  if (choice == COLOR_SET)
    color(rgba);
  return choice != COLOR_SKIP;
}
