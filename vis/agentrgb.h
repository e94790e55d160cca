#ifndef YB_VIS_AGENTRGB_H
#define YB_VIS_AGENTRGB_H

#include "model/agent/mac.h"

// Red, green and blue of the agent kinds: the simulator's default colours,
// the legacy edition's fixed ones.
inline constexpr float TGAM_RGB[3] = {1.0f, 0.71f, 0.76f};
inline constexpr float TCYT_RGB[3] = {0.5f, 0.0f, 0.5f};
inline constexpr float TREG_RGB[3] = {0.0f, 1.0f, 1.0f};
inline constexpr float DELIVERY_RGB[3] = {1.0f, 1.0f, 0.0f};
inline constexpr float EXT_MTB_RGB[3] = {0.67f, 0.67f, 0.0f};
// By Mac::State, Resting to Dead.
inline constexpr float MAC_RGB[Mac::NSTATES][3] = {{0.0f, 1.0f, 0.0f}, {1.0f, 0.65f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                                   {0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f},  {0.0f, 1.0f, 0.0f},
                                                   {1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 1.0f},  {1.0f, 1.0f, 1.0f}};

#endif
