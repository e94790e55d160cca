/*
 * Carries one bacterium through creation, copying, growth, division and starvation. Both grow
 * overloads change the biomass first and then hand over to divideOrStarve, which returns a
 * daughter, marks the bacterium dead or does neither. Death only sets the state and the decay
 * clock here; moving the bacterium to another list is left to the group, which tests isDead after
 * the step. The drug entries are raw owned pointers, so a usable copy needs clone, not the copy
 * constructor alone.
 */
#include "model/mtb/mtb.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/mtb/mtbfba.h"
#include "model/mtb/mtbgrowthlaw.h"
#include "model/mtb/mtbtissue.h"
#include "model/mtb/nutrients.h"
#include "model/params/zereparam.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace
{
const double COMPARTMENT_VOLUME = 8e-12;  // litres
const double MACROPHAGE_VOLUME = 4.85e-12;
}  // namespace

std::ostream& operator<<(std::ostream& os, MtbStateDef::State s)
{
  static const char* const NAMES[] = {"active", "dead"};
  // The state's value indexes NAMES, so the array must follow the enum's order; any other value
  // prints nothing.
  if (s == MtbStateDef::MTB_ACTIVE || s == MtbStateDef::MTB_DEAD)
    os << NAMES[s];
  return os;
}

Mtb::Mtb()
  : Agent(),
    state(MTB_DEAD),
    nextState(MTB_DEAD),
    biomass(0.0),
    reserve(0.0),
    storedGrowthRate(0.0),
    mtbTracking(false),
    reserveProduction(0.0),
    reserveConsumption(0.0),
    O2delta(0.0),
    GlcDelta(0.0),
    TAGdelta(0.0),
    biomassDegRate(0.0),
    effectiveGrowthRate(0.0),
    tagLostMaxReserveCorrection(0.0),
    generationTime(0),
    nrDivisions(0),
    parentID(0),
    _decayClock(0)
{
}

Mtb::Mtb(int birthTime_, Pos2D pos_, State s, MtbTissue& grid)
  : Agent(birthTime_, -1, pos_, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0),
    state(s),
    nextState(s),
    biomass(_PARAM(Mtb_Agents_initialBiomass)),
    reserve(_PARAM(Mtb_Agents_initialReserve)),
    storedGrowthRate(0.0),
    mtbTracking(false),
    reserveProduction(0.0),
    reserveConsumption(0.0),
    O2delta(0.0),
    GlcDelta(0.0),
    TAGdelta(0.0),
    biomassDegRate(0.0),
    effectiveGrowthRate(0.0),
    tagLostMaxReserveCorrection(0.0),
    generationTime(0),
    nrDivisions(0),
    parentID(0),
    _decayClock(0)
{
  grid.defineAntibioticConcentrationList(abxConcentrationList);
}

Mtb::Mtb(int birthTime_, Pos2D pos_, State s, bool randomize, double min, double max, double rate, MtbTissue& grid)
  : Mtb(birthTime_, pos_, s, grid)
{
  // The stored value is the chosen rate minus 1.0.
  storedGrowthRate = (randomize ? g_Rand.getReal(min, max) : rate) - 1.0;
}

Mtb::~Mtb()
{
  for (AntibioticConcentration* entry : abxConcentrationList)
    delete entry;
}

void Mtb::print() const
{
  if (state != MTB_ACTIVE && state != MTB_DEAD)
    throw std::runtime_error("Unknown Mtb state");
  std::cout << "Mtb - " << birthTime << " - " << state << std::endl;
}

Mtb* Mtb::clone() const
{
  // The copy constructor copies the entry pointers, so for a moment both bacteria hold the same
  // entries. The next call gives the copy its own; without it both destructors would delete the
  // same objects.
  Mtb* copy = new Mtb(*this);
  AntibioticConcentration::cloneAntibioticConcentrationList(abxConcentrationList, copy->abxConcentrationList);
  return copy;
}

void Mtb::deepCopy(Mtb* other) const
{
  if (other->abxConcentrationList.size() != abxConcentrationList.size())
    throw std::runtime_error("Mtb::deepCopy, the drug lists differ in length");
  AntibioticConcentration::cloneAntibioticConcentrationList(abxConcentrationList, other->abxConcentrationList);
}

double Mtb::getGrowthRate(MtbGroupLocation location, bool randomize, int time, int caseatedNeighbours, int count) const
{
  // Every location except MTB_INTRACELLULAR takes the extracellular law. time matters only inside,
  // count and caseatedNeighbours only outside.
  if (location == MTB_INTRACELLULAR)
    return intracellularGrowthRate(randomize ? storedGrowthRate : _PARAM(Mtb_Numbers_growthRateIntMtb), time);
  return extracellularGrowthRate(randomize ? storedGrowthRate : _PARAM(Mtb_Numbers_growthRateExtMtb), count,
                                 caseatedNeighbours);
}

double Mtb::getGrowthRate(const Nutrients& nutrients, bool interpolate, double volume) const
{
  return MtbFba::quantityLookup(nutrients, reserve, interpolate, volume).growthRate;
}

