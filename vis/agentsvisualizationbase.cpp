#include "vis/agentsvisualizationbase.h"

namespace
{
void setRGB(float* color, float r, float g, float b)
{
  color[0] = r;
  color[1] = g;
  color[2] = b;
}
}  // namespace

void copyAgentColorRGB(float* to, const float* from, float alpha)
{
  setRGB(to, from[0], from[1], from[2]);
  to[3] = alpha;
}

AgentsVisualizationBase::AgentsVisualizationBase(const Pos2D&)
  : _mainDisplayOption(AMDO_NORMAL),
    _alpha(1.0f),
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
    _drawFibroblast(true),
    _drawMyofibroblast(true),
    _drawDelivery(true)
{
  for (auto& row : _macFilter)
    for (bool& flag : row)
      flag = true;

  setRGB(_tgamColorDefault, 1.0f, 0.71f, 0.76f);
  setRGB(_tcytColorDefault, 0.5f, 0.0f, 0.5f);
  setRGB(_tregColorDefault, 0.0f, 1.0f, 1.0f);
  setRGB(_macColorDefault[Mac::MAC_RESTING], 0.0f, 1.0f, 0.0f);
  setRGB(_macColorDefault[Mac::MAC_INFECTED], 1.0f, 0.65f, 0.0f);
  setRGB(_macColorDefault[Mac::MAC_CINFECTED], 1.0f, 0.0f, 0.0f);
  setRGB(_macColorDefault[Mac::MAC_ACTIVE], 0.0f, 0.0f, 1.0f);
  setRGB(_macColorDefault[Mac::MAC_M0], 0.0f, 0.5f, 0.0f);
  setRGB(_macColorDefault[Mac::MAC_M1], 0.0f, 1.0f, 0.0f);
  setRGB(_macColorDefault[Mac::MAC_M2], 1.0f, 0.0f, 0.0f);
  setRGB(_macColorDefault[Mac::MAC_M1M2], 0.5f, 0.5f, 1.0f);
  setRGB(_macColorDefault[Mac::MAC_DEAD], 1.0f, 1.0f, 1.0f);
  setRGB(_fibroblastColorDefault[0], 0.75f, 0.0f, 0.35f);
  setRGB(_fibroblastColorDefault[1], 1.0f, 1.0f, 0.6f);
  setRGB(_fibroblastColorDefault[2], 1.0f, 1.0f, 1.0f);
  setRGB(_deliveryColorDefault, 1.0f, 1.0f, 0.0f);
  setRGB(_extMtbColorDefault, 0.67f, 0.67f, 0.0f);
  setRGB(_dcColorDefault[0], 1.0f, 1.0f, 0.0f);
  setRGB(_dcColorDefault[1], 0.0f, 0.7f, 1.0f);

  for (int i = 0; i < NR_CURRENT_COLORS; ++i)
  {
    color(i, true)[3] = _alpha;
    copyAgentColorRGB(color(i, false), color(i, true), _alpha);
  }
}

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

void AgentsVisualizationBase::setTransparency(float alpha)
{
  _alpha = alpha;
  for (int i = 0; i < NR_CURRENT_COLORS; ++i)
  {
    currentColor(i)[3] = alpha;
    color(i, true)[3] = alpha;
  }
}
