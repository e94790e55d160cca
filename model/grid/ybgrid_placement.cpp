// Occupancy of the agent slots and the rules that decide who may enter a
// compartment: the standard rules (at most two cells, at most one of them
// big) and the drug-delivery rules (particles up to a capacity, entering an
// occupied compartment with a probability).

#include "model/grid/ybgrid.h"

#include "model/agentbase/agent.h"
#include "model/core/rand.h"
#include "model/mtb/mtbgroup.h"
#include "model/params/zereparam.h"

#include <climits>
#include <stdexcept>
#include <utility>

namespace
{
// Decides which agents get the SLOT_TCELL bit in slotKind, so hasTcell and the T count of
// getCellCounts rest on it.
bool isTcell(AgentType t)
{
  return t == AgentType::Tgam || t == AgentType::Tcyt || t == AgentType::Treg;
}

// Particles per compartment: 5.0 / (0.5 DDTS.particleSize) truncated, at
// least 1 (the size is a diameter in um).
int particleCapacity()
{
  // A size of 4 gives 5.0 / 2.0 = 2.5 and so 2 particles; a size of 20 gives 0.5 and falls to the
  // minimum of 1.
  const double ratio = 5.0 / (0.5 * _PARAM(DDTS_particleSize));
  // Written as a negated comparison so that a ratio that is not a number also ends at 1 and never
  // reaches the integer conversion.
  if (!(ratio >= 1.0))
    return 1;
  if (ratio >= static_cast<double>(INT_MAX))
    return INT_MAX;  // a size of 0 or nearly so: no useful limit
  return static_cast<int>(ratio);
}
}  // namespace

// Searches only the compartment the agent itself reports, comparing pointers, and gives -1 when it
// is not there. An agent must therefore be taken out before its position changes.
int YbGrid::agentIndex(const Agent* agent) const
{
  const Pos2D& p = agent->getPosition();
  for (unsigned k = 0; k < _maxAgents; ++k)
    if (getAgent(p, static_cast<int>(k)) == agent)
      return static_cast<int>(k);
  return -1;
}

// Empties the slot but does not delete the agent. Returns false, with nothing changed, when the
// agent is not in the compartment at its own position.
bool YbGrid::removeAgent(const Agent* agent)
{
  const int k = agentIndex(agent);
  if (k < 0)
    return false;
  setAgent(agent->getPosition(), k, nullptr);
  return true;
}

// Decides what counts toward the two-cell limit, through SLOT_CELL, and which deaths
// killCompartment adds to the killings. Delivery particles and bacterium agents are not cells.
bool YbGrid::isCell(AgentType type)
{
  static constexpr AgentType CELLS[] = {AgentType::Mac, AgentType::Tgam, AgentType::Tcyt, AgentType::Treg,
                                        YB_ROW_IN(SIM, AgentType::Fibroblast)};
  for (AgentType cell : CELLS)
    if (cell == type)
      return true;
  return false;
}

// Packs the type code and the cell, T cell and big flags into one byte, so the counting methods
// need not touch the agents. An empty slot is 0, which getCellCounts relies on to skip it.
std::uint8_t YbGrid::slotKind(const Agent* agent)
{
  if (!agent)
    return 0;
  const AgentType t = agent->getAgentType();
  unsigned kind = typeCode(t) & SLOT_TYPE;
  if (isCell(t))
    kind |= SLOT_CELL;
  if (isTcell(t))
    kind |= SLOT_TCELL;
  if (agent->isBig())
    kind |= SLOT_BIG;
  return static_cast<std::uint8_t>(kind);
}

// Keeps three things in step: the agent pointer, its kind byte and the grid-wide count of delivery
// slots. Writing _agents directly would leave the other two stale. The agent's own position is not
// changed here.
void YbGrid::setAgent(const Pos2D& p, int k, Agent* agent)
{
  const std::size_t i = slotIndex(p, k);
  const std::uint8_t kind = slotKind(agent);
  // The old kind must be read before it is overwritten below. Replacing one particle by another
  // subtracts one and adds one, leaving the count unchanged.
  if ((_slotKinds[i] & SLOT_TYPE) == typeCode(AgentType::Delivery))
    --_deliverySlots;
  if ((kind & SLOT_TYPE) == typeCode(AgentType::Delivery))
    ++_deliverySlots;
  _slotKinds[i] = kind;
  _agents[i] = agent;
}

