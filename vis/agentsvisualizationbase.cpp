/*
 * Picks which macrophages are drawn and in what colour, and gives the layer's settings their
 * starting values. shouldDrawMac combines the cell's state and flags with the public switches.
 * macColor chooses by _m1m2VisMethod between the state's colour, a threshold on m1m2Ratio and a
 * gradient over it, and setMacColor hands the result to the virtual applyColor, which here is an
 * OpenGL call and so needs a current context. The settings are read afresh on each call, so a
 * change takes effect at the next paint.
 */
#include "vis/agentsvisualizationbase.h"

#include <QtGlobal>

#include <GL/gl.h>

#include <algorithm>

void copyAgentColorRGB(float* to, const float* from, float alpha)
{
  std::copy(from, from + 3, to);
  to[3] = alpha;
}

AgentsVisualizationBase::AgentsVisualizationBase(const Pos2D& dims)
  : Visualization(dims.x, dims.y),
    _mainDisplayOption(AMDO_NORMAL),
    _alpha(initialAlpha()),
    _caseationThreshold(0.5f),
    _drawExtMtb(true),
    _m1m2VisMethod(0),
    _drawM0Vis(false),
    _drawM0State(false),
    _drawM1State(false),
    _drawM2State(false),
    _drawM1M2State(false),
    _m1m2Threshold(0.0),
    _drawTgam(true),
    _drawTcyt(true),
    _drawTreg(true),
    _drawDelivery(true)
{
  for (auto& row : _macFilter)
    for (bool& flag : row)
      flag = true;

  initEditionMembers();
}

bool AgentsVisualizationBase::macStateColor(int state, float* rgba) const
{
  if (state < Mac::MAC_RESTING || state > Mac::MAC_M1M2)
  {
    qWarning("Unknown state '%d' for mac", state);
    return false;
  }
  copyMacStateColor(state, rgba);
  return true;
}

double AgentsVisualizationBase::m1m2Ratio(const Mac& mac)
{
  return (mac.getStat1Genes() + mac.getNfkbGenes()) / (2 * mac.getStat3Genes());
}

bool AgentsVisualizationBase::shouldDrawMac(const Mac* mac, double, double) const
{
  if (!mac || mac->getAgentType() != AgentType::Mac)
    return false;
  const int s = mac->getState();
  // The state indexes _macFilter next, so a value outside the table has to stop here.
  if (s < 0 || s >= Mac::NSTATES)
    return false;
  const bool* filter = _macFilter[s];
  const bool nfkb = mac->getNFkB();
  const bool stat1 = mac->getStat1();
  const bool deact = mac->getDeactivationTime() != -1;
  bool draw = false;
  if (filter[FILTER_ENBL])
  {
    // One set flag whose own filter is on is enough. FILTER_OTHER counts only when no flag is set:
    // a cell with STAT1 alone stays hidden while FILTER_STAT1 is off, whatever FILTER_OTHER says.
    if (filter[FILTER_NFKB] && nfkb)
      draw = true;
    else if (filter[FILTER_STAT1] && stat1)
      draw = true;
    else if (filter[FILTER_DEACT] && deact)
      draw = true;
    else if (!nfkb && !stat1 && !deact)
      draw = filter[FILTER_OTHER];
  }
  // From here on the tests can only hide a cell that the filters let through, never bring one
  // back.
  if (_m1m2VisMethod > 0 && !_drawM0Vis && m1m2Ratio(*mac) == 1.0)
    draw = false;
  if ((s == Mac::MAC_M0 && !_drawM0State) || (s == Mac::MAC_M1 && !_drawM1State) ||
      (s == Mac::MAC_M2 && !_drawM2State) || (s == Mac::MAC_M1M2 && !_drawM1M2State))
    draw = false;
  return draw;
}

bool AgentsVisualizationBase::macColor(const Mac& mac, double minRatio, double maxRatio, float* rgba) const
{
  const auto set = [rgba, this](float r, float g, float b)
  {
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
    rgba[3] = _alpha;
  };
  if (_m1m2VisMethod == 1)
  {
    // A ratio that is not a number is not above the threshold: red.
    if (m1m2Ratio(mac) > _m1m2Threshold)
      set(0, 1, 0);
    else
      set(1, 0, 0);
    return true;
  }
  if (_m1m2VisMethod == 0)
    return macStateColor(mac.getState(), rgba);
  // An empty range would make the division below divide by zero.
  if (minRatio == maxRatio)
  {
    set(1, 0, 0);
    return true;
  }
  // With a range of 1 to 3, a ratio of 1.5 gives t = 0.25 and the colour (0.75, 0.25, 0).
  const double t = (m1m2Ratio(mac) - minRatio) / (maxRatio - minRatio);
  set(static_cast<float>(1 - t), static_cast<float>(t), 0);
  return true;
}

void AgentsVisualizationBase::setMacColor(const Mac* mac, double minRatio, double maxRatio) const
{
  float rgba[4];
  if (macColor(*mac, minRatio, maxRatio, rgba))
    applyColor(rgba);
}

void AgentsVisualizationBase::applyColor(const float* rgba) const
{
  glColor4fv(rgba);
}
