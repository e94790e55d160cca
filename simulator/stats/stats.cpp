/*
 * Builds, copies, resets and frees the simulator's part of the statistics record. Stats owns its
 * extents through _granulomaExtent, while _pAreaCellDensityExtent and _pMtbExtent only point into
 * that list. Every new list, whether created, cloned or loaded, therefore goes through
 * replaceGranulomaExtents, which sets all three together.
 */
#include "model/stats/stats.h"

#include "model/core/grid2d.h"
#include "model/params/zereparam.h"
#include "model/stats/areacelldensityextent.h"
#include "model/stats/histogrambins.h"
#include "model/stats/mtbextent.h"
#include "model/stats/tcellextent.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

using histogrambins::binCount;

namespace
{
void failCount(const char* what, int n, int atLeast)
{
  std::cerr << std::endl
            << "*** ERROR: invalid mtb number of " << what << " of " << n << ", it should be >= " << atLeast << "."
            << std::endl
            << std::endl;
  // This function never returns, so checkCounts can go on to its next test without handling a
  // failure.
  throw std::runtime_error("Fatal error");
}

// Refuses the counts before anything is built; returns the burst count.
int checkCounts(int growthRateSamples, bool useFba, bool mtbAsAgents, int biomassSamples, int reserveSamples)
{
  if (growthRateSamples < 0)
    failCount("random growth samples", growthRateSamples, 0);
  // A count matters only when its feature is on: 0 reserve samples pass without useFba and fail
  // with it.
  if (mtbAsAgents && biomassSamples < 0)
    failCount("biomass samples", biomassSamples, 0);
  if (useFba && reserveSamples < 1)
    failCount("reserve samples", reserveSamples, 1);
  return histogrambins::checkedBurstCount();
}

MtbStats totalMtbStats(const MtbStats& intra, const MtbStats& extra, int growthRateSamples, int biomassSamples,
                       int reserveSamples)
{
  // The total must cover both ranges: intra 0.1 to 0.5 and extra 0.2 to 0.9 give 0.1 to 0.9.
  const double lower = std::min(extra.getMinGrowthRate(), intra.getMinGrowthRate());
  const double upper = std::max(extra.getMaxGrowthRate(), intra.getMaxGrowthRate());
  return MtbStats("total", binCount(growthRateSamples), false, lower, upper, binCount(biomassSamples),
                  binCount(reserveSamples));
}
}  // namespace

// Delegating lets the burst count that checkCounts returns size _intMtbFreq in the other
// constructor's initialiser list.
Stats::Stats(int growthRateSamples, bool useFba, bool mtbAsAgents, int biomassSamples, int reserveSamples)
  : Stats(checkCounts(growthRateSamples, useFba, mtbAsAgents, biomassSamples, reserveSamples), growthRateSamples,
          useFba, mtbAsAgents, biomassSamples, reserveSamples)
{
}

// _mtbStatsTotal is computed from the intra and extra stats, so the class must declare it after
// both: members are initialised in declaration order. _intMtbFreq has a slot for each count from 0
// to burstCount, so a burst count of 20 gives 21 slots.
Stats::Stats(int burstCount, int growthRateSamples, bool useFba, bool mtbAsAgents, int biomassSamples,
             int reserveSamples)
  : _growthRateSamples(growthRateSamples),
    _biomassSamples(biomassSamples),
    _reserveSamples(reserveSamples),
    _o2WholeGrid(),
    _o2NormalTissue(),
    _o2Granuloma(),
    _intMtbFreq(static_cast<std::size_t>(burstCount + 1), 0u),
    _macStat1Stat3All(),
    _macStat1Stat3NotResting(),
    _macIntMtbByState(),
    _mtbStatsIntra("intra-cellular", binCount(growthRateSamples), useFba, _PARAM(Mtb_Numbers_growthRateIntMtbMin),
                   _PARAM(Mtb_Numbers_growthRateIntMtbMax), binCount(biomassSamples), binCount(reserveSamples)),
    _mtbStatsExtra("extra-cellular", binCount(growthRateSamples), useFba, _PARAM(Mtb_Numbers_growthRateExtMtbMin),
                   _PARAM(Mtb_Numbers_growthRateExtMtbMax), binCount(biomassSamples), binCount(reserveSamples)),
    _mtbStatsTotal(totalMtbStats(_mtbStatsIntra, _mtbStatsExtra, growthRateSamples, biomassSamples, reserveSamples)),
    _tcellMacInteraction(StatsIndexTraits<MacStateIndex>::size, 0),
    _tcellExposedMacInteraction(StatsIndexTraits<MacStateIndex>::size, 0),
    _granulomaExtent(),
    _pAreaCellDensityExtent(nullptr),
    _pMtbExtent(nullptr)
{
  _TimePerStep = 0.0;
  // The MtbStats were already sized from the arguments, so this changes only the stored count.
  // Without mtbAsAgents, checkCounts lets even -1 through, and it is stored as 0.
  if (!mtbAsAgents)
    _biomassSamples = 0;
  if (!useFba)
    _reserveSamples = 0;
  createExtents();
  clear();
}

