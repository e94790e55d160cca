#ifndef YB_TESTS_SUPPORT_EDITIONBUILD_H
#define YB_TESTS_SUPPORT_EDITIONBUILD_H

// Builds a model or a statistics record the same way in either edition, so a
// shared test need not know how its edition takes the bacterial histograms'
// sample counts: the simulator takes them as they stand, the legacy edition
// through the MtbStat its start-up makes of them. Each edition's test
// program links its own definitions.

#include "model/agentbase/modelswitches.h"
#include "model/core/pos2d.h"
#include "model/engine/ybsimulation.h"
#include "model/stats/stats.h"

#include <memory>

namespace editionbuild
{
// A model of dim compartments with maxAgents slots each; the record's
// histograms have the given sample counts.
std::unique_ptr<YbSimulation> simulation(const Pos2D& dim, int maxAgents, const ModelSwitches& switches,
                                         int growthRateSamples, int biomassSamples, int reserveSamples);

// A fresh record whose histograms have the given sample counts.
Stats stats(int growthRateSamples, bool useFba, bool mtbAsAgents, int biomassSamples, int reserveSamples);
}

#endif
