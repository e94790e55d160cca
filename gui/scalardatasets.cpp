/*
 * Computes one float for one compartment of the display copy's current grid: a named layer, or a
 * derived value such as a bacteria count, a reserve, a growth rate or the PET score. Each
 * getScalar fetches the grid anew, and the derived ones mostly rely on the helpers at the top,
 * which walk the agent slots or read the extracellular group. Two views of the macrophages exist
 * side by side, sums over all of them and values of the first infected one alone, so their results
 * need not agree.
 */
#include "gui/scalardatasets.h"

#include "model/agent/mac.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"
#include "vis/displaycopy.h"

#include <cmath>

namespace
{
// Volumes in the units of the growth rate: inside a macrophage and of a
// whole compartment.
constexpr double MAC_VOLUME = 4.85e-12;
constexpr double COMPARTMENT_VOLUME = 8e-12;

const YbGrid& currentGrid(const DisplayCopy* simulation)
{
  return simulation->getDisplaySimulation().getCurrentGrid();
}

// Returned as double so that counts mix with rates and concentrations without integer arithmetic.
// The group is used without a null test, so callers must have one.
double activeCount(const MtbGroup* group)
{
  return group->getCount(MtbStateDef::MTB_ACTIVE);
}

// The macrophage of slot k of p, or null when the slot holds none. The type
// is read beside the slots, without touching the agent.
const Mac* macAt(const YbGrid& g, const Pos2D& p, int k)
{
  // The cast is unchecked and is right only because slotHolds has confirmed the type first.
  return g.slotHolds(p, k, AgentType::Mac) ? static_cast<const Mac*>(g.getAgent(p, k)) : nullptr;
}

// The first macrophage in slot order whose group holds active bacteria.
const Mac* firstInfectedMac(const YbGrid& g, const Pos2D& p)
{
  const int slots = static_cast<int>(g.getMaxAgents());
  for (int k = 0; k < slots; ++k)
  {
    // A macrophage without active bacteria is passed over: with counts 0, 3 and 5 in slot order,
    // the one with 3 is returned.
    const Mac* m = macAt(g, p, k);
    if (m && activeCount(m->getIntMtb()) > 0)
      return m;
  }
  return nullptr;
}

// Sum over every macrophage of value(mac), kept in a float: each addition
// is made in double and rounded back.
template <class Value>
float macSum(const YbGrid& g, const Pos2D& p, Value value)
{
  // Above 16777216 a float cannot hold every whole number, so adding 1 to that sum rounds back to
  // the same value. Keeping the sum in a double could change the displayed values.
  float sum = 0.0f;
  const int slots = static_cast<int>(g.getMaxAgents());
  for (int k = 0; k < slots; ++k)
    if (const Mac* m = macAt(g, p, k))
      sum = static_cast<float>(static_cast<double>(sum) + value(*m));
  return sum;
}

float intMtbSum(const YbGrid& g, const Pos2D& p)
{
  return macSum(g, p, [](const Mac& m) { return activeCount(m.getIntMtb()); });
}

// Takes a single macrophage, so the reserves of other infected ones in the compartment do not
// count.
double intReserve(const YbGrid& g, const Pos2D& p)
{
  const Mac* m = firstInfectedMac(g, p);
  return m ? m->getIntMtb()->getResCount() : 0.0;
}

double extReserve(const YbGrid& g, const Pos2D& p)
{
  const MtbGroup* e = g.getExtMtb(p);
  // The count is tested first, so a group without active bacteria shows 0 whatever its reserve
  // figure says.
  return activeCount(e) == 0 ? 0.0 : e->getResCount();
}

// Rate of M's group with a stack copy of its nutrients (the rate may not
// reach the macrophage's own record).
double intGrowthRate(const Mac& m, bool interpolate)
{
  const Nutrients n = m.getNutrients();
  return m.getIntMtb()->getGrowthRate(n, interpolate, MAC_VOLUME);
}

double extGrowthRate(const YbGrid& g, const Pos2D& p, bool interpolate)
{
  const MtbGroup* e = g.getExtMtb(p);
  if (activeCount(e) == 0)
    return 0.0;
  const Nutrients n = g.getNutrients(p);
  return e->getGrowthRate(n, interpolate, COMPARTMENT_VOLUME);
}

// PET weight of a macrophage by state: resting, infected, chronically
// infected, active, M0, M1, M2, M1M2, dead.
constexpr int MAC_PET_WEIGHT[] = {1, 4, 9, 6, 3, 4, 5, 4, 0};
constexpr int T_CELL_PET_WEIGHT = 3;
constexpr double PET_TNF_MAX = 30.0;
}  // namespace

// The cases are generated from the same layer list as the grid names, so an index reads the layer
// it is named after. Integer layers are widened to double on return, and an index without a case
// gives 0.
double layerValue(const YbGrid& g, YbGrid::GRID_IDX index, const Pos2D& p)
{
  switch (index)
  {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) \
  YB_ROW_IN(edition, case YbGrid::ENUM : return g.get##Name(p);)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, case YbGrid::ENUM : return g.get##Name(p);)
#include "model/grid/ybgridlayers.def"
    default: return 0.0;
  }
}