// Rebuilds the kind bytes and the delivery count from _agents alone, so the result does not depend
// on what they held before.
void YbGrid::noteSlotKinds()
{
  _slotKinds.resize(_agents.size());
  _deliverySlots = 0;
  for (std::size_t i = 0; i < _agents.size(); ++i)
  {
    _slotKinds[i] = slotKind(_agents[i]);
    if ((_slotKinds[i] & SLOT_TYPE) == typeCode(AgentType::Delivery))
      ++_deliverySlots;
  }
}

namespace
{
// How many of the compartment's slot kinds k have (k & mask) == want.
int countKinds(const std::uint8_t* kinds, unsigned slots, unsigned mask, unsigned want)
{
  int n = 0;
  for (unsigned k = 0; k < slots; ++k)
    n += (kinds[k] & mask) == want;
  return n;
}
}  // namespace

// Returns a number, not just yes or no: two T cells give 2.
int YbGrid::hasTcell(const Pos2D& p) const
{
  return countKinds(slotKinds(p), _maxAgents, SLOT_TCELL, SLOT_TCELL);
}

int YbGrid::hasAgentType(AgentType type, const Pos2D& p) const
{
  return countKinds(slotKinds(p), _maxAgents, SLOT_TYPE, typeCode(type));
}

// The kind byte holds no state, so the agent has to be asked; the type test comes first and spares
// that call for empty slots and other types.
int YbGrid::hasAgentType(AgentType type, int state, const Pos2D& p) const
{
  int n = 0;
  for (unsigned k = 0; k < _maxAgents; ++k)
    if (slotHolds(p, static_cast<int>(k), type) && getAgent(p, static_cast<int>(k))->getState() == state)
      ++n;
  return n;
}

bool YbGrid::hasAgentBig(const Pos2D& p) const
{
  return countKinds(slotKinds(p), _maxAgents, SLOT_BIG, SLOT_BIG) > 0;
}

int YbGrid::getNumberofCells(const Pos2D& p) const
{
  return countKinds(slotKinds(p), _maxAgents, SLOT_CELL, SLOT_CELL);
}

void YbGrid::getCellCounts(const Pos2D& p, int& M, int& T, int& P) const
{
  M = 0;
  T = 0;
  P = 0;
  const std::uint8_t* kinds = slotKinds(p);
  for (unsigned k = 0; k < _maxAgents; ++k)
  {
    if (!kinds[k])
      continue;
    // The cells other than T cells (macrophages and, in the simulator,
    // fibroblasts) count as M.
    if (kinds[k] & SLOT_TCELL)
      ++T;
    else if (kinds[k] & SLOT_CELL)
      ++M;
    else if ((kinds[k] & SLOT_TYPE) == typeCode(AgentType::Delivery))
      ++P;
    else
      throw std::runtime_error("Invalid Type of Agent - canMoveMac");
  }
}

// ---- Standard rules ----------------------------------------------------------

double YbGrid::canMoveMacNoDDTSDynamics(const Pos2D& p) const
{
  // One small cell still leaves room, while a big one blocks entry even when it is alone.
  if (isCaseated(p) || getNumberofCells(p) > 1 || hasAgentBig(p))
    return 0.0;
  return 1.0;
}

double YbGrid::canMoveTCellNoDDTSDynamics(const Pos2D& p) const
{
  // Unlike the macrophage rule there is no test for a big cell, so a T cell may join one as the
  // second cell.
  if (isCaseated(p) || getNumberofCells(p) > 1)
    return 0.0;
  return 1.0;
}

double YbGrid::canMoveFibroblastNoDDTSDynamics(const Pos2D& p) const
{
  if (isCaseated(p) || getNumberofCells(p) > 1 || hasAgentBig(p))
    return 0.0;
  return 1.0;
}

// ---- Drug-delivery rules -------------------------------------------------------
// The ratios are formed as 1.0 / (P + 1) times the parameter(s), in that order.

double YbGrid::canMoveMacDDTSDynamics(const Pos2D& p) const
{
  if (isCaseated(p))
    return 0.0;
  const int C = particleCapacity();
  int M, T, P;
  getCellCounts(p, M, T, P);
  const Params& par = *ZereParam::getInstance();
  // The same parameter serves both directions: here a macrophage joins a T cell, in
  // canMoveTCellDDTSDynamics a T cell joins a macrophage.
  const double pTM = par.Core_Tcell_probMoveToMac;
  const double pDM = par.DDTS_probMoveToMac;

  // Full compartments are turned away first, so the branches below deal with at most one T cell
  // and no macrophage.
  if (M == 1 || T == 2 || P == C)
    return 0.0;
  if (T == 1)
  {
    if (P == 0)
      return pTM;
    if (P > C)
      return 1.0;
    // With P = 1, pDM = 0.5 and pTM = 0.2 this is 0.5 * 0.5 * 0.2 = 0.05. Regrouping the factors
    // could change the last bits of the result.
    return 1.0 / (P + 1) * pDM * pTM;
  }
  if (T == 0)
  {
    if (P == 0 || P > C)
      return 1.0;
    return 1.0 / (P + 1) * pDM;
  }
  return 1.0;
}

