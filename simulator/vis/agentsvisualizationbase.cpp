// The simulator's agent layer settings: a current and a default colour for
// every agent kind and state, every alpha the one transparency.
#include "vis/agentsvisualizationbase.h"
#include "vis/agentrgb.h"

#include <algorithm>

namespace
{
// Leaves color[3], the alpha, untouched; initEditionMembers fills it in afterwards for all
// colours.
void setRGB(float* color, float r, float g, float b)
{
  color[0] = r;
  color[1] = g;
  color[2] = b;
}
}  // namespace

float AgentsVisualizationBase::initialAlpha()
{
  return 1.0f;
}

// Sets the default colours first and then copies each to its current colour. _alpha must already
// hold its value, because every colour takes its transparency from it.
void AgentsVisualizationBase::initEditionMembers()
{
  _drawFibroblast = true;
  _drawMyofibroblast = true;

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
    // The defaults written by setRGB have no alpha yet, so it is set here before the colour is
    // copied.
    color(i, true)[3] = _alpha;
    copyAgentColorRGB(color(i, false), color(i, true), _alpha);
  }
}

// Maps one running index to a colour, so that loops can treat all kinds alike. The order is three
// T cell kinds, the Mac states, the fibroblast states, delivery, external Mtb and the
// dendritic-cell colours. With 5 Mac and 3 fibroblast states, 3 to 7 are Mac, 8 to 10 fibroblast,
// 11 delivery, 12 external Mtb and 13 the first dendritic colour. The last branch takes whatever
// is left, so i must stay below NR_CURRENT_COLORS.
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
  // The cast lets one lookup serve both uses: color only returns an address, and this function
  // hands it back as const.
  return const_cast<AgentsVisualizationBase*>(this)->color(i, false);
}

const float* AgentsVisualizationBase::defaultColor(int i) const
{
  return const_cast<AgentsVisualizationBase*>(this)->color(i, true);
}

void AgentsVisualizationBase::copyAgentColors(const AgentsVisualizationBase& other)
{
  // The alpha passed is this object's own, not the other's.
  for (int i = 0; i < NR_CURRENT_COLORS; ++i)
    copyAgentColorRGB(currentColor(i), other.currentColor(i), _alpha);
}

float AgentsVisualizationBase::alpha2() const
{
  return _alpha;
}

void AgentsVisualizationBase::setTransparency(float alpha)
{
  _alpha = alpha;
  for (int i = 0; i < NR_CURRENT_COLORS; ++i)
  {
    // The defaults get the new alpha too, so a colour later restored from them keeps the chosen
    // transparency.
    currentColor(i)[3] = alpha;
    color(i, true)[3] = alpha;
  }
}

void AgentsVisualizationBase::copyMacStateColor(int state, float* rgba) const
{
  std::copy(_macColor[state], _macColor[state] + 4, rgba);
}

void AgentsVisualizationBase::tcellColor(AgentType type, float* rgba) const
{
  // Any type other than Tgam and Tcyt gets the Treg colour.
  const float* from = type == AgentType::Tgam ? _tgamColor : type == AgentType::Tcyt ? _tcytColor : _tregColor;
  std::copy(from, from + 4, rgba);
}