// The first test is written as a negation because every ordered comparison with NaN is false; tnf
// <= 0.0 would let NaN through to the conversion. So 0.7 gives 0, 12.9 gives 12 and infinity gives
// 30.
int petTnfScore(double tnf)
{
  // Clamped before the conversion: a NaN or a diverged value has no integer.
  if (!(tnf > 0.0))
    return 0;
  if (tnf > PET_TNF_MAX)
    return static_cast<int>(PET_TNF_MAX);
  return static_cast<int>(tnf);
}

float ScalarIndexedDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(layerValue(currentGrid(simulation), _index, p));
}

float ScalarCellDensityDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(currentGrid(simulation).getCellDensity(p));
}

float ScalarIntMtbDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return intMtbSum(currentGrid(simulation), p);
}

float ScalarTotMtbDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const YbGrid& g = currentGrid(simulation);
  // The inside part is already rounded to float; the outside count is added in double before the
  // final narrowing.
  return static_cast<float>(static_cast<double>(intMtbSum(g, p)) + activeCount(g.getExtMtb(p)));
}

float ScalarTnfAttrExtMtb::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const YbGrid& g = currentGrid(simulation);
  return static_cast<float>(g.getTNF(p) + g.getMacAttractant(p) + activeCount(g.getExtMtb(p)));
}

float ScalarGrowthRateDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const bool interpolate = simulation->getDisplaySimulation().getUseInterpolationLookup();
  // Rates are added, not averaged: two macrophages at 0.2 and 0.3 give 0.5.
  return macSum(currentGrid(simulation), p,
                [interpolate](const Mac& m)
                { return m.getIntMtb()->getGrowthRate(m.getNutrients(), interpolate, MAC_VOLUME); });
}

float ScalarO2Dataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(currentGrid(simulation).getNutrients(p)._O2);
}

float ScalarGlucoseDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(currentGrid(simulation).getNutrients(p)._glucose);
}

float ScalarTagDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(currentGrid(simulation).getNutrients(p)._tag);
}

float ScalarIntResDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(intReserve(currentGrid(simulation), p));
}

float ScalarExtResDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(extReserve(currentGrid(simulation), p));
}

float ScalarTotResDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const YbGrid& g = currentGrid(simulation);
  return static_cast<float>(intReserve(g, p) + extReserve(g, p));
}

float ScalarIntGrowthDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const Mac* m = firstInfectedMac(currentGrid(simulation), p);
  // intGrowthRate takes a reference, so the null case must end here.
  if (!m)
    return 0.0f;
  return static_cast<float>(intGrowthRate(*m, simulation->getDisplaySimulation().getUseInterpolationLookup()));
}

float ScalarExtGrowthDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(
      extGrowthRate(currentGrid(simulation), p, simulation->getDisplaySimulation().getUseInterpolationLookup()));
}

float ScalarTotGrowthDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const YbGrid& g = currentGrid(simulation);
  const bool interpolate = simulation->getDisplaySimulation().getUseInterpolationLookup();
  // The first infected macrophage alone stands for the inside. With 30 bacteria at 0.2 in it and
  // 10 at 0.4 outside, the result is (6 + 4) / 40 = 0.25.
  double nI = 0.0;
  double rI = 0.0;
  if (const Mac* m = firstInfectedMac(g, p))
  {
    nI = activeCount(m->getIntMtb());
    rI = intGrowthRate(*m, interpolate);
  }
  double nE = activeCount(g.getExtMtb(p));
  double rE = 0.0;
  if (nE > 0)
    rE = extGrowthRate(g, p, interpolate);
  else
    nE = 0.0;
  // Without active bacteria on either side the mean would be 0 / 0, a NaN.
  if (nI + nE == 0)
    return 0.0f;
  return static_cast<float>((rI * nI + nE * rE) / (nI + nE));
}

float ScalarPetHotDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const YbGrid& g = currentGrid(simulation);
  // Two T cells, one macrophage in state 1 and a TNF of 12.9 give 2 * 3 + 4 + 12 = 22.
  int score = 0;
  const int slots = static_cast<int>(g.getMaxAgents());
  for (int k = 0; k < slots; ++k)
  {
    if (g.slotHolds(p, k, AgentType::Tgam) || g.slotHolds(p, k, AgentType::Tcyt))
      score += T_CELL_PET_WEIGHT;
    else if (const Mac* m = macAt(g, p, k))
    {
      const int state = m->getState();
      // A state outside the nine weights adds nothing, and the test keeps the index inside the
      // table.
      if (state >= 0 && state < static_cast<int>(sizeof(MAC_PET_WEIGHT) / sizeof(MAC_PET_WEIGHT[0])))
        score += MAC_PET_WEIGHT[state];
    }
  }
  return static_cast<float>(score + petTnfScore(g.getTNF(p)));
}
