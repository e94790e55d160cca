#include "model/agentbase/agent.h"

#include "model/agentbase/stepcontext.h"
#include "model/core/rand.h"
#include "model/grid/ybgrid.h"
#include "model/params/zereparam.h"

#include <sstream>
#include <stdexcept>
#include <string>

std::uint64_t Agent::_nextID = 0;
Pos2D Agent::_center(-1, -1);

namespace
{
// Uniform in [mean - range, mean + range). A range of 0 is a legitimate
// setting (no spread) and yields the mean after the draw; a negative one
// would make the interval empty, which no cell can be built from.
double drawReceptors(double mean, double range, const char* what)
{
  if (range < 0.0)
  {
    std::ostringstream msg;
    msg << "Agent::Agent: negative range " << range << " for the number of " << what;
    throw std::runtime_error(msg.str());
  }
  return g_Rand.getReal(mean - range, mean + range);
}

int occupiedSlots(const YbGrid& grid, const Pos2D& p)
{
  int n = 0;
  for (unsigned k = 0; k < grid.getMaxAgents(); ++k)
    if (grid.getAgent(p, k))
      ++n;
  return n;
}
}  // namespace

Agent::Agent()
  : id(0),
    birthTime(0),
    deathTime(0),
    pos(-1, -1),
    deactivationTime(0),
    trackMolecularDynamics(false),
    exitedZere(false),
    molecularScaleSolved(false),
    _lasttimestep(-1.0),
    odeState()
{
}

Agent::Agent(int birthTime_, int deathTime_, Pos2D pos_, double meanTNFR1, double rangeTNFR1, double meanTNFR2,
             double rangeTNFR2, double kSynth_, double kTACE_, double meanIL10R_, double rangeIL10R)
  : Agent()
{
  const Params& p = *ZereParam::getInstance();

  id = _nextID++;
  birthTime = birthTime_;
  deathTime = deathTime_;
  pos = pos_;
  deactivationTime = -1;
  IKKn = p.NFkB_KNN;
  _lasttimestep = p.Core_timestepMolecular;

  // The draws, in this order: TNFR1, TNFR2, IL-10R, then the NF-kB pool.
  surfTNFR1 = drawReceptors(meanTNFR1, rangeTNFR1, "TNFR1");
  surfTNFR2 = drawReceptors(meanTNFR2, rangeTNFR2, "TNFR2");
  vTNFR1 = surfTNFR1 * p.Molecular_TNF_kT1;
  vTNFR2 = surfTNFR2 * p.Molecular_TNF_kT2;
  kSynth = kSynth_;
  kTACE = kTACE_;
  surfIL10R = drawReceptors(meanIL10R_, rangeIL10R, "IL10R");
  vIL10R = surfIL10R * p.Molecular_IL10_IkT;
  meanIL10R = meanIL10R_;
  if (p.NFkB_meanNFkB > 0)
    NFkB_IkB = g_Rand.getLogNormal(p.NFkB_meanNFkB, 0.64872 * p.NFkB_meanNFkB);
}

Agent::~Agent() {}

double Agent::killInCaseum(const StepContext&, YbGrid&, bool)
{
  kill();
  return 0.0;
}

void Agent::exit(const StepContext& context)
{
  exitedZere = true;
  // An agent that no slot holds leaves the grid unchanged.
  context.grid.removeAgent(this);
  pos = Pos2D(-1, -1);
}

Pos2D Agent::moveAgent(YbGrid& grid) const
{
  const int k = g_Rand.getInt(0, GridSpec2D::MOORE_COUNT - 1);
  return mooreNeighbour(grid.getRange(), pos, k);
}

Pos2D Agent::moveAgent(YbGrid& grid, const Sensed& sensed, double bonusFactor) const
{
  const int k = getDestinationOrdinal(grid, sensed, bonusFactor);
  return mooreNeighbour(grid.getRange(), pos, k);
}

