/*
 * Moves a cell from active to myofibroblast to dead, and lets active cells divide. Bound TGF-beta,
 * bound IL-10 and aSMA build up in the cell through secretion, binding or the receptor equations,
 * and computeNextState compares them with thresholds and random draws. It writes only nextState,
 * while secrete and move act on the current state. The cell and its grid compartment are coupled
 * both ways, since binding and the solver change the grid's levels.
 */
#include "model/agent/fibroblast.h"

#include "model/agent/fibrofunc.h"
#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

// One set of equations serves all the cells; getDerivFunc creates it on first use.
std::unique_ptr<FibroFunc> Fibroblast::deriv;

namespace
{
const char* const _fibroblastStrings[Fibroblast::NSTATES] = {"Active", "Myo", "Dead"};
const char* const printWords[Fibroblast::NSTATES] = {"active", "myo", "dead"};

bool validState(int s)
{
  // An enum can hold a number outside its names, so this check must come before any lookup in the
  // two string tables.
  return s >= 0 && s < Fibroblast::NSTATES;
}
}  // namespace

Fibroblast::Fibroblast()
  : Agent(),
    state(FIB_DEAD),
    nextState(FIB_DEAD),
    timeBecameMyo(0),
    proliferationTime(-1),
    divisionCount(0),
    cumulativeBoundTGFB(0),
    cumulativeBoundIL10(0),
    TGFB1R(0),
    TGFB1Rint(0),
    TGFB1R_TGFB1A(0),
    TGFB1R_TGFB1Aint(0),
    cumulativeTGFB1R_TGFB1Aint(0),
    cumulativeASMA(0),
    IL10int(0)
{
  initReceptors();
}

// Receptor and TNF settings are taken from the macrophage parameters. Setting proliferationTime to
// the birth time means the clock does not hold back a new active cell's first division.
Fibroblast::Fibroblast(int birth, Pos2D pos_, State state_)
  : Agent(birth, _PARAM(Core_Fibroblast_maxAge), pos_, _PARAM(Molecular_TNF_Mac_meanTNFR1Mac),
          _PARAM(Molecular_TNF_Mac_stdTNFR1Mac), _PARAM(Molecular_TNF_Mac_meanTNFR2Mac),
          _PARAM(Molecular_TNF_Mac_stdTNFR2Mac), 0.0, _PARAM(Molecular_TNF_Mac_kTaceMac),
          _PARAM(Molecular_IL10_Mac_meanIL10RMac), _PARAM(Molecular_IL10_Mac_stdIL10RMac)),
    state(state_),
    nextState(state_),
    timeBecameMyo(0),
    proliferationTime(birth),
    divisionCount(0),
    cumulativeBoundTGFB(0),
    cumulativeBoundIL10(0),
    TGFB1R(0),
    TGFB1Rint(0),
    TGFB1R_TGFB1A(0),
    TGFB1R_TGFB1Aint(0),
    cumulativeTGFB1R_TGFB1Aint(0),
    cumulativeASMA(0),
    IL10int(0)
{
  initReceptors();
  // The value -1 switches division off for good; checkProliferation tests for it before comparing
  // times.
  if (state == FIB_MYO)
    proliferationTime = -1;
}

Fibroblast::~Fibroblast() {}

// Overwrites the zeros from the constructors' initialiser lists, so both constructors must call
// it.
void Fibroblast::initReceptors()
{
  const Params& p = *ZereParam::getInstance();
  TGFB1R = p.Molecular_TGFB_Fibroblast_initTGFB1R;
  TGFB1Rint = p.Molecular_TGFB_Fibroblast_initTGFB1Rint;
  TGFB1R_TGFB1A = p.Molecular_TGFB_Fibroblast_initTGFB1R_TGFB1A;
  TGFB1R_TGFB1Aint = p.Molecular_TGFB_Fibroblast_initTGFB1R_TGFB1Aint;
}

FibroFunc* Fibroblast::getDerivFunc()
{
  if (!deriv)
    deriv.reset(new FibroFunc());
  return deriv.get();
}

// ---- The step --------------------------------------------------------------

