/*
 * Exercises a grid of compartments through its public calls: index arithmetic, start values,
 * writes to layers, copying, who frees the bacteria groups, and the record of which arrays are
 * known to be zero. Two tables drive much of it: MOLECULES lets one loop run the same checks for
 * each molecule row, and LAYER_NAMES lets snapshot() turn a grid into text by which two states are
 * compared. Copies point at the groups of their source, and CountedGroup counts destructions to
 * show who frees them. Random draws go through the global g_Rand, so the test on draws seeds it
 * first.
 */
#include "model/grid/ybgrid.h"

#include "model/core/edition.h"
#include "model/core/rand.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/grid/ybsimulationgrid.h"
#include "tests/model/grid/gridtestsupport.h"
#include "tests/model/state/archivetestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Getter = double (YbGrid::*)(const Pos2D&) const;
using Writer = void (YbGrid::*)(const Pos2D&, double);

// Ties a molecule's index to its accessors as member pointers, so a loop can call (grid.*m.set)(p,
// v) for any row. The two writers have the same type, so a row with set and inc exchanged would
// still compile; the set and increment test would catch it.
struct MoleculeAccess
{
  YbGrid::GRID_IDX idx;
  Getter get;
  Writer set;
  Writer inc;
};

// Loops must take the molecule from idx and not from the row's position, and must not assume a row
// count, because the TGFB rows depend on the edition.
const MoleculeAccess MOLECULES[] = {
    {YbGrid::TNF, &YbGrid::getTNF, &YbGrid::setTNF, &YbGrid::incTNF},
    {YbGrid::MAC_ATTRACTANT, &YbGrid::getMacAttractant, &YbGrid::setMacAttractant, &YbGrid::incMacAttractant},
    {YbGrid::CCL2, &YbGrid::getCCL2, &YbGrid::setCCL2, &YbGrid::incCCL2},
    {YbGrid::CCL5, &YbGrid::getCCL5, &YbGrid::setCCL5, &YbGrid::incCCL5},
    {YbGrid::CXCL9, &YbGrid::getCXCL9, &YbGrid::setCXCL9, &YbGrid::incCXCL9},
    {YbGrid::SHED_TNFR2, &YbGrid::getShedTNFR2, &YbGrid::setShedTNFR2, &YbGrid::incShedTNFR2},
    {YbGrid::IL10, &YbGrid::getIl10, &YbGrid::setIl10, &YbGrid::incIl10},
    {YbGrid::O2, &YbGrid::getO2, &YbGrid::setO2, &YbGrid::incO2},
    {YbGrid::ETANERCEPT, &YbGrid::getEtanercept, &YbGrid::setEtanercept, &YbGrid::incEtanercept},
    {YbGrid::INFLIXIMAB, &YbGrid::getInfliximab, &YbGrid::setInfliximab, &YbGrid::incInfliximab},
    {YbGrid::ETAN_TNF, &YbGrid::getEtanTNF, &YbGrid::setEtanTNF, &YbGrid::incEtanTNF},
    {YbGrid::IFX1_TNF, &YbGrid::getIfx1TNF, &YbGrid::setIfx1TNF, &YbGrid::incIfx1TNF},
    {YbGrid::IFX2_TNF, &YbGrid::getIfx2TNF, &YbGrid::setIfx2TNF, &YbGrid::incIfx2TNF},
    {YbGrid::IFX3_TNF, &YbGrid::getIfx3TNF, &YbGrid::setIfx3TNF, &YbGrid::incIfx3TNF},
    YB_ROW_IN(SIM,
              {YbGrid::TGFB_INACTIVE, &YbGrid::getTGFBInactive, &YbGrid::setTGFBInactive, &YbGrid::incTGFBInactive},
              {YbGrid::TGFB_ACTIVE, &YbGrid::getTGFBActive, &YbGrid::setTGFBActive, &YbGrid::incTGFBActive}, )};

// Position i must hold the name of layer index i, since snapshot() and the printing test pair them
// by position. A surplus name does not compile, but a missing one leaves a null pointer at the
// end. The inGran row comes before TNF, so it decides the index of every later layer.
const char* const LAYER_NAMES[YbGrid::GRID_COUNT] = {"nKillings",
                                                     "trappedCaseation",
                                                     "nDeaths",
                                                     "healingTime",
                                                     "nRecruitments",
                                                     "nRecruitmentsMac",
                                                     "nRecruitmentsTgam",
                                                     "nRecruitmentsTcyt",
                                                     "nRecruitmentsTreg",
                                                     "nSecretions",
                                                     "nCells",
                                                     YB_ROW_IN(SIM, "inGran", ) "TNF",
                                                     "macAttractant",
                                                     "CCL2",
                                                     "CCL5",
                                                     "CXCL9",
                                                     "shedTNFR2",
                                                     "il10",
                                                     "O2",
                                                     "Etanercept",
                                                     "Infliximab",
                                                     "EtanTNF",
                                                     "Ifx1TNF",
                                                     "Ifx2TNF",
                                                     "Ifx3TNF",
                                                     YB_ROW_IN(SIM, "TGFBInactive", "TGFBActive", "collagen")};

