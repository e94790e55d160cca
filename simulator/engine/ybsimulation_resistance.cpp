// The simulator's resistance of the bacteria: the counts the extracellular
// bacteria keep of their resistant and efflux-pumping members, and the
// resistance seeded at the first drug step.

#include "model/engine/ybsimulation.h"

#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "model/core/rand.h"
#include "model/params/zereparam.h"

#include <iostream>
#include <stdexcept>

// Unlike the update of a step, this also enters the resistant members into the cumulative counts.
void YbSimulation::countInitialResistance(MtbGroup& group)
{
  group.updateResistantCounts();
  group.updateCumulativeResistantCounts();
  group.updateEffluxCounts();
}

void YbSimulation::updateResistance(MtbGroup& group, bool drugsActive, const Pos2D& pos)
{
  // The pumps are updated before the counts, so the efflux counts reflect this step's pumps.
  group.updateEffluxPumpsExtracellular(drugsActive, _time, pos);
  group.updateResistantCounts();
  group.updateEffluxCounts();
}

// --- Seeding at the first drug step -----------------------------------------

void YbSimulation::addRandomResistantBugs()
{
  // Multi-resistant bacteria are seeded before mono-resistant ones, and a negative number throws
  // before any bacterium is changed. The second pass gathers its candidates afresh, so it draws
  // from those that are still not resistant.
  const int multi = _PARAM(Drugs_numberOfRandomMultiResistantBugsToAdd);
  if (multi < 0)
    throw std::runtime_error("YbSimulation::addRandomResistantBugs: Drugs.numberOfRandomMultiResistantBugsToAdd "
                             "must not be negative, it is " +
                             std::to_string(multi));
  if (multi != 0)
    addRandomMultiDrugResistantBugs(multi);
  addRandomMonoResistantBugs();
}

// Appends the active, non-resistant bacteria of the grid, then those inside macrophages. Each is
// stored with its group's location, which the cumulative statistics need later. The entries are
// plain pointers, so the list is good only as long as the bacteria stay in place.
void YbSimulation::getNonResistantMtbList(ResistanceCandidates& list)
{
  YbGrid& grid = getCurrentGrid();
  const Pos2D dim = grid.getRange();
  Pos2D p;
  for (p.x = 0; p.x < dim.x; ++p.x)
    for (p.y = 0; p.y < dim.y; ++p.y)
    {
      MtbGroup* g = grid.getExtMtb(p);
      for (Mtb* mtb : g->getMtbList(MtbStateDef::MTB_ACTIVE))
        if (!mtb->isResistant())
          list.emplace_back(mtb, g->getLocation());
    }
  for (Mac* mac : _agents.macs)
  {
    MtbGroup* g = mac->getIntMtb();
    for (Mtb* mtb : g->getMtbList(MtbStateDef::MTB_ACTIVE))
      if (!mtb->isResistant())
        list.emplace_back(mtb, g->getLocation());
  }
}

// A forward Fisher-Yates pass: each element from index 1 on swaps with one at an index from 0 up
// to its own. Afterwards the first n entries are a random sample without repeats, which the
// callers rely on. A list of one entry or none draws no random number.
void YbSimulation::shuffleCandidates(ResistanceCandidates& list)
{
  for (std::size_t i = 1; i < list.size(); ++i)
  {
    const std::size_t r = static_cast<std::size_t>(g_Rand.getInt(0, static_cast<int>(i)));
    std::swap(list[i], list[r]);
  }
}

void YbSimulation::addRandomMultiDrugResistantBugs(int n)
{
  ResistanceCandidates list;
  getNonResistantMtbList(list);
  const int m = static_cast<int>(list.size());
  if (m == 0 || n == 0)
    return;
  // When the request covers all candidates, no shuffle is needed: with 5 candidates and n = 8 all
  // 5 turn resistant. With 20 candidates the list is shuffled and its first 8 turn.
  if (m <= n)
    turnAllBugsMultiDrugResistant(list);
  else
    turnRandomBugsMultiDrugResistant(list, n);
}

