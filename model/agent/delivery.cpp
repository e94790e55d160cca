/*
 * Models a drug-carrying particle as an agent that is external, internal or dead. Its drug sits in
 * concentric shells, held as two parallel sets of concentration lists, current and next, which the
 * particle owns and deep-copies; the remaining mass is read from the current set. The state
 * functions derive _nextState from _degStatus and _currSize and leave _state as it was. Only an
 * external particle may move, at a period derived from its diffusivity and then by chance.
 */
#include "model/agent/delivery.h"

#include "model/core/rand.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace
{
// 4 pi / 3, as the release formulas write it.
const double SPHERE = 4.188790204;

// The word print writes per state.
const char* const PRINT_WORDS[Delivery::NSTATES] = {"External", "Internal", "Decayed"};
}  // namespace

// Indexed by State, so the order must follow the enumerators; operator<< prints these, while print
// uses the longer words above.
const char* const Delivery::_deliveryStrings[Delivery::NSTATES] = {"Ext", "Int", "Dead"};

Delivery::Delivery()
  : Agent(),
    _state(DELIVERY_EXT),
    _nextState(DELIVERY_EXT),
    _size(0.0),
    _currSize(0.0),
    _charge(0.0),
    _degStatus(1.0),
    _targetLigand(0.0),
    _releaseType(0),
    _pCurrentDeliveryIntervalAbxConcList(nullptr),
    _pNextDeliveryIntervalAbxConcList(nullptr),
    _gridSize(0.0),
    _numIntDelivery(0.0),
    _numExtDelivery(0.0)
{
  // Both lists must exist even when empty: copying a particle dereferences them without a null
  // check.
  _pCurrentDeliveryIntervalAbxConcList = new DeliveryIntervalAbxConcList();
  _pNextDeliveryIntervalAbxConcList = new DeliveryIntervalAbxConcList();
}

Delivery::Delivery(int time, Pos2D pos, State state, YbGrid& grid)
  : Agent(time, -1, pos, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0),
    _state(state),
    _nextState(state),
    _size(0.0),
    _currSize(0.0),
    _charge(0.0),
    _degStatus(1.0),
    _targetLigand(0.0),
    _releaseType(0),
    _pCurrentDeliveryIntervalAbxConcList(nullptr),
    _pNextDeliveryIntervalAbxConcList(nullptr),
    _gridSize(0.0),
    _numIntDelivery(0.0),
    _numExtDelivery(0.0)
{
  const Params& p = *ZereParam::getInstance();
  // One uniform draw per particle, within the deviation on either side of the mean; _currSize
  // starts at the same value.
  _size = _currSize =
      g_Rand.getReal(p.DDTS_particleSize - p.DDTS_particleSizeDev, p.DDTS_particleSize + p.DDTS_particleSizeDev);
  _charge = p.DDTS_particleCharge;
  _targetLigand = p.DDTS_targetingLigand;
  _releaseType = p.DDTS_releaseType;
  _pCurrentDeliveryIntervalAbxConcList = new DeliveryIntervalAbxConcList();
  _pNextDeliveryIntervalAbxConcList = new DeliveryIntervalAbxConcList();
  // Shell thickness is the radius over the number of shells: size 10 with 5 shells gives 1.
  _gridSize = 0.5 * _size / p.DDTS_numDis;

  const int shells = _releaseType == 1 ? 1 : p.DDTS_numDis;
  // Without shells both lists stay empty, and getMassRemainVec returns an empty vector.
  if (shells < 1)
    return;
  // Each list gets concentration entries of its own, since the destructor deletes the entries of
  // both.
  defineDeliveryIntervalAbxConcList(_pCurrentDeliveryIntervalAbxConcList, shells, grid);
  defineDeliveryIntervalAbxConcList(_pNextDeliveryIntervalAbxConcList, shells, grid);
}