double YbGrid::canMoveTCellDDTSDynamics(const Pos2D& p) const
{
  if (isCaseated(p))
    return 0.0;
  const int C = particleCapacity();
  int M, T, P;
  getCellCounts(p, M, T, P);
  const Params& par = *ZereParam::getInstance();
  const double pTM = par.Core_Tcell_probMoveToMac;
  const double pTT = par.Core_Tcell_probMoveToTcell;
  const double pDT = par.DDTS_probMoveToTcell;

  // Any two cells fill the compartment, whatever their mix. Past this line M == 1 means no T cell,
  // and T == 1 means no macrophage.
  if (T == 2 || P == C || M + T == 2)
    return 0.0;
  if (M == 1 && T == 0)
  {
    if (P == 0)
      return pTM;
    if (P > C)
      return 1.0;
    return 1.0 / (P + 1) * pDT * pTM;
  }
  if (T == 1)
  {
    if (M == 0 && P == 0)
      return pTT;
    if (P == 0 || P > C)
      return 1.0;
    return 1.0 / (P + 1) * pDT * pTT;
  }
  if (M == 0 && T == 0)
  {
    if (P == 0 || P > C)
      return 1.0;
    // Particles alone also lower the chance: with P = 3 it is a quarter of pDT.
    return 1.0 / (P + 1) * pDT;
  }
  return 1.0;
}

double YbGrid::canMoveFibroblastDDTSDynamics(const Pos2D&) const
{
  throw std::runtime_error(
      "YbGrid::canMoveFibroblastDDTSDynamics, fibroblast movement with drug delivery does not exist.");
}

// Particles follow these rules in both modes, since canAddDelivery calls this without looking at
// _ddtsDynamics.
double YbGrid::canMoveDelivery(const Pos2D& p) const
{
  if (isCaseated(p))
    return 0.0;
  const int C = particleCapacity();
  int M, T, P;
  getCellCounts(p, M, T, P);
  const Params& par = *ZereParam::getInstance();
  const double pDM = par.DDTS_probMoveToMac;
  const double pDT = par.DDTS_probMoveToTcell;

  if (T == 2 || P == C || M + T == 2)
    return 0.0;
  if (M == 1 && T == 0)
  {
    if (P == 0)
      return pDM;
    if (P > C)
      return 1.0;
    // One macrophage and three particles give 0.25 * pDM, so each particle already present makes
    // the next less likely to enter.
    return 1.0 / (P + 1) * pDM;
  }
  if (T == 1)
  {
    if (M == 0 && P == 0)
      return pDT;
    if (P == 0 || P > C)
      return 1.0;
    return 1.0 / (P + 1) * pDT;
  }
  // Without cells a particle enters freely as long as the capacity is not reached.
  return 1.0;
}

// ---- Mode dispatch ---------------------------------------------------------------

double YbGrid::canMoveMac(const Pos2D& p) const
{
  return _ddtsDynamics ? canMoveMacDDTSDynamics(p) : canMoveMacNoDDTSDynamics(p);
}

double YbGrid::canMoveTCell(const Pos2D& p) const
{
  return _ddtsDynamics ? canMoveTCellDDTSDynamics(p) : canMoveTCellNoDDTSDynamics(p);
}

double YbGrid::canMoveFibroblast(const Pos2D& p) const
{
  if (_ddtsDynamics)
    throw std::runtime_error("YbGrid::canMoveFibroblast, fibroblast movement with drug delivery not implemented.");
  return canMoveFibroblastNoDDTSDynamics(p);
}

bool YbGrid::canAddMac(const Pos2D& p) const
{
  // Adding draws no random number: any chance above zero counts as room, and a probability
  // parameter of 0 closes the compartment.
  if (_ddtsDynamics)
    return canMoveMacDDTSDynamics(p) > 0.0;
  return !isCaseated(p) && getNumberofCells(p) <= 1 && !hasAgentBig(p);
}

bool YbGrid::canAddTCell(const Pos2D& p) const
{
  if (_ddtsDynamics)
    return canMoveTCellDDTSDynamics(p) > 0.0;
  return !isCaseated(p) && getNumberofCells(p) <= 1;
}