void Fibroblast::computeNextState(const StepContext& context)
{
  const int t = context.time;
  YbGrid& grid = context.grid;
  Stats& stats = context.stats;
  switch (state)
  {
    case FIB_ACTIVE:
    {
      const bool proliferated = checkProliferation(context, t, grid, stats);
      if (proliferated)
        context.fibroblastProliferationBegun = true;
      handleActive(t, grid, stats, proliferated);
      break;
    }
    case FIB_MYO: handleMyo(t, grid, stats); break;
    case FIB_DEAD: nextState = FIB_DEAD; break;
    default: throw std::runtime_error("Unknown Fibroblast state");
  }
}

// The cheap threshold tests run first and the random draw last, so a cell that fails a threshold
// uses up no random number. Reordering them would change the random sequence of the whole run. The
// negated comparisons also reject a NaN level.
bool Fibroblast::checkProliferation(const StepContext& context, int time, const YbGrid& grid, Stats& stats)
{
  const Params& p = *ZereParam::getInstance();
  if (proliferationTime == -1 || proliferationTime > time)
    return false;
  if (!(cumulativeBoundTGFB >= p.Core_Fibroblast_TgfbProlifThreshold))
    return false;
  if (!(cumulativeBoundIL10 < p.Core_Fibroblast_IL10ProlifMax))
    return false;
  if (!(grid.getTNF(pos) >= p.Core_Fibroblast_TNFThreshold))
    return false;

  // IL-10 bound so far makes division less likely.
  const double u = g_Rand.getReal();
  // With a maximum of 100 and 25 bound, the chance is 0.75. The earlier test against the maximum
  // keeps it above zero.
  const double chance = (p.Core_Fibroblast_IL10ProlifMax - cumulativeBoundIL10) / p.Core_Fibroblast_IL10ProlifMax;
  if (!(chance > u))
  {
    stats.incDeferredProliferation(static_cast<int>(getAgentType()));
    return false;
  }

  // A daughter needs a compartment with room for two cells.
  Pos2D where;
  // Lack of room is not counted as deferred. proliferationTime stays as it was, so the cell may
  // try again next step.
  if (!getProliferationLocation(grid, 2, context.proliferationSlots, where))
    return false;
  proliferate(context, time, where, stats);
  return true;
}

void Fibroblast::proliferate(const StepContext& context, int time, Pos2D where, Stats& stats)
{
  // The count and the clock advance before cloning, so the clone is made from the mother's updated
  // values.
  ++divisionCount;
  proliferationTime = time + _PARAM(Core_Fibroblast_proliferationTime);
  Fibroblast* daughter = static_cast<Fibroblast*>(clone());
  daughter->updateDaughter(context, time, where);
  stats.incProliferated(static_cast<int>(getAgentType()));
}

void Fibroblast::handleActive(int time, YbGrid& grid, Stats&, bool proliferated)
{
  // IL-10 is bound before the differentiation test, so mayDifferentiate sees the lowered level. A
  // cell that has just divided does not differentiate in the same step.
  nextState = FIB_ACTIVE;
  bindIL10(grid);
  if (proliferated || !mayDifferentiate(grid))
    return;

  const Params& p = *ZereParam::getInstance();
  const double u = g_Rand.getReal();
  // With aSMA 30, a maximum of 100 and a slope of 2, the cell changes when the draw is below 0.6.
  // A product above 1 makes the change certain.
  if (cumulativeASMA / p.Core_Fibroblast_maxASMA * p.Core_Myofibroblast_differentiation_Slope > u)
  {
    nextState = FIB_MYO;
    timeBecameMyo = time;
    proliferationTime = -1;
  }
}

// All three conditions must hold: enough TGF-beta bound so far, enough active TGF-beta relative to
// IL-10, and enough TNF in the compartment.
bool Fibroblast::mayDifferentiate(const YbGrid& grid) const
{
  const Params& p = *ZereParam::getInstance();
  if (!(cumulativeBoundTGFB >= p.Core_Fibroblast_myoBoundTGFBThreshold))
    return false;
  // The small offset keeps the ratio finite without IL-10.
  if (!(grid.getTGFBActive(pos) / (1e-7 + grid.getIl10(pos)) >= p.Core_Fibroblast_myoTGFBIL10Threshold))
    return false;
  return grid.getTNF(pos) >= p.Core_Fibroblast_TNFThreshold;
}