Delivery::Delivery(const Delivery& other)
  : Agent(other),
    _state(other._state),
    _nextState(other._nextState),
    _size(other._size),
    _currSize(other._currSize),
    _charge(other._charge),
    _degStatus(other._degStatus),
    _targetLigand(other._targetLigand),
    _releaseType(other._releaseType),
    _pCurrentDeliveryIntervalAbxConcList(nullptr),
    _pNextDeliveryIntervalAbxConcList(nullptr),
    _gridSize(other._gridSize),
    _numIntDelivery(other._numIntDelivery),
    _numExtDelivery(other._numExtDelivery)
{
  // The list pointers are null at this point, which the deletion inside this call accepts.
  cloneDeliveryIntervalLists(other);
}

Delivery::~Delivery()
{
  deleteDeliveryIntervalAbxConcList(_pCurrentDeliveryIntervalAbxConcList);
  deleteDeliveryIntervalAbxConcList(_pNextDeliveryIntervalAbxConcList);
}

// --- Shell lists ---------------------------------------------------------------

void Delivery::defineDeliveryIntervalAbxConcList(DeliveryIntervalAbxConcList* list, int n, YbGrid& grid)
{
  // Spreads each drug's initial load evenly over the whole sphere, so all shells start at the same
  // concentration. With radius 1 a load of 1 gives 1 / 4.18879 = 0.2387 in each shell.
  const double r = 0.5 * _size;
  const double sphere = SPHERE * r * r * r;
  for (int i = 0; i < n; ++i)
  {
    list->push_back(new AbxConcList());
    AbxConcList& shell = *list->back();
    grid.defineAntibioticConcentrationList(shell);
    for (AntibioticConcentration* entry : shell)
      entry->setConcentration(entry->getAbxgrid()->getInitialLoadMass() / sphere);
  }
}

// Frees all three levels: the entries, the shells and the list itself. The caller's pointer
// dangles afterwards and must be replaced or dropped.
void Delivery::deleteDeliveryIntervalAbxConcList(DeliveryIntervalAbxConcList* list)
{
  if (!list)
    return;
  for (AbxConcList* shell : *list)
  {
    for (AntibioticConcentration* entry : *shell)
      delete entry;
    delete shell;
  }
  delete list;
}

// Appends to the target, which therefore has to be empty for the shell indices to match the
// source.
void Delivery::cloneDeliveryIntervalAbxConcList(const DeliveryIntervalAbxConcList* from,
                                                DeliveryIntervalAbxConcList* to) const
{
  for (const AbxConcList* shell : *from)
  {
    // Copying the list brings over only pointers. The new shell must end up with its own entries,
    // or two particles would delete the same ones.
    to->push_back(new AbxConcList(*shell));
    AntibioticConcentration::cloneAntibioticConcentrationList(*shell, *to->back());
  }
}

void Delivery::cloneDeliveryIntervalLists(const Delivery& from)
{
  // The replacements are built before the old lists go, so the source is still intact while it is
  // read, even if it is this particle.
  DeliveryIntervalAbxConcList* current = new DeliveryIntervalAbxConcList();
  DeliveryIntervalAbxConcList* next = new DeliveryIntervalAbxConcList();
  cloneDeliveryIntervalAbxConcList(from._pCurrentDeliveryIntervalAbxConcList, current);
  cloneDeliveryIntervalAbxConcList(from._pNextDeliveryIntervalAbxConcList, next);
  deleteDeliveryIntervalAbxConcList(_pCurrentDeliveryIntervalAbxConcList);
  deleteDeliveryIntervalAbxConcList(_pNextDeliveryIntervalAbxConcList);
  _pCurrentDeliveryIntervalAbxConcList = current;
  _pNextDeliveryIntervalAbxConcList = next;
}

void Delivery::updateDeliveryIntervalAbxConcList(const std::vector<AntibioticSimulationGrid*>& records,
                                                 DeliveryIntervalAbxConcList* list)
{
  for (AbxConcList* shell : *list)
    AntibioticConcentration::updateAntibioticConcentrationList(*shell, records, AgentType::Delivery, getID());
}