// Every layer of every compartment as text, through the dump: a change
// anywhere shows up as a difference.
std::string snapshot(const YbGrid& grid)
{
  // Sized once and never grown, because the outputs list keeps pointers to the elements.
  std::vector<std::ostringstream> streams(YbGrid::GRID_COUNT);
  std::vector<std::pair<std::string, std::ostream*>> outputs;
  for (int i = 0; i < YbGrid::GRID_COUNT; ++i)
    outputs.emplace_back(LAYER_NAMES[i], &streams[i]);
  // The time is fixed at 0, so two snapshots can differ only through layer values. Values are
  // printed with six significant digits and without the border, so smaller differences and the U
  // and V copies need checks of their own.
  grid.dump(outputs, 0);
  std::string all;
  for (auto& s : streams)
    all += s.str();
  return all;
}

// Takes a plain int so that values outside the enumeration can be printed too; the molecule tests
// also use it to label failures.
std::string printed(int idx)
{
  std::ostringstream out;
  out << static_cast<YbGrid::GRID_IDX>(idx);
  return out.str();
}
}  // namespace

using YbGridTest = GridParamsTest;

TEST_F(YbGridTest, IndexArithmeticOnAnOddGrid)
{
  // The sides differ, so exchanging x and y in a formula would change the results.
  YbGrid grid(Pos2D(3, 5), 2, false, false, false);
  GroupsOwner gridGroups(grid);
  // Worked for (2, 4): plain 2 * 5 + 4 = 14; bordered (2 + 1) * 7 + (4 + 1) = 26; slots 14 * 2 + 0
  // = 28 and 14 * 2 + 1 = 29. The bordered size is (3 + 2) * (5 + 2) = 35.
  EXPECT_EQ(grid.plainIndex(Pos2D(2, 4)), 14u);
  EXPECT_EQ(grid.paddedIndex(Pos2D(2, 4)), 26u);
  EXPECT_EQ(grid.slotIndex(Pos2D(2, 4), 0), 28u);
  EXPECT_EQ(grid.slotIndex(Pos2D(2, 4), 1), 29u);
  EXPECT_EQ(grid.plainSize(), 15u);
  EXPECT_EQ(grid.paddedSize(), 35u);

  // Plain indices cover 0..14 once; bordered indices are exactly the
  // interior entries (r, c) = (x + 1, y + 1) at r (dimY + 2) + c.
  std::set<std::size_t> plain, padded;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 5; ++y)
    {
      const Pos2D p(x, y);
      plain.insert(grid.plainIndex(p));
      padded.insert(grid.paddedIndex(p));
      EXPECT_EQ(grid.paddedIndex(p), static_cast<std::size_t>((x + 1) * 7 + (y + 1)));
      // The value encodes its compartment, for example 203 for (2, 3), so the walk over the raw
      // layer below can tell where each write landed.
      grid.setTNF(p, 100.0 * x + y);
    }
  // Fifteen distinct unsigned indices with 14 as the largest can only be 0 to 14, without gap or
  // repeat.
  EXPECT_EQ(plain.size(), 15u);
  EXPECT_EQ(*plain.rbegin(), 14u);
  EXPECT_EQ(padded.size(), 15u);

  const YbGrid::Layer& tnf = grid.molecule(YbGrid::TNF);
  // Reads the layer as 5 rows of 7 entries. Row 3, column 4 is entry 25 and must hold the 203
  // written at (2, 3), while the outer frame must have stayed 0.
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c <= 6; ++c)
    {
      const bool border = r == 0 || r == 4 || c == 0 || c == 6;
      EXPECT_EQ(tnf[r * 7 + c], border ? 0.0 : 100.0 * (r - 1) + (c - 1)) << r << "," << c;
    }

  // Slots of neighbouring compartments do not overlap.
  SlotAgent a(AgentType::Tgam);
  // With two slots per compartment this is slot (1 * 5 + 2) * 2 + 1 = 15. The two empty ones read
  // below are 14 and 16, its direct neighbours in the array.
  grid.setAgent(Pos2D(1, 2), 1, &a);
  EXPECT_EQ(grid.getAgent(Pos2D(1, 2), 1), &a);
  EXPECT_EQ(grid.getAgent(Pos2D(1, 2), 0), nullptr);
  EXPECT_EQ(grid.getAgent(Pos2D(1, 3), 0), nullptr);
}