void Fibroblast::handleMyo(int time, YbGrid& grid, Stats&)
{
  const Params& p = *ZereParam::getInstance();
  // The draw is made even when the cell is too young to die, so each call uses one random number.
  // A cell that changed at time 200 with an age threshold of 50 can die from time 250 on.
  const double u = g_Rand.getReal();
  if (time - timeBecameMyo >= p.Core_Myofibroblast_deathAgeThreshold && p.Core_Myofibroblast_deathProb >= u)
  {
    nextState = FIB_DEAD;
    return;
  }
  nextState = FIB_MYO;
  bindIL10(grid);
}

void Fibroblast::bindIL10(YbGrid& grid)
{
  // Uptake is capped by what the compartment holds: with 2 present and a limit of 5, the cell
  // binds 2 and leaves 0, never a negative level.
  const double bound = std::min(grid.getIl10(pos), 600 * _PARAM(Core_il10BindingRate));
  grid.incIl10(pos, -bound);
  cumulativeBoundIL10 += bound;
}

void Fibroblast::addToSim(const StepContext& context)
{
  context.newFibroblasts.push_back(this);
}

// Gives the clone its own birth time, place and id before it is queued. It joins newFibroblasts
// rather than the main list, and the caller no longer holds it afterwards.
void Fibroblast::updateDaughter(const StepContext& context, int time, Pos2D where)
{
  birthTime = time;
  pos = where;
  id = _nextID++;
  addToSim(context);
}

void Fibroblast::updateASMA(TgfbrDynamicsMethod m)
{
  const Params& p = *ZereParam::getInstance();
  // With receptor dynamics on, the internalised complex drives aSMA; otherwise the bound total
  // does. A factor of 2 and a signal of 60 give 120, which a maximum of 100 cuts to 100.
  const double signal = m != TGFB_NONE ? cumulativeTGFB1R_TGFB1Aint : cumulativeBoundTGFB;
  cumulativeASMA = std::min(p.Core_Fibroblast_maxASMA, p.Core_Fibroblast_aSMAFactor * signal);
}

// ---- Receptor equations ---------------------------------------------------

void Fibroblast::solveMolecularScale(YbGrid& grid, double t, double h, ODESolvers::ODEMethod method, bool noSynthesis)
{
  FibroFunc& f = *getDerivFunc();
  const std::size_t n = f.dim();
  if (odeState.size() != n)
    odeState.resize(n, 0.0);
  // Reloads the whole vector from the cell and the grid, so nothing left in odeState from an
  // earlier step survives.
  writeValarrayFromMembers(grid, odeState);

  // One cell at a time, on the simulation thread: shared, made once.
  static std::valarray<double> error(0.0, FibroFunc::DIM);
  // Being static, the parameters still hold the previous cell's pointers until the next lines
  // replace them; all three must be set before stepping.
  static FibroFunc::Params_t params;
  params.fibroblast = this;
  params.grid = &grid;
  params.noSynthesis = noSynthesis;

  getStepper(method, static_cast<int>(n))->step(odeState, f, t, h, _lasttimestep, error, &params);

  // The slot order must match writeValarrayFromMembers and the equations in FibroFunc. A change in
  // one place has to be made in all three.
  const std::valarray<double>& y = odeState;
  grid.setTGFBInactive(pos, y[0]);
  grid.setTGFBActive(pos, y[1]);
  TGFB1R = y[2];
  TGFB1Rint = y[3];
  TGFB1R_TGFB1A = y[4];
  TGFB1R_TGFB1Aint = y[5];
  cumulativeTGFB1R_TGFB1Aint = y[6];
  cumulativeASMA = y[7];
  grid.setIl10(pos, y[8]);
  IL10int = y[9];
  cumulativeBoundTGFB = y[10];
  cumulativeBoundIL10 = y[11];
}