// These rows expand to nothing, so the two inclusions of stats.def below produce code for the
// scalar and array rows alone. Other members are copied by hand, and a new one must be added to
// both the copy constructor and the assignment.
#define YB_STATS_GROUP(edition, title)
#define YB_STATS_MTB_STATS(edition)
#define YB_STATS_EXTENTS(edition)

// Each generated initialiser brings its own trailing comma, so the handwritten ones have to follow
// the inclusion.
Stats::Stats(const Stats& other)
  :
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) YB_ROW_IN(edition, _##name(other._##name), )
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) YB_ROW_IN(edition, _##name(other._##name), )
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
    _o2WholeGrid(other._o2WholeGrid),
    _o2NormalTissue(other._o2NormalTissue),
    _o2Granuloma(other._o2Granuloma),
    _intMtbFreq(other._intMtbFreq),
    _macStat1Stat3All(other._macStat1Stat3All),
    _macStat1Stat3NotResting(other._macStat1Stat3NotResting),
    _macIntMtbByState(other._macIntMtbByState),
    _mtbStatsIntra(other._mtbStatsIntra),
    _mtbStatsExtra(other._mtbStatsExtra),
    _mtbStatsTotal(other._mtbStatsTotal),
    _tcellMacInteraction(other._tcellMacInteraction),
    _tcellExposedMacInteraction(other._tcellExposedMacInteraction),
    _granulomaExtent(),
    _pAreaCellDensityExtent(nullptr),
    _pMtbExtent(nullptr)
{
  // The copy gets its own extents, and its typed pointers are found among the clones. Copying the
  // other object's pointers would leave two owners of the same extents.
  replaceGranulomaExtents(cloneExtents(other._granulomaExtent));
}

Stats& Stats::operator=(const Stats& other)
{
  if (this == &other)
    return *this;
  // Cloning comes before any member is assigned, so a clone that throws leaves this object
  // unchanged.
  std::vector<GranulomaExtent*> extents = cloneExtents(other._granulomaExtent);
#define YB_STATS_SCALAR(edition, type, name, Acc, desc, reset) YB_ROW_IN(edition, _##name = other._##name;)
#define YB_STATS_ARRAY(edition, type, name, Acc, Index, desc, reset) YB_ROW_IN(edition, _##name = other._##name;)
#include "model/stats/stats.def"
#undef YB_STATS_ARRAY
#undef YB_STATS_SCALAR
  _macIntMtbByState = other._macIntMtbByState;
  _mtbStatsIntra = other._mtbStatsIntra;
  _mtbStatsExtra = other._mtbStatsExtra;
  _mtbStatsTotal = other._mtbStatsTotal;
  _o2WholeGrid = other._o2WholeGrid;
  _o2NormalTissue = other._o2NormalTissue;
  _o2Granuloma = other._o2Granuloma;
  _intMtbFreq = other._intMtbFreq;
  _macStat1Stat3All = other._macStat1Stat3All;
  _macStat1Stat3NotResting = other._macStat1Stat3NotResting;
  _tcellMacInteraction = other._tcellMacInteraction;
  _tcellExposedMacInteraction = other._tcellExposedMacInteraction;
  replaceGranulomaExtents(extents);
  return *this;
}

Stats::~Stats()
{
  freeExtents();
}

#undef YB_STATS_EXTENTS
#undef YB_STATS_MTB_STATS
#undef YB_STATS_GROUP

void Stats::resetOwnStepStats()
{
  _TimePerStep = 0.0;
}

void Stats::resetOwnAgentStats()
{
  _macIntMtbByState.fill(StatsAccumulator());
  _mtbStatsIntra.reset();
  _mtbStatsExtra.reset();
  _mtbStatsTotal.reset();
  std::fill(_tcellMacInteraction.begin(), _tcellMacInteraction.end(), 0);
}

void Stats::clearOwn()
{
  _macIntMtbByState.fill(StatsAccumulator());
  std::fill(_tcellMacInteraction.begin(), _tcellMacInteraction.end(), 0);
  std::fill(_tcellExposedMacInteraction.begin(), _tcellExposedMacInteraction.end(), 0);
}

void Stats::createExtents()
{
  std::vector<GranulomaExtent*> extents;
  // With room reserved, push_back cannot fail between creating an extent and storing its pointer,
  // so the catch block sees every extent made.
  extents.reserve(3);
  try
  {
    extents.push_back(new AreaCellDensityExtent("AreaCellDensity"));
    extents.push_back(new MtbExtent("Mtb"));
    extents.push_back(new TcellExtent("Tcell"));
  }
  catch (...)
  {
    for (GranulomaExtent* e : extents)
      delete e;
    throw;
  }
  replaceGranulomaExtents(extents);
}

std::vector<GranulomaExtent*> Stats::cloneExtents(const std::vector<GranulomaExtent*>& extents)
{
  std::vector<GranulomaExtent*> clones;
  // Reserved for the same reason as in createExtents: a clone is never left outside the list that
  // the catch block frees.
  clones.reserve(extents.size());
  try
  {
    for (const GranulomaExtent* e : extents)
      clones.push_back(e->clone());
  }
  catch (...)
  {
    for (GranulomaExtent* e : clones)
      delete e;
    throw;
  }
  return clones;
}

// Takes ownership of the extents, which must be an AreaCellDensity, an Mtb and a Tcell extent in
// that order. The test comes before anything is freed, so a refused list leaves the record as it
// was and still belongs to the caller. Do not pass _granulomaExtent itself, because freeExtents
// empties it before the copy.
void Stats::replaceGranulomaExtents(const std::vector<GranulomaExtent*>& extents)
{
  AreaCellDensityExtent* area = extents.size() == 3 ? dynamic_cast<AreaCellDensityExtent*>(extents[0]) : nullptr;
  MtbExtent* mtb = extents.size() == 3 ? dynamic_cast<MtbExtent*>(extents[1]) : nullptr;
  // extents[2] is reached only when area and mtb are set, which requires a size of exactly 3.
  if (area == nullptr || mtb == nullptr || dynamic_cast<TcellExtent*>(extents[2]) == nullptr)
    throw std::runtime_error("Stats::replaceGranulomaExtents: expected an AreaCellDensity, an Mtb and a Tcell extent");
  freeExtents();
  _granulomaExtent = extents;
  _pAreaCellDensityExtent = area;
  _pMtbExtent = mtb;
}

void Stats::freeExtents()
{
  for (GranulomaExtent* e : _granulomaExtent)
    delete e;
  _granulomaExtent.clear();
  _pAreaCellDensityExtent = nullptr;
  _pMtbExtent = nullptr;
}

// Treats the count as the area of a circle, in compartments, and returns its diameter. A count of
// 314 gives a radius of about 10 and a diameter of about 20 compartments, which is then converted
// to millimetres; 0 gives 0.
double Stats::extentDiameterMM(int count)
{
  return 2 * std::sqrt(count / 3.141592653) * GridSpecBase::MICROCMPT_LENGTH_MICRONS *
         GridSpecBase::MICRON_TO_MILLIMETER;
}

// Four thirds of the same circle's radius, but at least 1: a count of 1 gives about 0.75 and is
// raised to 1, 2 gives about 1.06, and 314 about 13.3.
double Stats::extentScalingFactor(int count)
{
  return std::max(1.0, (4.0 / 3.0) * std::sqrt(count / 3.141592653));
}
