#ifndef YB_MODEL_ENGINE_LISTEDAGENTS_H
#define YB_MODEL_ENGINE_LISTEDAGENTS_H

// The classes of every kind of agent AgentLists lists, whole: what a walk
// over all of the lists (a copy, a deletion, a step's pass) needs. The
// fibroblast is the simulator's alone.
#include "model/agent/dcellzere.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/edition.h"
#include "model/agent/delivery.h"
#if !YB_LEGACY
#include "model/agent/fibroblast.h"
#endif

#endif