// Entries of both sets hold a pointer to their drug's grid, so the two must be updated together.
void Delivery::updateAllDeliveryIntervalAbxConcList(const std::vector<AntibioticSimulationGrid*>& records)
{
  updateDeliveryIntervalAbxConcList(records, _pCurrentDeliveryIntervalAbxConcList);
  updateDeliveryIntervalAbxConcList(records, _pNextDeliveryIntervalAbxConcList);
}

void Delivery::displayDeliveryIntervalAbxConcList(const std::string& label,
                                                  const DeliveryIntervalAbxConcList& list) const
{
  std::cout << std::endl
            << label << ", id: " << getID() << ", state: " << _state << ", next state: " << _nextState
            << ", this: " << static_cast<const void*>(this)
            << ", &deliveryIntervalAbxConcList: " << static_cast<const void*>(&list) << ", size: " << list.size()
            << std::endl;
  for (std::size_t i = 0; i < list.size(); ++i)
  {
    const AbxConcList& shell = *list[i];
    std::cout << "index: " << i << ", address: " << static_cast<const void*>(&shell) << ", size: " << shell.size()
              << std::endl;
    // Shells with 11 or more entries get the summary line only.
    if (shell.size() < 11)
      for (const AntibioticConcentration* entry : shell)
        std::cout << static_cast<const void*>(entry) << " " << static_cast<const void*>(entry->getAbxgrid())
                  << std::endl;
  }
  std::cout << std::endl;
}

std::vector<double> Delivery::getMassRemainVec() const
{
  const DeliveryIntervalAbxConcList& shells = *_pCurrentDeliveryIntervalAbxConcList;
  // The first shell sets the number of drugs; the other shells are expected to list the same drugs
  // in the same order.
  std::vector<double> mass(shells.empty() ? 0 : shells[0]->size(), 0.0);
  for (std::size_t j = 0; j < mass.size(); ++j)
    mass[j] = massRemain(j);
  return mass;
}

// Sums volume times concentration of drug j over the current shells. The volumes telescope, so a
// freshly filled particle whose shells span the full radius gives back its initial load.
double Delivery::massRemain(std::size_t j) const
{
  const DeliveryIntervalAbxConcList& shells = *_pCurrentDeliveryIntervalAbxConcList;
  double mass = 0.0;
  for (std::size_t i = 0; i < shells.size(); ++i)
    mass += shellVolume(static_cast<int>(i) + 1) * shells[i]->at(j)->getConcentration();
  return mass;
}

// Shells count from 1 at the centre, hence the + 1 in massRemain. With a thickness of 1, shell 1
// is the full ball, 4.19, and shell 2 is 4.19 * (8 - 1) = 29.3.
double Delivery::shellVolume(int i) const
{
  const double outer = i * _gridSize;
  const double inner = (i - 1) * _gridSize;
  return SPHERE * (outer * outer * outer - inner * inner * inner);
}

// --- Degradation and next state ------------------------------------------------

void Delivery::degrade()
{
  switch (_state)
  {
    case DELIVERY_EXT:
    // Decay compounds with each call: at a rate of 1e-4 the status goes from 1 to 0.942, then
    // 0.887.
    case DELIVERY_INT: _degStatus *= std::exp(-600.0 * _PARAM(DDTS_Diff_particleDeg)); return;
    case DELIVERY_DEAD: throw std::runtime_error("Trying to degrade a DEAD Delivery -- This shouldn't happen");
  }
  throw std::runtime_error("Invalid Delivery State");
}

void Delivery::nextStateOfLive()
{
  // Degrading comes before the cutoff test, so a particle that drops below it is marked dead in
  // the same call. Every call degrades once more, so this must run once per step.
  if (_releaseType == 2)
    degrade();
  const double cutOff = _PARAM(DDTS_degCutOff);
  // One cutoff serves both the status and the size; a value equal to it keeps the particle alive.
  _nextState = _degStatus < cutOff || _currSize < cutOff ? DELIVERY_DEAD : _state;
}

