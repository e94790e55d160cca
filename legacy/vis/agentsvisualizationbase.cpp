// The legacy edition's agent layer settings: no colour table, the fixed
// colours at one of two transparency values.
#include "vis/agentsvisualizationbase.h"
#include "vis/agentrgb.h"

namespace
{
const float* tcellRGB(AgentType type)
{
  return type == AgentType::Tgam ? TGAM_RGB : type == AgentType::Tcyt ? TCYT_RGB : TREG_RGB;
}
}  // namespace

float AgentsVisualizationBase::initialAlpha()
{
  return 0.7f;
}

void AgentsVisualizationBase::initEditionMembers()
{
  // The panel sets both transparency values before the first paint.
  _alpha2 = 0.7f;
  copyAgentColorRGB(_deliveryColor, DELIVERY_RGB, _alpha);
  copyAgentColorRGB(_extMtbColor, EXT_MTB_RGB, _alpha);
}

float AgentsVisualizationBase::alpha2() const
{
  return _alpha2;
}

void AgentsVisualizationBase::setTransparency(float alpha)
{
  _alpha = alpha;
  _alpha2 = alpha;
  _deliveryColor[3] = alpha;
  _extMtbColor[3] = alpha;
}

void AgentsVisualizationBase::copyMacStateColor(int state, float* rgba) const
{
  copyAgentColorRGB(rgba, MAC_RGB[state], _alpha2);
}

void AgentsVisualizationBase::tcellColor(AgentType type, float* rgba) const
{
  copyAgentColorRGB(rgba, tcellRGB(type), _alpha);
}