TEST_F(YbGridTest, ConstructionSizesAndInitialValues)
{
  YbGrid grid(Pos2D(100, 100), 2, false, false, false);
  GroupsOwner gridGroups(grid);
  for (const MoleculeAccess& m : MOLECULES)
  {
    // A border of one entry on each side makes 102 * 102 = 10404.
    EXPECT_EQ(grid.molecule(m.idx).size(), 10404u);
    EXPECT_EQ(grid.moleculeU(m.idx).size(), 10404u);
    EXPECT_EQ(grid.moleculeV(m.idx).size(), 10404u);
  }
  EXPECT_EQ(grid.getMaxAgents(), 2u);
  EXPECT_EQ(grid.getAgent(Pos2D(99, 99), 1), nullptr);
  EXPECT_FALSE(grid.getDDTSDynamics());
  EXPECT_TRUE(grid.getSources().empty());
  EXPECT_TRUE(grid.getAntibioticSimulationGridList().empty());

  const Nutrients& n = grid.getNutrients(Pos2D(42, 7));
  // The product is 1.2. It is compared with a tolerance of a few units in the last place, because
  // the order of the multiplications affects the rounding.
  EXPECT_DOUBLE_EQ(n._O2, 1.5e-4 * 8e-12 * 1e15);
  EXPECT_EQ(n._glucose, 2.0);
  EXPECT_EQ(n._tag, 3.0);

  // Every bacteria group is its own object, empty and extracellular.
  std::set<MtbGroup*> groups;
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y)
    {
      MtbGroup* g = grid.getExtMtb(Pos2D(x, y));
      ASSERT_NE(g, nullptr);
      // The set drops repeated pointers, so its final size is the number of distinct groups; 10000
      // means that no two compartments share one.
      groups.insert(g);
      EXPECT_EQ(g->getGroupType(), MtbGroup::MTB_NUMBERS);
      EXPECT_EQ(g->getLocation(), MTB_EXTRACELLULAR);
      EXPECT_EQ(g->getCount(MtbStateDef::MTB_ACTIVE), 0.0);
    }
  EXPECT_EQ(groups.size(), 10000u);

  // All layers 0, the names map to their indices (the first layer and the
  // last: the simulator's collagen, the legacy edition's Ifx3TNF).
  std::vector<std::ostringstream> streams(2);
  grid.dump({{"nKillings", &streams[0]}, {LAYER_NAMES[YbGrid::GRID_COUNT - 1], &streams[1]}}, 0);
  // The leading 0 is the time passed to dump(), followed by one ",0" for each of the 10000
  // compartments.
  std::string zeros = "0";
  for (int i = 0; i < 10000; ++i)
    zeros += ",0";
  EXPECT_EQ(streams[0].str(), zeros + "\n");
  EXPECT_EQ(streams[1].str(), zeros + "\n");
}

TEST_F(YbGridTest, RandomGrowthRatesDrawOncePerCompartmentInOrder)
{
  g_Rand.setSeed(42);
  // A copy of the generator taken before the grid is built; it is then advanced by hand to the
  // state the constructor should leave behind.
  Rand expected = g_Rand;
  YbGrid randomized(Pos2D(3, 4), 2, true, false, false);
  GroupsOwner randomizedGroups(randomized);
  // One draw for each of the 3 * 4 = 12 compartments.
  for (int i = 0; i < 12; ++i)
    expected.getReal(0.1, 0.3);
  // Compares generator states rather than growth rates, so a constructor that draws once too often
  // or too seldom is noticed.
  EXPECT_TRUE(g_Rand == expected);

  // Fixed rates and metabolic counts draw nothing.
  YbGrid fixed(Pos2D(3, 4), 2, false, false, false);
  GroupsOwner fixedGroups(fixed);
  YbGrid fba(Pos2D(3, 4), 2, true, false, true);
  GroupsOwner fbaGroups(fba);
  // The expected state has not moved since the last check, so one comparison covers both
  // constructions. The second asks for random rates as well, but its metabolic flag suppresses the
  // draws.
  EXPECT_TRUE(g_Rand == expected);
}

TEST_F(YbGridTest, MetabolicGridStartsWithOxygenAtBloodLevel)
{
  YbGrid grid(Pos2D(3, 5), 2, false, false, true);
  GroupsOwner gridGroups(grid);
  // Blood level in grid units: 32000 * 1.5e-4 = 4.8.
  const double v = 32000.0 * 1.5e-4;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 5; ++y)
    {
      const std::size_t j = grid.paddedIndex(Pos2D(x, y));
      // The concentration and both scratch copies must start at the same level; a copy left at 0
      // would disagree with the layer from the start.
      EXPECT_EQ(grid.molecule(YbGrid::O2)[j], v);
      EXPECT_EQ(grid.moleculeU(YbGrid::O2)[j], v);
      EXPECT_EQ(grid.moleculeV(YbGrid::O2)[j], v);
    }
  // The first and last entries are corners of the border, which stays 0 even though the
  // compartments are filled.
  EXPECT_EQ(grid.molecule(YbGrid::O2)[0], 0.0);
  EXPECT_EQ(grid.molecule(YbGrid::O2)[grid.paddedSize() - 1], 0.0);
  EXPECT_EQ(grid.getExtMtb(Pos2D(0, 0))->getGroupType(), MtbGroup::MTB_NUMBERS);
}