void Delivery::computeNextState(const StepContext&)
{
  switch (_state)
  {
    case DELIVERY_EXT:
    case DELIVERY_INT: nextStateOfLive(); return;
    // Dead is final, and returning here keeps a dead particle away from degrade, which throws for
    // it.
    case DELIVERY_DEAD: _nextState = DELIVERY_DEAD; return;
  }
  throw std::runtime_error("Invalid Delivery State");
}

void Delivery::handleExt(int, YbGrid&, Stats&, bool, bool, bool)
{
  nextStateOfLive();
}

void Delivery::handleInt(int, YbGrid&, Stats&, bool, bool, bool)
{
  nextStateOfLive();
}

// --- Movement --------------------------------------------------------------------

double Delivery::movementPeriod()
{
  const Params& p = *ZereParam::getInstance();
  const double D = p.DDTS_diffusivityParticle;
  // Zero, negative and NaN diffusivities all give 0, which move takes as never moving.
  if (!(D > 0.0))
    return 0.0;
  // Diffusion time L * L / (4 D) for a length of 0.002, with D scaled by 0.2 / size, in units of
  // 600 and rounded down. D = 1e-10 and size 0.2 give 16.7, so 16; doubling the size gives 33.
  const double steps = std::floor(0.002 * 0.002 / (4.0 * D * 0.2 / p.DDTS_particleSize) / 600.0);
  // A fast particle's period truncates to 0: it may move every step.
  return steps >= 1.0 ? steps : 1.0;
}

void Delivery::move(YbGrid& grid, int time)
{
  if (_state == DELIVERY_INT || _state == DELIVERY_DEAD)
    throw std::runtime_error("DELIVERY_DEAD/INT - Attempting to move");
  if (_state != DELIVERY_EXT)
    throw std::runtime_error("Invalid Delivery State - Move Function");

  // The candidate is picked before the period test, so moveAgent runs on every call; reordering
  // would change any random draws it makes.
  const Pos2D candidate = moveAgent(grid);
  const double p = grid.canMoveDelivery(candidate);
  const double period = movementPeriod();
  // Moves only at ages that are multiples of the period: with 16, at ages 0, 16, 32.
  if (!(period > 0.0) || std::fmod(static_cast<double>(time - birthTime), period) != 0.0)
    return;
  // Accepts the move with probability p. The test for 0 skips the draw and also stops a draw of
  // exactly 0 from letting a blocked move through.
  if (p == 0.0 || p < g_Rand.getReal())
    return;
  // Checked after the draw, so a caseated candidate still uses up a random number; the particle
  // then stays put, with no second candidate.
  if (grid.isCaseated(candidate))
    return;
  moveTo(grid, candidate, true);
}

// --- Statistics and printing -------------------------------------------------------

void Delivery::updateStatistics(Stats& stats) const
{
  // A dead particle still counts as an agent but not in the per-state delivery counts.
  stats.incNrOfAgents(static_cast<int>(AgentType::Delivery));
  if (_state == DELIVERY_EXT || _state == DELIVERY_INT)
    stats.incNrOfDelivery(getState());
}

void Delivery::print() const
{
  if (_state < 0 || _state >= NSTATES)
    throw std::runtime_error("Unknown Delivery state");
  std::cout << "Delivery - " << birthTime << " - " << PRINT_WORDS[_state] << std::endl;
}

std::ostream& operator<<(std::ostream& os, const Delivery::State& state)
{
  // An invalid state writes nothing and sets badbit, so later output to the stream is dropped
  // until it is cleared.
  if (state >= 0 && state < Delivery::NSTATES)
    os << Delivery::_deliveryStrings[state];
  else
    os.setstate(std::ios_base::badbit);
  return os;
}
