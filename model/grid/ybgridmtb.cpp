// The extracellular bacteria groups that a grid makes when it is built.
#include "model/grid/ybgrid.h"

#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/params/zereparam.h"

#include <stdexcept>

namespace
{
MtbGroupLocation extracellularLocation(const YbGrid& grid, const Pos2D& p)
{
  return grid.isCaseated(p) ? MTB_EXTRACELLULAR_NONREP : MTB_EXTRACELLULAR;
}
}  // namespace

void YbGrid::initExtMtbNumbers(bool randomizeGrowthRate)
{
  const std::size_t n = plainSize();
  for (std::size_t i = 0; i < n; ++i)
  {
    const Pos2D p(static_cast<int>(i / _dim.y), static_cast<int>(i % _dim.y));
    // The rates are read anew for every compartment.
    _extMtb[i] = new MtbNumberGroup(0, randomizeGrowthRate, _PARAM(Mtb_Numbers_growthRateExtMtbMin),
                                    _PARAM(Mtb_Numbers_growthRateExtMtbMax), _PARAM(Mtb_Numbers_growthRateExtMtb),
                                    extracellularLocation(*this, p));
  }
}

void YbGrid::initExtMtbNumbersFba()
{
  const std::size_t n = plainSize();
  for (std::size_t i = 0; i < n; ++i)
  {
    const Pos2D p(static_cast<int>(i / _dim.y), static_cast<int>(i % _dim.y));
    _extMtb[i] = new MtbNumberFbaGroup(0, extracellularLocation(*this, p));
  }
}

void YbGrid::initExtMtbAgents(bool randomizeGrowthRate)
{
  const std::size_t n = plainSize();
  for (std::size_t i = 0; i < n; ++i)
  {
    const Pos2D p(static_cast<int>(i / _dim.y), static_cast<int>(i % _dim.y));
    _extMtb[i] = new MtbAgentGroup(0, randomizeGrowthRate, _PARAM(Mtb_Numbers_growthRateExtMtbMin),
                                   _PARAM(Mtb_Numbers_growthRateExtMtbMax), _PARAM(Mtb_Numbers_growthRateExtMtb), 0,
                                   *this, extracellularLocation(*this, p));
  }
}

void YbGrid::initExtMtbAgentsFba()
{
  if (plainSize() == 0)
    return;
  throw std::runtime_error("YbGrid::initExtMtbAgentsFba, bacteria kept as agents are not available in this build");
}