TEST_F(YbGridTest, SetIndexedValueConvertsPerLayer)
{
  YbGrid grid(Pos2D(3, 5), 2, false, false, false);
  GroupsOwner gridGroups(grid);
  const Pos2D p(2, 1);
  // Integer layers cut the fraction off towards zero: 2.9 becomes 2 and -2.9 becomes -2, where
  // rounding down would give -3.
  grid.setIndexedValue(YbGrid::N_KILLINGS, p, 2.9);
  EXPECT_EQ(grid.getNKillings(p), 2);
  grid.setIndexedValue(YbGrid::N_KILLINGS, p, -2.9);
  EXPECT_EQ(grid.getNKillings(p), -2);
  // This count is kept as a double, so the fraction must survive.
  grid.setIndexedValue(YbGrid::N_CELLS, p, 0.75);
  EXPECT_EQ(grid.getNCells(p), 0.75);
  grid.setIndexedValue(YbGrid::TRAPPED_CASEATION, p, 1.9);
  EXPECT_EQ(grid.getTrappedCaseation(p), 1);
#if !YB_LEGACY
  grid.setIndexedValue(YbGrid::COLLAGEN, p, 4.5);
  EXPECT_EQ(grid.getCollagen(p), 4.5);
#endif

  // Each int layer is reached by its own index.
  struct IntLayer
  {
    YbGrid::GRID_IDX idx;
    int (YbGrid::*get)(const Pos2D&) const;
  };
  // The killings and trapped caseation layers are missing here because they were written above and
  // no longer hold 0 at p.
  const IntLayer ints[] = {{YbGrid::N_DEATHS, &YbGrid::getNDeaths},
                           {YbGrid::HEALING_TIME, &YbGrid::getHealingTime},
                           {YbGrid::N_RECRUITMENTS, &YbGrid::getNRecruitments},
                           {YbGrid::N_RECRUITMENTS_MAC, &YbGrid::getNRecruitmentsMac},
                           {YbGrid::N_RECRUITMENTS_TGAM, &YbGrid::getNRecruitmentsTgam},
                           {YbGrid::N_RECRUITMENTS_TCYT, &YbGrid::getNRecruitmentsTcyt},
                           {YbGrid::N_RECRUITMENTS_TREG, &YbGrid::getNRecruitmentsTreg},
                           {YbGrid::N_SECRETIONS, &YbGrid::getNSecretions},
                           YB_ROW_IN(SIM, {YbGrid::IN_GRAN, &YbGrid::getInGran}, )};
  for (std::size_t k = 0; k < sizeof(ints) / sizeof(ints[0]); ++k)
  {
    // Layer k receives 10 + k + 0.5, which is stored as 10 + k, so each layer ends up with a
    // number of its own.
    grid.setIndexedValue(ints[k].idx, p, 10.0 + k + 0.5);
    // After step k the layers up to k hold their numbers and the later ones still 0. With k = 2
    // the getters give 10, 11, 12, 0 and so on; a write that reached the wrong layer breaks this
    // pattern.
    for (std::size_t m = 0; m < sizeof(ints) / sizeof(ints[0]); ++m)
      EXPECT_EQ((grid.*ints[m].get)(p), m <= k ? static_cast<int>(10 + m) : 0) << k << " " << m;
  }

  const std::string before = snapshot(grid);
  // Index 29 lies beyond the last layer in both editions and -1 lies before the first; both writes
  // must be ignored without touching a layer.
  grid.setIndexedValue(static_cast<YbGrid::GRID_IDX>(29), p, 7.0);
  grid.setIndexedValue(static_cast<YbGrid::GRID_IDX>(-1), p, 7.0);
  EXPECT_EQ(snapshot(grid), before);
}

TEST_F(YbGridTest, MoleculeSetAndIncrementMoveBothScratchCopies)
{
  YbGrid grid(Pos2D(3, 5), 2, false, false, false);
  GroupsOwner gridGroups(grid);
  const Pos2D p(1, 3);
  const std::size_t j = grid.paddedIndex(p);
  for (const MoleculeAccess& m : MOLECULES)
  {
    YbGrid::Layer& x = grid.molecule(m.idx);
    YbGrid::Layer& u = grid.moleculeU(m.idx);
    YbGrid::Layer& v = grid.moleculeV(m.idx);

    // Three different start values tell a shift from an overwrite: if the writer simply stored 5
    // in the copies, they would end up equal.
    x[j] = 2.0, u[j] = 3.0, v[j] = 1.0;
    // The layer goes from 2 to 5, a change of +3, and both copies move by that change: U from 3 to
    // 6, V from 1 to 4.
    grid.setIndexedValue(m.idx, p, 5.0);
    EXPECT_EQ(x[j], 5.0) << printed(m.idx);
    EXPECT_EQ(u[j], 6.0) << printed(m.idx);
    EXPECT_EQ(v[j], 4.0) << printed(m.idx);

    (grid.*m.inc)(p, 1.5);
    // An increment adds the same 1.5 to all three arrays: 5 to 6.5, 6 to 7.5 and 4 to 5.5.
    EXPECT_EQ((grid.*m.get)(p), 6.5) << printed(m.idx);
    EXPECT_EQ(u[j], 7.5) << printed(m.idx);
    EXPECT_EQ(v[j], 5.5) << printed(m.idx);

    (grid.*m.set)(p, 1.0);
    // Setting 1 over 6.5 is a change of -5.5, so U goes from 7.5 to 2 and V from 5.5 to 0. These
    // numbers are exact in binary, hence the exact comparisons.
    EXPECT_EQ(x[j], 1.0) << printed(m.idx);
    EXPECT_EQ(u[j], 2.0) << printed(m.idx);
    EXPECT_EQ(v[j], 0.0) << printed(m.idx);
  }

  // Each writer touched only its own layer, at p only: every other entry of
  // every layer and copy is still 0 (the border included).
  for (const MoleculeAccess& m : MOLECULES)
    for (std::size_t k = 0; k < grid.paddedSize(); ++k)
      if (k != j)
      {
        // Runs after all the writers have been used, so a stray write by one molecule into
        // another's arrays is still there to be found.
        ASSERT_EQ(grid.molecule(m.idx)[k], 0.0) << printed(m.idx) << " " << k;
        ASSERT_EQ(grid.moleculeU(m.idx)[k], 0.0) << printed(m.idx) << " " << k;
        ASSERT_EQ(grid.moleculeV(m.idx)[k], 0.0) << printed(m.idx) << " " << k;
      }
}

TEST_F(YbGridTest, LayerNamesPrint)
{
  for (int i = 0; i < YbGrid::GRID_COUNT; ++i)
    EXPECT_EQ(printed(i), LAYER_NAMES[i]);
  EXPECT_EQ(printed(LEGACY_EDITION ? 16 : 17), "shedTNFR2") << "the legacy edition has no inGran before it";
  // An index without a name prints nothing instead of failing.
  EXPECT_EQ(printed(29), "");
}