bool YbGrid::canAddFibroblast(const Pos2D& p) const
{
  // Throws in drug-delivery mode, because canMoveFibroblast does; admits passes this on for
  // fibroblasts.
  return canMoveFibroblast(p) > 0.0;
}

bool YbGrid::canAddDelivery(const Pos2D& p) const
{
  return canMoveDelivery(p) > 0.0;
}

// ---- Placement ---------------------------------------------------------------------

bool YbGrid::admits(const Agent* agent, const Pos2D& p) const
{
  // Tested ahead of the switch so that it also holds for the kinds that otherwise pass untested.
  if (isCaseated(p))
    return false;
  switch (agent->getAgentType())
  {
    case AgentType::Mac: return (_ddtsDynamics ? canMoveMacDDTSDynamics(p) : canMoveMacNoDDTSDynamics(p)) > 0.0;
    case AgentType::Tgam:
    case AgentType::Tcyt:
    case AgentType::Treg: return canAddTCell(p);
    case AgentType::Delivery:
      return canAddDelivery(p);
      YB_ROW_IN(SIM, case AgentType::Fibroblast : return canAddFibroblast(p);)
    default: return true;  // bacterium agents and any other kind pass untested
  }
}

// Takes the lowest free slot and returns 1. A result of 0 means either that the rules refused the
// agent or that no slot was free; the agent is then not placed and the grid is unchanged.
int YbGrid::addAgent(Agent* agent, const Pos2D& p)
{
  if (!admits(agent, p))
    return 0;
  for (unsigned k = 0; k < _maxAgents; ++k)
  {
    if (!getAgent(p, static_cast<int>(k)))
    {
      setAgent(p, static_cast<int>(k), agent);
      return 1;
    }
  }
  return 0;
}

// Uses only the given slot: if it is taken the result is 0, even when another slot is free.
int YbGrid::addAgent(Agent* agent, const Pos2D& p, int slot)
{
  if (!admits(agent, p) || getAgent(p, slot))
    return 0;
  setAgent(p, slot, agent);
  return 1;
}

// The agent's position must already be the target compartment, as it is read from the agent.
int YbGrid::addAgent(Agent* agent)
{
  return addAgent(agent, agent->getPosition());
}

int YbGrid::addAgent(Agent* agent, int slot)
{
  return addAgent(agent, agent->getPosition(), slot);
}

// ---- Neighbourhood -------------------------------------------------------------------

int YbGrid::getOccupiedNeighborCount(const Pos2D& p) const
{
  // Walked for every compartment several times a step: the wrapped
  // coordinates once, and each neighbour's test stops at its first reason.
  int xs[3];
  int ys[3];
  for (int d = 0; d < 3; ++d)
  {
    // Adding the dimension before the remainder keeps the value from going negative at the edge:
    // with _dim.x = 100 and p.x = 0 the columns are 99, 0 and 1.
    xs[d] = (p.x - 1 + d + _dim.x) % _dim.x;
    ys[d] = (p.y - 1 + d + _dim.y) % _dim.y;
  }
  int count = 0;
  // The block includes p itself, so the count runs from 0 to 9, which is why getCellDensity
  // divides by 9.
  for (int x : xs)
    for (int y : ys)
      count += isOccupied(Pos2D(x, y));
  return count;
}

bool YbGrid::isOccupied(const Pos2D& q) const
{
  if (isCaseated(q))
    return true;
  const MtbGroup* ext = getExtMtb(q);
  // Extracellular bacteria occupy a compartment only while their active count is above zero.
  if (ext && ext->getCount(MtbStateDef::MTB_ACTIVE) > 0.0)
    return true;
  // Delivery particles lack SLOT_CELL, so a compartment holding only particles is not occupied.
  return countKinds(slotKinds(q), _maxAgents, SLOT_CELL, SLOT_CELL) > 0;
}

double YbGrid::getCellDensity(const Pos2D& p) const
{
  return getOccupiedNeighborCount(p) / 9.0;
}

// Shuffles in place by swapping each entry with one drawn from index 0 up to its own. Using n - 1
// draws for n sources, and none below two, it moves the shared generator on, so changing the
// number of draws alters later random results.
void YbGrid::shuffleSources()
{
  if (_sources.size() < 2)
    return;
  for (std::size_t i = 1; i < _sources.size(); ++i)
  {
    const int j = g_Rand.getInt(0, static_cast<int>(i));
    std::swap(_sources[i], _sources[static_cast<std::size_t>(j)]);
  }
}
