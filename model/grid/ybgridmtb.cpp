// The extracellular bacteria groups that a grid makes when it is built.
#include "model/grid/ybgrid.h"

#include "model/mtb/mtbagentfbagroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"

namespace
{
// Gives each compartment's entry a newly allocated bacteria group. The four initializers differ
// only in the group class and its constructor arguments; fillGroups walks the entries, and the
// location passed to each group depends on whether its compartment is caseated at that moment, so
// caseation must be settled beforehand.
MtbGroupLocation extracellularLocation(const YbGrid& grid, const Pos2D& p)
{
  return grid.isCaseated(p) ? MTB_EXTRACELLULAR_NONREP : MTB_EXTRACELLULAR;
}

// One group per compartment, x outer, y inner, from make(location).
template <class Make>
void fillGroups(const YbGrid& grid, std::vector<MtbGroup*>& groups, const Pos2D& dim, Make make)
{
  // Entry i belongs to x = i / dim.y, y = i % dim.y: with dim.y = 4, entry 6 is (1, 2). The old
  // pointer is overwritten, not deleted, so the entries must not own groups yet.
  for (std::size_t i = 0; i < groups.size(); ++i)
    groups[i] = make(extracellularLocation(grid, Pos2D(static_cast<int>(i / dim.y), static_cast<int>(i % dim.y))));
}
}  // namespace

void YbGrid::initExtMtbNumbers(bool randomizeGrowthRate)
{
  // The rates are read anew for every compartment.
  fillGroups(*this, _extMtb.entries(), _dim,
             [&](MtbGroupLocation location)
             {
    return new MtbNumberGroup(0, randomizeGrowthRate, _PARAM(Mtb_Numbers_growthRateExtMtbMin),
                              _PARAM(Mtb_Numbers_growthRateExtMtbMax), _PARAM(Mtb_Numbers_growthRateExtMtb), location);
  });
}

void YbGrid::initExtMtbNumbersFba()
{
  fillGroups(*this, _extMtb.entries(), _dim,
             [](MtbGroupLocation location) { return new MtbNumberFbaGroup(0, location); });
}

void YbGrid::initExtMtbAgents(bool randomizeGrowthRate)
{
  // Unlike the number groups, the agent groups are also handed this grid.
  fillGroups(*this, _extMtb.entries(), _dim,
             [&](MtbGroupLocation location)
             {
    return new MtbAgentGroup(0, randomizeGrowthRate, _PARAM(Mtb_Numbers_growthRateExtMtbMin),
                             _PARAM(Mtb_Numbers_growthRateExtMtbMax), _PARAM(Mtb_Numbers_growthRateExtMtb), 0, *this,
                             location);
  });
}

void YbGrid::initExtMtbAgentsFba()
{
  fillGroups(*this, _extMtb.entries(), _dim,
             [this](MtbGroupLocation location) { return new MtbAgentFbaGroup(0, 0, *this, location); });
}