TEST_F(YbGridTest, CaseationPredicate)
{
  YbGrid grid(Pos2D(3, 5), 2, false, false, false);
  GroupsOwner gridGroups(grid);
  const Pos2D p(0, 4);
  // Two killings lie just below the threshold in force here and three reach it, so the limit
  // itself counts as caseated.
  grid.setIndexedValue(YbGrid::N_KILLINGS, p, 2.0);
  EXPECT_FALSE(grid.isCaseated(p));
  grid.setIndexedValue(YbGrid::N_KILLINGS, p, 3.0);
  EXPECT_TRUE(grid.isCaseated(p));
  grid.setIndexedValue(YbGrid::N_KILLINGS, p, 0.0);
  grid.setIndexedValue(YbGrid::TRAPPED_CASEATION, p, 1.0);
  EXPECT_TRUE(grid.isCaseated(p));
  // A trapped value of 2 does not count although it is not zero, so the predicate must not be
  // reduced to a test for nonzero.
  grid.setIndexedValue(YbGrid::TRAPPED_CASEATION, p, 2.0);
  EXPECT_FALSE(grid.isCaseated(p));

  // The threshold is taken at construction.
  params().Core_nrKillingsCaseation = 0;
  // With a threshold of 0, a compartment without any killings is already caseated, and its group
  // therefore starts in the non-replicating location.
  YbGrid caseous(Pos2D(2, 2), 2, false, false, false);
  GroupsOwner caseousGroups(caseous);
  // Put back before the checks on purpose: a grid that looked the threshold up at each call would
  // now see 3 and report no caseation.
  params().Core_nrKillingsCaseation = 3;
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y)
    {
      EXPECT_TRUE(caseous.isCaseated(Pos2D(x, y)));
      EXPECT_EQ(caseous.getExtMtb(Pos2D(x, y))->getLocation(), MTB_EXTRACELLULAR_NONREP);
    }
}

TEST_F(YbGridTest, MaxAgentsPerCell)
{
  params().DDTS_maxAgentsPerCell = 7;
  // The parameter counts only when the argument is true; otherwise the limit is a fixed 2,
  // whatever the parameter says.
  EXPECT_EQ(YbGrid::defineMaxAgentsPerCell(false), 2);
  EXPECT_EQ(YbGrid::defineMaxAgentsPerCell(true), 7);
}

TEST_F(YbGridTest, CopySharesGroupsButNotLayers)
{
  YbGrid source(Pos2D(3, 5), 2, false, false, false);
  GroupsOwner sourceGroups(source);
  const Pos2D p(2, 3);
  source.setTNF(p, 4.0);
  source.incDeath(p);
  source.getSources().push_back(Pos2D(1, 1));
  source.getNutrients(p)._tag = 9.0;
  source.setDDTSDynamics(true);
  {
    YbGrid copy(source);
    // Equality is checked before anything is changed, so that the differences seen later come from
    // the writes to the copy alone.
    EXPECT_EQ(snapshot(copy), snapshot(source));
    EXPECT_EQ(copy.getSources(), source.getSources());
    EXPECT_EQ(copy.getNutrients(p)._tag, 9.0);
    EXPECT_TRUE(copy.getDDTSDynamics());
    EXPECT_EQ(copy.getExtMtb(p), source.getExtMtb(p));

    copy.setTNF(p, 1.0);
    copy.incDeath(p);
    copy.getNutrients(p)._tag = 1.0;
    // Unlike the writes before it, this one goes through a shared pointer, so the source must see
    // the new location.
    copy.getExtMtb(p)->setLocation(MTB_EXTRACELLULAR_NONREP);
    EXPECT_EQ(source.getTNF(p), 4.0);
    // The source's scratch copy moved from 0 to 4 with its own write; a 1 here would mean that the
    // arrays are shared.
    EXPECT_EQ(source.moleculeU(YbGrid::TNF)[source.paddedIndex(p)], 4.0);
    EXPECT_EQ(source.getNDeaths(p), 1);
    EXPECT_EQ(source.getNutrients(p)._tag, 9.0);
    EXPECT_EQ(source.getExtMtb(p)->getLocation(), MTB_EXTRACELLULAR_NONREP);
  }
  // The copy freed nothing of the source's groups.
  EXPECT_EQ(source.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE), 0.0);
}

TEST_F(YbGridTest, AssignmentTakesTheSourceSize)
{
  YbGrid big(Pos2D(100, 100), 2, false, false, false);
  // Must come before the assignment, which replaces the group pointers of big with those of small.
  freeGroups(big);
  YbGrid small(Pos2D(50, 50), 3, false, false, false);
  GroupsOwner smallGroups(small);
  // The last compartment is the hardest on the size: its bordered index is 50 * 52 + 50 = 2650
  // here, but it would be 50 * 102 + 50 = 5150 with the old width of big.
  small.setCCL2(Pos2D(49, 49), 2.5);
  big = small;
  EXPECT_EQ(big.getRange(), Pos2D(50, 50));
  EXPECT_EQ(big.getMaxAgents(), 3u);
  EXPECT_EQ(big.molecule(YbGrid::CCL2).size(), 52u * 52u);
  EXPECT_EQ(big.getCCL2(Pos2D(49, 49)), 2.5);
  EXPECT_EQ(snapshot(big), snapshot(small));

  const std::string before = snapshot(small);
  YbGrid& self = small;
  // Self-assignment must leave the layers as they were; an operator that cleared its arrays before
  // copying would lose them. Going through a reference avoids the compiler warning for a plain
  // self-assignment.
  small = self;
  EXPECT_EQ(snapshot(small), before);
}