void YbSimulation::addRandomMonoResistantBugs()
{
  for (AntibioticSimulationGrid* drug : getCurrentGrid().getAntibioticSimulationGridList())
  {
    const int k = drug->getNumberOfRandomMonoResistantBugsToAdd();
    if (k < 0)
      throw std::runtime_error("YbSimulation::addRandomMonoResistantBugs: " + drug->getName() +
                               ".numberOfRandomMonoResistantBugsToAdd must not be negative, it is " +
                               std::to_string(k));
    ResistanceCandidates list;
    // Gathered again for each drug, so bacteria made resistant for an earlier drug are not chosen
    // a second time.
    getNonResistantMtbList(list);
    const int m = static_cast<int>(list.size());
    // Seeding only shrinks the set of candidates, so once it is empty the later drugs have nothing
    // to choose from either and the whole pass ends.
    if (m == 0)
      return;
    if (k == 0)
      continue;
    // A request equal to or above the number of candidates takes them all without a shuffle.
    if (k < m)
      turnRandomBugsMonoResistant(list, drug);
    else
      turnAllBugsMonoResistant(list, drug);
  }
}

static void turnMulti(const std::pair<Mtb*, MtbGroupLocation>& c)
{
  for (AntibioticConcentration* entry : c.first->getAbxConcentrationList())
    c.first->changeMtbToResistant(*entry);
  // Called once after all drug entries have changed, so the bacterium enters the cumulative
  // statistics in its final state and not once per drug.
  c.first->updateCumulativeResistanceStats(c.second);
}

static void turnMono(const std::pair<Mtb*, MtbGroupLocation>& c, AntibioticSimulationGrid* drug)
{
  // The entry is found by the identity of the drug record, not by name, so drug must be the very
  // object the bacterium's entries point to. If none matches, the function throws.
  for (AntibioticConcentration* entry : c.first->getAbxConcentrationList())
    if (entry->getAbxgrid() == drug)
    {
      c.first->changeMtbToResistant(*entry);
      c.first->updateCumulativeResistanceStats(c.second);
      return;
    }
  throw std::runtime_error("YbSimulation::turnAllBugsMonoResistant: Invalid antibiotic ");
}

void YbSimulation::turnAllBugsMultiDrugResistant(ResistanceCandidates& list)
{
  for (const auto& c : list)
    turnMulti(c);
}

void YbSimulation::turnRandomBugsMultiDrugResistant(ResistanceCandidates& list, int n)
{
  shuffleCandidates(list);
  for (int i = 0; i < n && i < static_cast<int>(list.size()); ++i)
    turnMulti(list[i]);
}

void YbSimulation::turnAllBugsMonoResistant(ResistanceCandidates& list, AntibioticSimulationGrid* drug)
{
  for (const auto& c : list)
    turnMono(c, drug);
}

void YbSimulation::turnRandomBugsMonoResistant(ResistanceCandidates& list, AntibioticSimulationGrid* drug)
{
  shuffleCandidates(list);
  // Reads the same number the caller compared with the list, so normally k is below the list's
  // size; the second loop bound keeps the index valid in other cases.
  const int k = drug->getNumberOfRandomMonoResistantBugsToAdd();
  for (int i = 0; i < k && i < static_cast<int>(list.size()); ++i)
    turnMono(list[i], drug);
}

// Prints one block per drug entry, so a bacterium without entries prints nothing.
void YbSimulation::printBugStatus(Mtb* mtb)
{
  for (AntibioticConcentration* e : mtb->getAbxConcentrationList())
  {
    std::cout << "----------------" << std::endl
              << "BugID: " << mtb->getID() << std::endl
              << "Abx: " << e->getAbxgrid()->getName() << std::endl
              << "Is resistant?: " << (e->getIsGeneticallyResistant() ? 1 : 0) << std::endl
              << "Stored growth: " << mtb->getStoredGrowthRate() << std::endl
              << "C50 extra: " << e->getMtbSpecificC50Extra() << std::endl
              << "C50 intra: " << e->getMtbSpecificC50Intra() << std::endl
              << "C50 nonrep: " << e->getMtbSpecificC50Nonrep() << std::endl;
  }
}