Mtb* Mtb::divideOrStarve(int time, double& starved, MtbGroupLocation location, double mutationRounds)
{
  // Division is tested first and includes the threshold itself; death needs a biomass strictly
  // below its own. Null means either no event or starvation, so the result alone does not tell
  // them apart.
  if (biomass >= _PARAM(Mtb_Agents_divisionThreshold))
    return divide(time, location, mutationRounds);
  if (biomass < _PARAM(Mtb_Agents_deathThreshold))
  {
    state = nextState = MTB_DEAD;
    _decayClock = _PARAM(Mtb_Agents_decayTime);
    starved += 1.0;
  }
  return nullptr;
}

Mtb* Mtb::grow(int time, double& starved, int caseatedNeighbours, int count, bool randomize, MtbGroupLocation location,
               double mutationRounds)
{
  const double g = getGrowthRate(location, randomize, time, caseatedNeighbours, count);
  storedGrowthRate = g;
  biomass = biomass + g * biomass;
  Mtb* daughter = divideOrStarve(time, starved, location, mutationRounds);
  // The daughter's mutations do not change its rate.
  if (daughter)
    daughter->storedGrowthRate = storedGrowthRate;
  return daughter;
}

Mtb* Mtb::grow(int time, Nutrients& nutrients, bool interpolate, double& starved, MtbGroupLocation location,
               double mutationRounds)
{
  const bool inside = location == MTB_INTRACELLULAR;
  const double volume = inside ? MACROPHAGE_VOLUME : COMPARTMENT_VOLUME;
  const MtbFba::FbaQuantityItem q = MtbFba::quantityLookup(nutrients, reserve, interpolate, volume);
  storedGrowthRate = q.growthRate;
  // The biomass before growth scales every table quantity below, so it is saved before biomass
  // changes. With b = 2, g = 0.05 and a degradation rate of 0.01 the new biomass is 2.08.
  const double b = biomass;
  biomassDegRate = MtbFba::calculateActualDegRateBiomass(nutrients._O2, volume);
  const double g = inside ? intracellularGrowthRate(q.growthRate, time) : q.growthRate;
  effectiveGrowthRate = g - biomassDegRate;
  biomass = b + (g - biomassDegRate) * b;

  reserve = reserve + b * q.reserveProduction - b * q.reserveConsumption;
  // Written as a negated test so that NaN also becomes 0.
  if (!(reserve > 0.0))
    reserve = 0.0;
  // Reserve above the maximum is first set against the TAG taken up, and only the rest counts as
  // lost. With a maximum of 10, a reserve of 10.5 and tagTaken 0.3, the excess 0.5 leaves -0.2:
  // the loss is 0.2 and the uptake 0.
  double tagTaken = b * q.TAGdelta;
  bool capped = false;
  const double maxReserve = _PARAM(Mtb_Agents_maxReserve);
  if (reserve > maxReserve)
  {
    const double excess = reserve - maxReserve;
    reserve = maxReserve;
    tagTaken -= excess;
    capped = excess > 0.0;
  }
  tagLostMaxReserveCorrection = 0.0;
  if (tagTaken < 0.0)
  {
    tagLostMaxReserveCorrection = -tagTaken;
    tagTaken = 0.0;
  }
  if (!inside)
  {
    const double o2 = nutrients._O2 - b * q.O2delta;
    const double glucose = nutrients._glucose - b * q.GlcDelta;
    const double tag = nutrients._tag - tagTaken;
    nutrients._O2 = o2 > 0.0 ? o2 : 0.0;
    nutrients._glucose = glucose > 0.0 ? glucose : 0.0;
    nutrients._tag = tag > 0.0 ? tag : 0.0;
  }
  // Recorded before divideOrStarve, so a daughter cloned there starts with the same values.
  // TAGdelta is the amount after the cap, already multiplied by b; O2delta and GlcDelta stay as
  // the table gave them.
  reserveProduction = capped ? 0.0 : q.reserveProduction;
  reserveConsumption = q.reserveConsumption;
  O2delta = q.O2delta;
  GlcDelta = q.GlcDelta;
  TAGdelta = tagTaken;

  Mtb* daughter = divideOrStarve(time, starved, location, mutationRounds);
  if (daughter)
    daughter->storedGrowthRate = q.growthRate;
  return daughter;
}

Mtb* Mtb::divide(int time, MtbGroupLocation location, double mutationRounds)
{
  const double u = g_Rand.getReal();
  const double f = _PARAM(Mtb_Agents_divisionFraction);
  // The draw decides which side gets the fraction f. With f = 0.6, u = 0.7 gives the parent 0.6
  // and the daughter 0.4, and u = 0.3 the reverse; the shares add up to 1, so biomass and reserve
  // are conserved.
  const double parentShare = u >= 0.5 ? f : 1.0 - f;
  const double daughterShare = u >= 0.5 ? 1.0 - f : f;

  Mtb* daughter = clone();
  biomass *= parentShare;
  reserve *= parentShare;
  daughter->biomass *= daughterShare;
  daughter->reserve *= daughterShare;

  // Must be computed before birthTime is overwritten; the parent's age restarts at the division
  // too.
  const int generation = time - birthTime;
  birthTime = daughter->birthTime = time;
  generationTime = daughter->generationTime = generation;
  ++nrDivisions;
  daughter->nrDivisions = 0;
  // The clone still carries the parent's id, so it needs a fresh one here.
  daughter->id = _nextID++;
  daughter->parentID = id;

  daughter->mutateAtDivision(generation, location, mutationRounds);
  return daughter;
}
