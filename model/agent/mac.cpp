// The macrophage as an object: construction with its checks and the NF-kB
// warm-up, copying, printing and the shared intracellular solver.

#include "model/agent/mac.h"

#include "model/agent/zerefunc.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbagentfbagroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"
#include "model/stats/stats.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

// Builds, copies, prints and frees a macrophage along with the bacteria group, delivery particles
// and drug entries it owns through raw pointers. A new cell is checked against its state first,
// then given its bacteria, particles, optional NF-kB warm-up and drug list. Copying goes through
// one routine that finishes every copy before handing any over, so the copy constructor and
// deepCopy share its failure behaviour. The member list is expanded from macfields.def in each
// constructor, which keeps the initialisers in step with the declarations. Solvers and equation
// layouts live in function-local statics shared by all callers.
const char* const Mac::_macStrings[Mac::NSTATES] = {
    "Resting", "Infected", "Chronically Infected", "Active", "M0", "M1", "M2", "M1M2", "Dead"};

namespace
{
// Indexed directly by the state's value, so the order must match the state enumeration and
// _macStrings.
const char* const PRINT_WORDS[Mac::NSTATES] = {
    "resting, ", "infected, ", "chronically infected, ", "active, ", "M0, ", "M1, ", "M2, ", "M1M2, ", "dead, "};

bool validState(int s)
{
  // Guards the name tables against being indexed outside 0 to 8.
  return s >= 0 && s < Mac::NSTATES;
}

// The macrophage's volume, L.
constexpr double MAC_VOLUME = 4.85e-12;

// A new cell's nutrients: oxygen at blood concentration in the cell's
// volume, in fmol, and the initial glucose and TAG.
Nutrients newCellNutrients()
{
  // The volume and the 1e15 fmol per mol multiply to 4850, so an oxygen concentration of 0.0001
  // mol/L gives 0.485 fmol.
  const Params& p = *ZereParam::getInstance();
  return Nutrients(p.Fba_O2_bloodConcentration * MAC_VOLUME * 1e15, p.Fba_Intra_initialGlucose, p.Fba_Intra_initialTag);
}
}  // namespace

std::ostream& operator<<(std::ostream& os, const Mac::State& s)
{
  if (validState(s))
    os << Mac::_macStrings[s];
  return os;
}

Mac::Mac() : Agent()
#define YB_MAC_FIELD(savedIn, type, member, newCell, loadedCell) , member(loadedCell)
#define YB_MAC_OWNED(savedIn, type, member) , member()
#include "model/agent/macfields.def"
{
}

Mac::Mac(int birthTime_, Pos2D pos_, State state_, double intMtbCount, bool NFkB_, bool stat1_,
         const ModelSwitches& run, int mtbBirthTime, int numDelivery, int deliveryBirthTime, YbGrid& grid)
  : Agent(birthTime_, birthTime_ + ZereParam::getInstance()->Core_Mac_maxAge, pos_,
          ZereParam::getInstance()->Molecular_TNF_Mac_meanTNFR1Mac,
          ZereParam::getInstance()->Molecular_TNF_Mac_stdTNFR1Mac,
          ZereParam::getInstance()->Molecular_TNF_Mac_meanTNFR2Mac,
          ZereParam::getInstance()->Molecular_TNF_Mac_stdTNFR2Mac, 0.0,
          ZereParam::getInstance()->Molecular_TNF_Mac_kTaceMac,
          ZereParam::getInstance()->Molecular_IL10_Mac_meanIL10RMac,
          ZereParam::getInstance()->Molecular_IL10_Mac_stdIL10RMac)
#define YB_MAC_FIELD(savedIn, type, member, newCell, loadedCell) , member(newCell)
#define YB_MAC_OWNED(savedIn, type, member) , member()
#include "model/agent/macfields.def"
{
  // Runs before anything owned is allocated, so a refusal here needs no clean-up and stays outside
  // the try block.
  checkConstruction(state_, intMtbCount, run.mtbAsAgents);
  try
  {
    createIntMtb(intMtbCount, run.randomizeGrowthRate, run.mtbAsAgents, run.useFba, mtbBirthTime, grid);
    createHeldParticles(numDelivery, deliveryBirthTime, grid);
    if (run.nfkbDynamics)
      warmUpNFkB();
    grid.defineAntibioticConcentrationList(abxConcentrationList);
  }
  catch (...)
  {
    // A constructor that throws never gets its destructor run, so what was already allocated has
    // to be freed here before rethrowing.
    freeOwned();
    throw;
  }
}