// The diffusion's vector loops start each row at its first compartment: a
// bordered layer's entry 1 starts a cache line, also in a grid assigned
// from one of another size (whose arrays are allocated anew).
TEST_F(YbGridTest, LayersStartOnCacheLines)
{
  // The remainder of the address by 64, the cache line size assumed here; 0 means that the entry
  // starts a line.
  auto lineOffset = [](const double* p) { return reinterpret_cast<std::uintptr_t>(p) % 64; };
  auto check = [&](const YbGrid& g)
  {
    for (const MoleculeAccess& m : MOLECULES)
    {
      // Entry 1 on a line boundary puts entry 0 eight bytes before it, so the start of the array
      // itself is deliberately not aligned to a line.
      EXPECT_EQ(0u, lineOffset(g.molecule(m.idx).data() + 1)) << m.idx;
      EXPECT_EQ(0u, lineOffset(g.moleculeU(m.idx).data() + 1)) << m.idx;
      EXPECT_EQ(0u, lineOffset(g.moleculeV(m.idx).data() + 1)) << m.idx;
    }
    // This layer is aligned at entry 0 and not at entry 1.
    EXPECT_EQ(0u, lineOffset(g.getNCellsLayer().data()));
  };
  YbGrid big(Pos2D(100, 100), 2, false, false, false);
  GroupsOwner bigGroups(big);
  {
    SCOPED_TRACE("100 x 100");
    check(big);
  }
  YbGrid small(Pos2D(3, 5), 2, false, false, false);
  freeGroups(small);
  // Goes from 3 x 5 to 100 x 100, so the alignment has to hold for the newly sized arrays as well.
  small = big;
  SCOPED_TRACE("assigned");
  check(small);
}

TEST_F(YbGridTest, UpdateNutrientsAddsOneMacrophagesWorth)
{
  YbGrid grid(Pos2D(3, 5), 2, false, false, false);
  GroupsOwner gridGroups(grid);
  const Pos2D p(1, 1);
  grid.updateNutrients(p);
  grid.updateNutrients(p);
  // Two calls add up, 0.25 of glucose and 0.5 of tag each time, while the oxygen stays at its
  // start value.
  EXPECT_EQ(grid.getNutrients(p)._glucose, 2.0 + 0.25 + 0.25);
  EXPECT_EQ(grid.getNutrients(p)._tag, 3.0 + 0.5 + 0.5);
  EXPECT_DOUBLE_EQ(grid.getNutrients(p)._O2, 1.2);
  // The neighbours in both directions must be untouched.
  EXPECT_EQ(grid.getNutrients(Pos2D(1, 2))._glucose, 2.0);
  EXPECT_EQ(grid.getNutrients(Pos2D(2, 1))._tag, 3.0);
}

// A grid built alone frees its groups (each once, also one that two
// compartments share); its copies and grids assigned from it share them and
// free nothing; a grid pair takes them over from the grid it builds.
TEST_F(YbGridTest, ALoneGridOwnsItsGroupsItsCopiesDoNot)
{
  auto grid = std::make_unique<YbGrid>(Pos2D(4, 3), 2, false, false, false);
  EXPECT_TRUE(grid->ownsMtbGroups());
  // Deleted by hand because the next line overwrites the last pointer to it. Afterwards twelve
  // compartments hold eleven groups, with (0, 0) and (3, 2) sharing one.
  delete grid->getExtMtb(Pos2D(3, 2));
  grid->setExtMtb(Pos2D(3, 2), grid->getExtMtb(Pos2D(0, 0)));

  {
    const YbGrid copy(*grid);
    EXPECT_FALSE(copy.ownsMtbGroups());
    EXPECT_EQ(copy.getExtMtb(Pos2D(1, 1)), grid->getExtMtb(Pos2D(1, 1)));
    YbGrid assigned(Pos2D(2, 2), 2, false, false, false);
    // The grid about to be assigned to gives up its groups first, so that what follows depends
    // only on the groups it shares with the source.
    freeGroups(assigned);
    assigned = *grid;
    EXPECT_FALSE(assigned.ownsMtbGroups());
    EXPECT_TRUE(grid->ownsMtbGroups());
  }
  // The copies are gone and the groups still there.
  EXPECT_EQ(grid->getExtMtb(Pos2D(1, 1))->getLocation(), MTB_EXTRACELLULAR);
  grid.reset();  // frees the eleven groups (LeakSanitizer and AddressSanitizer check it)

  YbSimulationGrid pair(Pos2D(4, 3), 2, false, false, false);
  EXPECT_FALSE(pair.getCurrentGrid().ownsMtbGroups());
  EXPECT_FALSE(pair.getNextGrid().ownsMtbGroups());
  // Asked again after the swap, so that exchanging the two grids' roles cannot bring ownership
  // back.
  pair.swap();
  EXPECT_FALSE(pair.getCurrentGrid().ownsMtbGroups());
}