int Agent::getDestinationOrdinal(const YbGrid& grid, const Sensed& sensed, double bonusFactor) const
{
  const bool ccl2 = sensed.ccl2;
  const bool ccl5 = sensed.ccl5;
  const bool cxcl9 = sensed.cxcl9;
  const bool macAttractant = sensed.macAttractant;
  const Params& p = *ZereParam::getInstance();
  const double lo = p.Core_minChemotaxis;
  const double hi = p.Core_maxChemotaxis;
  const Pos2D& dim = grid.getRange();

  // A chemokine is sensed only when its level in the agent's own compartment
  // lies inside the window.
  const double ownCCL2 = grid.getCCL2(pos);
  const double ownCCL5 = grid.getCCL5(pos);
  const double ownCXCL9 = grid.getCXCL9(pos);
  const bool useCCL2 = ccl2 && lo < ownCCL2 && ownCCL2 < hi;
  const bool useCCL5 = ccl5 && lo < ownCCL5 && ownCCL5 < hi;
  const bool useCXCL9 = cxcl9 && lo < ownCXCL9 && ownCXCL9 < hi;

  // The bordered indices of the block, wrapped once per row and column
  // (ordinal k is row k / 3, column k % 3, as mooreNeighbour has it).
  const std::size_t stride = grid.paddedStride();
  std::size_t rows[3];
  std::size_t cols[3];
  for (int d = 0; d < 3; ++d)
  {
    rows[d] = static_cast<std::size_t>((pos.x + d - 1 + dim.x) % dim.x + 1) * stride;
    cols[d] = static_cast<std::size_t>((pos.y + d - 1 + dim.y) % dim.y + 1);
  }
  const double* layerCCL2 = grid.molecule(YbGrid::CCL2).data();
  const double* layerCCL5 = grid.molecule(YbGrid::CCL5).data();
  const double* layerCXCL9 = grid.molecule(YbGrid::CXCL9).data();
  const double* layerAttractant = grid.molecule(YbGrid::MAC_ATTRACTANT).data();
  double w[GridSpec2D::MOORE_COUNT];
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const std::size_t j = rows[k / 3] + cols[k % 3];
    double wk = 0.0;
    if (useCCL2)
      wk += layerCCL2[j];
    if (useCCL5)
      wk += layerCCL5[j];
    if (useCXCL9)
      wk += layerCXCL9[j];
    if (macAttractant)
      wk += layerAttractant[j];
    w[k] = wk;
  }
  double sum = 0.0;
  double max = w[0];
  int kmax = 0;
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    sum += w[k];
    // Only a strictly larger weight replaces the maximum: ties go to the
    // lowest ordinal.
    if (w[k] > max)
    {
      max = w[k];
      kmax = k;
    }
  }
  const double total = (bonusFactor - 1) * max + sum;
  w[kmax] = max * bonusFactor;

  if (!(total > 0))
    return g_Rand.getInt(0, GridSpec2D::MOORE_COUNT - 1);

  double c[GridSpec2D::MOORE_COUNT];
  double running = 0.0;
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    running += w[k] / total;
    c[k] = running;
  }
  const double r = g_Rand.getReal();
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
    if (r <= c[k])
      return k;
  return GridSpec2D::MOORE_COUNT;
}

bool Agent::moveTo(YbGrid& grid, const Pos2D& dest, bool leaveFirst)
{
  if (leaveFirst)
  {
    const int slot = grid.agentIndex(this);
    grid.removeAgent(this);
    if (!grid.addAgent(this, dest))
    {
      // Refused: back into the slot it came from.
      if (slot >= 0)
        grid.setAgent(pos, slot, this);
      return false;
    }
    pos = dest;
    return true;
  }

  if (!grid.addAgent(this, dest))
    return false;
  // Clears the first slot of the old compartment that holds the agent (its
  // new slot when dest is the same compartment and that slot comes first).
  grid.removeAgent(this);
  pos = dest;
  return true;
}

bool Agent::getProliferationLocation(const YbGrid& grid, int slotsNeeded, ProliferationMap& taken,
                                     Pos2D& location) const
{
  const Pos2D& dim = grid.getRange();
  const int maxAgents = static_cast<int>(grid.getMaxAgents());

  Pos2D candidates[GridSpec2D::MOORE_COUNT];
  int n = 0;
  for (int k = 0; k < GridSpec2D::MOORE_COUNT; ++k)
  {
    const Pos2D q = mooreNeighbour(dim, pos, k);
    const ProliferationMap::const_iterator it = taken.find(q);
    const int open = it != taken.end() ? it->second : maxAgents - occupiedSlots(grid, q);
    if (!grid.isCaseated(q) && open >= slotsNeeded)
      candidates[n++] = q;
  }
  if (n == 0)
    return false;

  location = candidates[g_Rand.getInt(0, n - 1)];
  const ProliferationMap::iterator it = taken.find(location);
  if (it != taken.end())
  {
    it->second -= slotsNeeded;
  }
  else
  {
    const int open = maxAgents - occupiedSlots(grid, location) - slotsNeeded;
    if (!taken.insert(ProliferationMap::value_type(location, open)).second)
    {
      std::ostringstream msg;
      msg << "Unable to insert position " << location << ", with " << open
          << " open agent slots into proliferation location map";
      throw std::runtime_error(msg.str());
    }
  }
  return true;
}