void Mac::checkConstruction(State s, double count, bool mtbAsAgents) const
{
  // An empty message means the arguments are accepted; the tests below only fill it, and a single
  // throw at the end reports it.
  std::ostringstream msg;
  if (s == MAC_INFECTED || s == MAC_CINFECTED)
  {
    // Both infected states need a positive count, and the chronic one also needs NFkB, read from
    // the member because members are initialised before the constructor body runs.
    if (count <= 0.0)
      msg << "Mac constructor: creating a mac with state " << s << " but has an intMtbCount <= 0.0 of " << count;
    else if (s == MAC_CINFECTED && !NFkB)
      msg << "Mac constructor: creating a chronically infected mac"
          << " but NFkB is false";
  }
  else if (count > 0.0)
  {
    msg << "Mac constructor: creating a mac with state " << s << " that is neither infected nor chronically infected"
        << " but has a non-zero intMtbCount of " << count;
  }
  // Tested only when no earlier message exists. Individual agents need a whole number: 2.5
  // truncates to 2, differs from 2.5 and is refused, while 3.0 passes.
  if (msg.str().empty() && mtbAsAgents && std::trunc(count) != count)
  {
    msg << "Mac constructor: creating a mac with mtb as agents"
        << " but the mtb count of " << count << " is not an integer.";
  }
  if (!msg.str().empty())
    throw std::runtime_error(msg.str());
}

void Mac::createIntMtb(double count, bool randomizeGrowthRate, bool mtbAsAgents, bool useFba, int mtbBirthTime,
                       YbGrid& grid)
{
  const Params& p = *ZereParam::getInstance();
  // Drops any fraction, so 3.7 becomes 3 for the two number groups; for the agent groups
  // checkConstruction has already refused fractions.
  const int n = static_cast<int>(count);
  if (!mtbAsAgents && !useFba)
    intMtb = new MtbNumberGroup(n, randomizeGrowthRate, p.Mtb_Numbers_growthRateIntMtbMin,
                                p.Mtb_Numbers_growthRateIntMtbMax, p.Mtb_Numbers_growthRateIntMtb, MTB_INTRACELLULAR);
  else if (!mtbAsAgents)
    intMtb = new MtbNumberFbaGroup(n, MTB_INTRACELLULAR);
  else if (!useFba)
    intMtb =
        new MtbAgentGroup(n, randomizeGrowthRate, p.Mtb_Numbers_growthRateIntMtbMin, p.Mtb_Numbers_growthRateIntMtbMax,
                          p.Mtb_Numbers_growthRateIntMtb, mtbBirthTime, grid, MTB_INTRACELLULAR);
  else
    intMtb = new MtbAgentFbaGroup(n, mtbBirthTime, grid, MTB_INTRACELLULAR);
}

Mac::Mac(const Mac& o) : Agent(o)
#define YB_MAC_FIELD(savedIn, type, member, newCell, loadedCell) , member(o.member)
#define YB_MAC_OWNED(savedIn, type, member) , member()
#include "model/agent/macfields.def"
{
  // The owned members start empty and are filled only once all copies exist, so a throw from here
  // leaves nothing to free.
  copyOwned(o, intMtb, intDelivery, abxConcentrationList);
}

Mac::~Mac()
{
  freeOwned();
}

void Mac::freeOwned()
{
  delete intMtb;
  // Nulling the pointer, like clearing the list below, makes a second call harmless.
  intMtb = nullptr;
  deleteParticles(intDelivery);
  for (AntibioticConcentration* c : abxConcentrationList)
    delete c;
  abxConcentrationList.clear();
}