namespace
{
// A group that counts its own end.
class CountedGroup : public MtbNumberGroup
{
public:
  // The counter is held by reference and must outlive the group, so tests declare it before the
  // grid that owns the groups.
  explicit CountedGroup(int& freed) : MtbNumberGroup(0, false, 0.1, 0.3, 0.2, MTB_EXTRACELLULAR), _freed(freed) {}
  ~CountedGroup() override { ++_freed; }

private:
  int& _freed;
};

// A 2 x 2 grid that owns three counted groups, one of them in two
// compartments.
std::unique_ptr<YbGrid> countedGrid(int& freed)
{
  auto grid = std::make_unique<YbGrid>(Pos2D(2, 2), 2, false, false, false);
  // Removes the groups the constructor made before their pointers are overwritten below.
  freeGroups(*grid);
  // Four compartments but three groups: deleting once per compartment would free this one twice
  // and bring the count to 4.
  MtbGroup* shared = new CountedGroup(freed);
  grid->setExtMtb(Pos2D(0, 0), shared);
  grid->setExtMtb(Pos2D(0, 1), new CountedGroup(freed));
  grid->setExtMtb(Pos2D(1, 0), new CountedGroup(freed));
  grid->setExtMtb(Pos2D(1, 1), shared);
  return grid;
}

template <class Archive>
void registerNumberGroups(Archive& ar)
{
  // The grid holds its groups through base class pointers, so the archive has to be told the
  // concrete class. Saving and loading both use this function, which keeps their registrations
  // alike.
  ar.template register_type<MtbNumberGroup>();
}
}  // namespace

// A grid that owns its groups and is assigned to or loaded into frees them,
// each once (they were lost); assigned a copy of itself, it keeps them.
TEST_F(YbGridTest, AGridAssignedToOrLoadedIntoFreesTheGroupsItOwned)
{
  // Declared outside the blocks because a grid assigned from it points at its groups and must not
  // outlive them.
  const YbGrid other(Pos2D(2, 2), 2, false, false, false);
  {
    int freed = 0;
    std::unique_ptr<YbGrid> grid = countedGrid(freed);
    *grid = other;
    // The three old groups go during the assignment itself, not when the grid ends.
    EXPECT_EQ(freed, 3);
    EXPECT_FALSE(grid->ownsMtbGroups());
    EXPECT_EQ(grid->getExtMtb(Pos2D(1, 1)), other.getExtMtb(Pos2D(1, 1)));
    grid.reset();
    // Still 3: the grid no longer owns anything, so its end must not touch the groups of the other
    // grid.
    EXPECT_EQ(freed, 3);
  }
  {
    int freed = 0;
    std::unique_ptr<YbGrid> grid = countedGrid(freed);
    const YbGrid copy(*grid);
    *grid = copy;
    // The copy holds the very groups that the grid owns, so freeing them before taking over the
    // pointers would leave both grids with dangling ones.
    EXPECT_EQ(freed, 0);
    EXPECT_TRUE(grid->ownsMtbGroups());
    grid.reset();
    EXPECT_EQ(freed, 3);
  }
  {
    int freed = 0;
    std::unique_ptr<YbGrid> grid = countedGrid(freed);
    const std::string text = archivetest::saveText("grid", other, registerNumberGroups<yb_archive::OArchive>);
    archivetest::loadText(text, "grid", *grid, registerNumberGroups<yb_archive::IArchive>);
    EXPECT_EQ(freed, 3);
    ASSERT_NE(grid->getExtMtb(Pos2D(1, 1)), nullptr);
    // Loading creates new group objects rather than pointing at those of the saved grid, which is
    // why the loaded grid has to own them.
    EXPECT_NE(grid->getExtMtb(Pos2D(1, 1)), other.getExtMtb(Pos2D(1, 1)));
    EXPECT_TRUE(grid->ownsMtbGroups());  // and frees what it read (LeakSanitizer checks it)
  }
}

namespace
{
// Whether every entry of every array the grid claims to know as zero is +0:
// a claim that is wrong would let the solvers skip real work.
void expectClaimsHold(const YbGrid& grid, const char* when)
{
  // The order must match the choice of array by k below: 0 for the layer, 1 for U, 2 for V.
  const unsigned arrays[3] = {YbGrid::ZERO_X, YbGrid::ZERO_U, YbGrid::ZERO_V};
  for (const MoleculeAccess& m : MOLECULES)
    for (int k = 0; k < 3; ++k)
    {
      // Only claims are verified. An array that is zero without being known as zero costs some
      // work but gives no wrong result.
      if (!grid.isKnownZero(m.idx, arrays[k]))
        continue;
      // The grid is const here, so these are the reading accessors; the non-const ones forget the
      // claim just by being called.
      const YbGrid::Layer& a = k == 0 ? grid.molecule(m.idx) : k == 1 ? grid.moleculeU(m.idx) : grid.moleculeV(m.idx);
      // Negative zero compares equal to 0.0, so the sign bit has to be looked at separately.
      for (double v : a)
        ASSERT_TRUE(v == 0.0 && !std::signbit(v)) << when << ": " << printed(m.idx) << " array " << k;
    }
}
}  // namespace

