#include "vis/agentsvisualizationbase.h"

#include <QtGlobal>

#include <GL/gl.h>

#include <algorithm>

namespace
{
// Red, green and blue of the agent kinds: the simulator's default colours,
// the legacy edition's fixed ones.
constexpr float TGAM_RGB[3] = {1.0f, 0.71f, 0.76f};
constexpr float TCYT_RGB[3] = {0.5f, 0.0f, 0.5f};
constexpr float TREG_RGB[3] = {0.0f, 1.0f, 1.0f};
constexpr float DELIVERY_RGB[3] = {1.0f, 1.0f, 0.0f};
constexpr float EXT_MTB_RGB[3] = {0.67f, 0.67f, 0.0f};
// By Mac::State, Resting to Dead.
constexpr float MAC_RGB[Mac::NSTATES][3] = {{0.0f, 1.0f, 0.0f}, {1.0f, 0.65f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                            {0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f},  {0.0f, 1.0f, 0.0f},
                                            {1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 1.0f},  {1.0f, 1.0f, 1.0f}};

#if YB_LEGACY
const float* tcellRGB(AgentType type)
{
  return type == AgentType::Tgam ? TGAM_RGB : type == AgentType::Tcyt ? TCYT_RGB : TREG_RGB;
}
#else
void setRGB(float* color, float r, float g, float b)
{
  color[0] = r;
  color[1] = g;
  color[2] = b;
}
#endif
}  // namespace

void copyAgentColorRGB(float* to, const float* from, float alpha)
{
  std::copy(from, from + 3, to);
  to[3] = alpha;
}

AgentsVisualizationBase::AgentsVisualizationBase(const Pos2D& dims)
  : Visualization(dims.x, dims.y),
    _mainDisplayOption(AMDO_NORMAL),
    _alpha(LEGACY_EDITION ? 0.7f : 1.0f),
#if YB_LEGACY
    // The panel sets both before the first paint.
    _alpha2(0.7f),
#endif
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
#if !YB_LEGACY
    _drawFibroblast(true),
    _drawMyofibroblast(true),
#endif
    _drawDelivery(true)
{
  for (auto& row : _macFilter)
    for (bool& flag : row)
      flag = true;

#if YB_LEGACY
  copyAgentColorRGB(_deliveryColor, DELIVERY_RGB, _alpha);
  copyAgentColorRGB(_extMtbColor, EXT_MTB_RGB, _alpha);
#else
  copyAgentColorRGB(_tgamColorDefault, TGAM_RGB, _alpha);
  copyAgentColorRGB(_tcytColorDefault, TCYT_RGB, _alpha);
  copyAgentColorRGB(_tregColorDefault, TREG_RGB, _alpha);
  for (int s = 0; s < Mac::NSTATES; ++s)
    copyAgentColorRGB(_macColorDefault[s], MAC_RGB[s], _alpha);
  setRGB(_fibroblastColorDefault[0], 0.75f, 0.0f, 0.35f);
  setRGB(_fibroblastColorDefault[1], 1.0f, 1.0f, 0.6f);
  setRGB(_fibroblastColorDefault[2], 1.0f, 1.0f, 1.0f);
  copyAgentColorRGB(_deliveryColorDefault, DELIVERY_RGB, _alpha);
  copyAgentColorRGB(_extMtbColorDefault, EXT_MTB_RGB, _alpha);
  setRGB(_dcColorDefault[0], 1.0f, 1.0f, 0.0f);
  setRGB(_dcColorDefault[1], 0.0f, 0.7f, 1.0f);

  for (int i = 0; i < NR_CURRENT_COLORS; ++i)
  {
    color(i, true)[3] = _alpha;
    copyAgentColorRGB(color(i, false), color(i, true), _alpha);
  }
#endif
}

#if !YB_LEGACY
float* AgentsVisualizationBase::color(int i, bool defaults)
{
  const int nMac = Mac::NSTATES;
  const int fibro = 3 + nMac;
  if (i == 0)
    return defaults ? _tgamColorDefault : _tgamColor;
  if (i == 1)
    return defaults ? _tcytColorDefault : _tcytColor;
  if (i == 2)
    return defaults ? _tregColorDefault : _tregColor;
  if (i < fibro)
    return defaults ? _macColorDefault[i - 3] : _macColor[i - 3];
  if (i < fibro + NR_FIBROBLAST_STATES)
    return defaults ? _fibroblastColorDefault[i - fibro] : _fibroblastColor[i - fibro];
  const int rest = i - fibro - NR_FIBROBLAST_STATES;
  if (rest == 0)
    return defaults ? _deliveryColorDefault : _deliveryColor;
  if (rest == 1)
    return defaults ? _extMtbColorDefault : _extMtbColor;
  return defaults ? _dcColorDefault[rest - 2] : _dcColor[rest - 2];
}

float* AgentsVisualizationBase::currentColor(int i)
{
  return color(i, false);
}

const float* AgentsVisualizationBase::currentColor(int i) const
{
  return const_cast<AgentsVisualizationBase*>(this)->color(i, false);
}

const float* AgentsVisualizationBase::defaultColor(int i) const
{
  return const_cast<AgentsVisualizationBase*>(this)->color(i, true);
}

void AgentsVisualizationBase::copyAgentColors(const AgentsVisualizationBase& other)
{
  for (int i = 0; i < NR_CURRENT_COLORS; ++i)
    copyAgentColorRGB(currentColor(i), other.currentColor(i), _alpha);
}

#endif

#if YB_LEGACY
void AgentsVisualizationBase::setTransparency(float alpha)
{
  _alpha = alpha;
  _alpha2 = alpha;
  _deliveryColor[3] = alpha;
  _extMtbColor[3] = alpha;
}
#else
void AgentsVisualizationBase::setTransparency(float alpha)
{
  _alpha = alpha;
  for (int i = 0; i < NR_CURRENT_COLORS; ++i)
  {
    currentColor(i)[3] = alpha;
    color(i, true)[3] = alpha;
  }
}
#endif

bool AgentsVisualizationBase::macStateColor(int state, float* rgba) const
{
  if (state < Mac::MAC_RESTING || state > Mac::MAC_M1M2)
  {
    qWarning("Unknown state '%d' for mac", state);
    return false;
  }
#if YB_LEGACY
  copyAgentColorRGB(rgba, MAC_RGB[state], _alpha2);
#else
  std::copy(_macColor[state], _macColor[state] + 4, rgba);
#endif
  return true;
}

void AgentsVisualizationBase::tcellColor(AgentType type, float* rgba) const
{
#if YB_LEGACY
  copyAgentColorRGB(rgba, tcellRGB(type), _alpha);
#else
  const float* from = type == AgentType::Tgam ? _tgamColor : type == AgentType::Tcyt ? _tcytColor : _tregColor;
  std::copy(from, from + 4, rgba);
#endif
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
  if (s < 0 || s >= Mac::NSTATES)
    return false;
  const bool* filter = _macFilter[s];
  const bool nfkb = mac->getNFkB();
  const bool stat1 = mac->getStat1();
  const bool deact = mac->getDeactivationTime() != -1;
  bool draw = false;
  if (filter[FILTER_ENBL])
  {
    if (filter[FILTER_NFKB] && nfkb)
      draw = true;
    else if (filter[FILTER_STAT1] && stat1)
      draw = true;
    else if (filter[FILTER_DEACT] && deact)
      draw = true;
    else if (!nfkb && !stat1 && !deact)
      draw = filter[FILTER_OTHER];
  }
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
  if (minRatio == maxRatio)
  {
    set(1, 0, 0);
    return true;
  }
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