void Mac::copyOwned(const Mac& source, MtbGroup*& group, std::vector<Delivery*>& particles,
                    std::vector<AntibioticConcentration*>& drugs)
{
  // Everything is built into locals that own it; only when all copies exist
  // are they handed over, so a failure leaves no pointer of the source behind.
  std::unique_ptr<MtbGroup> g(source.intMtb ? source.intMtb->clone() : nullptr);
  // Sized in advance with null entries, so the handler below can delete the whole list however
  // many clones were made.
  std::vector<AntibioticConcentration*> d(source.abxConcentrationList.size(), nullptr);
  std::vector<Delivery*> p;
  try
  {
    AntibioticConcentration::cloneAntibioticConcentrationList(source.abxConcentrationList, d);
    cloneParticles(source.intDelivery, p);
  }
  catch (...)
  {
    for (AntibioticConcentration* c : d)
      delete c;
    deleteParticles(p);
    throw;
  }
  // From here on only a release and two swaps remain, none of which can throw, so the outputs
  // change together or not at all.
  group = g.release();
  drugs.swap(d);
  particles.swap(p);
}

Agent* Mac::clone() const
{
  return new Mac(*this);
}

void Mac::deepCopy(Mac* target) const
{
  // The copies are made before the target is touched, so a failed copy leaves the target as it
  // was.
  MtbGroup* group = nullptr;
  std::vector<Delivery*> particles;
  std::vector<AntibioticConcentration*> drugs;
  copyOwned(*this, group, particles, drugs);

  // What the target held is freed unless it is this macrophage's own (a
  // member-wise copy shares them), which stays with this one.
  if (target->intMtb != intMtb)
    delete target->intMtb;
  std::vector<Delivery*> unshared;
  // Ownership is judged index by index: a particle counts as shared only if this cell holds the
  // same pointer at the same position.
  for (std::size_t i = 0; i < target->intDelivery.size(); ++i)
    if (i >= intDelivery.size() || target->intDelivery[i] != intDelivery[i])
      unshared.push_back(target->intDelivery[i]);
  deleteParticles(unshared);
  for (std::size_t i = 0; i < target->abxConcentrationList.size(); ++i)
    if (i >= abxConcentrationList.size() || target->abxConcentrationList[i] != abxConcentrationList[i])
      delete target->abxConcentrationList[i];

  target->intMtb = group;
  // The swapped-out pointers end up in the local vectors, which free only their storage; the
  // objects were deleted above or still belong to this cell.
  target->intDelivery.swap(particles);
  target->abxConcentrationList.swap(drugs);
}

void Mac::updateAntibioticConcentrationLists(const std::vector<AntibioticSimulationGrid*>& drugs)
{
  AntibioticConcentration::updateAntibioticConcentrationList(abxConcentrationList, drugs, concentrationListType(), id);
  repointParticles(drugs);
  // A cell made by the default constructor has no bacteria group, hence the test.
  if (intMtb)
    MtbAgentGroup::repointDrugEntries(*intMtb, drugs);
}

void Mac::print() const
{
  std::cout << "Mac - " << birthTime << " - ";
  if (validState(state))
    std::cout << PRINT_WORDS[state];
  if (NFkB)
    std::cout << "NFkB, ";
  if (stat1)
    std::cout << "stat1, ";
  if (intMtb)
    std::cout << intMtb->getCount(MtbStateDef::MTB_ACTIVE) << intMtb->getCount(MtbStateDef::MTB_DEAD);
  std::cout << std::endl;
}

ODESolvers::Stepper* Mac::getStepper(ODESolvers::ODEMethod method, int n)
{
  // Sized by the system the caller is about to step, not by the state vector
  // of whichever cell asks first.
  static StepperCache cache;
  // A negative n is turned into 0, since converting it to the unsigned type would give a huge
  // size.
  return cache.get(method, n > 0 ? static_cast<std::size_t>(n) : 0u);
}

ZereFunc* Mac::getDerivFunc(const OdeBlocks& blocks)
{
  // One layout per switch combination: a later call with other switches gets
  // its own layout rather than the first one made.
  static ZereFuncCache cache(true);
  return &cache.get(blocks);
}

void Mac::solveDegradation(YbGrid& grid, double dt, bool tnfrDynamics, bool il10rDynamics)
{
  Agent::solveDegradation(grid, dt, tnfrDynamics, il10rDynamics, surfTNFR1, surfTNFR2, surfIL10R);
}

void Mac::kill()
{
  // Both are set because updateState copies nextState into state; changing state alone would let
  // the next commit undo the death.
  state = MAC_DEAD;
  nextState = MAC_DEAD;
}

void Mac::incTotalMonocyteStat(Stats& stats, State s) const
{
  stats.incTotalMac(s);
}