TEST_F(YbGridTest, ANewGridKnowsItsZeroLayersAndCopiesCarryIt)
{
  for (bool useFba : {false, true})
  {
    YbGrid grid(Pos2D(3, 5), 2, false, false, useFba);
    GroupsOwner gridGroups(grid);
    // The metabolic grid fills oxygen at blood level, so oxygen is the one molecule it cannot
    // claim as zero.
    for (const MoleculeAccess& m : MOLECULES)
      EXPECT_EQ(grid.isKnownZero(m.idx, YbGrid::ZERO_ALL), !(useFba && m.idx == YbGrid::O2))
          << printed(m.idx) << " fba " << useFba;
    expectClaimsHold(grid, "new");

    grid.setTNF(Pos2D(1, 1), 2.0);
    YbGrid copy(grid);
    // Built without the metabolic flag, so it starts out knowing its oxygen as zero. The
    // assignment must replace that claim with the source's, or it would be false for the copied
    // values.
    YbGrid assigned(Pos2D(2, 2), 2, false, false, false);
    freeGroups(assigned);
    assigned = grid;
    for (const MoleculeAccess& m : MOLECULES)
    {
      const bool known = grid.isKnownZero(m.idx, YbGrid::ZERO_ALL);
      EXPECT_EQ(known, !(useFba && m.idx == YbGrid::O2) && m.idx != YbGrid::TNF) << printed(m.idx);
      EXPECT_EQ(copy.isKnownZero(m.idx, YbGrid::ZERO_ALL), known) << printed(m.idx);
      EXPECT_EQ(assigned.isKnownZero(m.idx, YbGrid::ZERO_ALL), known) << printed(m.idx);
    }
  }
}

// Each writer must forget exactly the arrays it may change, of its own
// molecule only.
TEST_F(YbGridTest, EveryWriterForgetsWhatItMayChange)
{
  const Pos2D p(2, 4);
  // The mask names the arrays that a writer must forget. The set and inc rows write 0.0 and change
  // no value, yet must forget all three, since the call counts and not the amount. The raw
  // accessors write border entries or a negative zero, which also break a claim.
  const struct
  {
    const char* writer;
    unsigned forgets;
    std::function<void(YbGrid&, const MoleculeAccess&)> write;
  } writers[] = {
      {"set", YbGrid::ZERO_ALL, [&](YbGrid& g, const MoleculeAccess& m) { (g.*m.set)(p, 0.0); }},
      {"inc", YbGrid::ZERO_ALL, [&](YbGrid& g, const MoleculeAccess& m) { (g.*m.inc)(p, 0.0); }},
      {"setIndexedValue", YbGrid::ZERO_ALL,
       [&](YbGrid& g, const MoleculeAccess& m) { g.setIndexedValue(m.idx, p, 1.0); }},
      {"molecule", YbGrid::ZERO_X, [](YbGrid& g, const MoleculeAccess& m) { g.molecule(m.idx)[0] = -0.0; }},
      {"moleculeU", YbGrid::ZERO_U, [](YbGrid& g, const MoleculeAccess& m) { g.moleculeU(m.idx)[7] = 1.0; }},
      {"moleculeV", YbGrid::ZERO_V, [](YbGrid& g, const MoleculeAccess& m) { g.moleculeV(m.idx).back() = 1.0; }},
  };
  for (const auto& w : writers)
    for (const MoleculeAccess& m : MOLECULES)
    {
      // A fresh grid for each pair of writer and molecule, so nothing is already forgotten from an
      // earlier round.
      YbGrid grid(Pos2D(3, 5), 2, false, false, false);
      GroupsOwner gridGroups(grid);
      w.write(grid, m);
      // Other molecules must keep all their claims and the written one must lose just those in the
      // mask: after moleculeU, for example, its layer and V are still known. Forgetting too much
      // is a failure here too.
      for (const MoleculeAccess& other : MOLECULES)
        for (unsigned array : {YbGrid::ZERO_X, YbGrid::ZERO_U, YbGrid::ZERO_V})
          EXPECT_EQ(grid.isKnownZero(other.idx, array), other.idx != m.idx || (w.forgets & array) == 0)
              << w.writer << " " << printed(m.idx) << ": " << printed(other.idx) << " array " << array;
      expectClaimsHold(grid, w.writer);
    }
}

TEST_F(YbGridTest, ExchangingAMoleculeExchangesWhatIsKnown)
{
  YbGrid a(Pos2D(3, 5), 2, false, false, false);
  GroupsOwner aGroups(a);
  YbGrid b(a);
  // Makes b forget all three arrays of this molecule, while a loses just V below, so the two sides
  // carry different claims into the exchange.
  b.setIl10(Pos2D(0, 0), 3.0);
  a.moleculeV(YbGrid::IL10);  // forgets a's V, changes nothing
  a.exchangeMolecule(b, YbGrid::IL10);
  EXPECT_EQ(a.getIl10(Pos2D(0, 0)), 3.0);
  EXPECT_EQ(b.getIl10(Pos2D(0, 0)), 0.0);
  // The claims must travel with the arrays: a now holds the values of b, and keeping its old claim
  // would declare a layer containing 3.0 to be zero.
  EXPECT_FALSE(a.isKnownZero(YbGrid::IL10, YbGrid::ZERO_X));
  EXPECT_FALSE(a.isKnownZero(YbGrid::IL10, YbGrid::ZERO_U));
  EXPECT_TRUE(b.isKnownZero(YbGrid::IL10, YbGrid::ZERO_X | YbGrid::ZERO_U));
  EXPECT_FALSE(b.isKnownZero(YbGrid::IL10, YbGrid::ZERO_V));
  // A molecule that was not exchanged keeps its claims.
  EXPECT_TRUE(a.isKnownZero(YbGrid::TNF, YbGrid::ZERO_ALL));
  expectClaimsHold(a, "a");
  expectClaimsHold(b, "b");
}