void Fibroblast::writeValarrayFromMembers(YbGrid& grid, std::valarray<double>& y) const
{
  y[0] = grid.getTGFBInactive(pos);
  y[1] = grid.getTGFBActive(pos);
  y[2] = TGFB1R;
  y[3] = TGFB1Rint;
  y[4] = TGFB1R_TGFB1A;
  y[5] = TGFB1R_TGFB1Aint;
  y[6] = cumulativeTGFB1R_TGFB1Aint;
  y[7] = cumulativeASMA;
  y[8] = grid.getIl10(pos);
  y[9] = IL10int;
  y[10] = cumulativeBoundTGFB;
  y[11] = cumulativeBoundIL10;
}

// ---- Secretion and movement ------------------------------------------------

void Fibroblast::secrete(YbGrid& grid, const StepSwitches& sw, double dt)
{
  // Myofibroblasts only lay down collagen, active cells only handle TGF-beta, and dead cells do
  // nothing.
  switch (state)
  {
    case FIB_MYO: secreteCollagen(grid, dt); break;
    case FIB_DEAD: break;
    case FIB_ACTIVE:
      secTGFB(grid, sw.tgfbrDynamics, sw.tgfbDepletion, _PARAM(Core_Fibroblast_tgfbBindingRate), dt);
      break;
    default: throw std::runtime_error("Secretion Function - Invalid Fibroblast State");
  }
}

void Fibroblast::secreteCollagen(YbGrid& grid, double dt) const
{
  const Params& p = *ZereParam::getInstance();
  // With a maximum of 10, 9.5 present and 1 due, only 0.5 is added. With 12 present the room is -2
  // and nothing changes.
  const double room = p.Core_Myofibroblast_maxCollagen - grid.getCollagen(pos);
  // A compartment already above the maximum (set so by the Init section)
  // gets nothing rather than losing collagen.
  const double amount = std::min(dt * p.Core_Myofibroblast_dCollagen, room);
  if (amount > 0)
    grid.incCollagen(pos, amount);
}

void Fibroblast::secTGFB(YbGrid& grid, TgfbrDynamicsMethod m, bool tgfbDepletion, double rate, double dt)
{
  // Only the coarse method binds here. solveMolecularScale writes the same compartment levels
  // itself, so doing both would take the uptake twice.
  if (m != TGFB_COARSE)
    return;
  // Depletion stops the secretion below but not the binding.
  bindTGFB(grid, rate, dt);
  if (!tgfbDepletion)
    grid.incTGFBInactive(pos, dt * _PARAM(Core_Fibroblast_dTGFBInactive));
}

void Fibroblast::move(YbGrid& grid, int)
{
  // The draw precedes the look at the state, so dead cells use a random number too. A probability
  // of 0 never moves a cell, since the draw is then at or above it.
  const double u = g_Rand.getReal();
  if (u >= _PARAM(Core_Fibroblast_probMove))
    return;

  Pos2D candidate;
  switch (state)
  {
    case FIB_ACTIVE: candidate = moveAgent(grid); break;
    case FIB_MYO: candidate = moveAgent(grid, Sensed{true, true, true, false}, 0.0); break;
    default: return;
  }
  // Entering first: a cell the grid refuses keeps its slot.
  if (grid.canMoveFibroblast(candidate) == 1.0)
    moveTo(grid, candidate, false);
}

// ---- Statistics and printing -----------------------------------------------

void Fibroblast::updateStatistics(Stats& stats) const
{
  stats.incNrOfAgents(static_cast<int>(getAgentType()));
  stats.incNrOfFibroblasts(getState());
}

void Fibroblast::print() const
{
  if (!validState(state))
    throw std::runtime_error("Unknown Fibroblast state");
  std::cout << "Fibroblast - " << birthTime << " - " << printWords[state] << std::endl;
}

// Marks the stream as bad and writes nothing for an unknown state, whereas print throws.
std::ostream& operator<<(std::ostream& os, const Fibroblast::State& s)
{
  if (validState(s))
    os << _fibroblastStrings[s];
  else
    os.setstate(std::ios::badbit);
  return os;
}
