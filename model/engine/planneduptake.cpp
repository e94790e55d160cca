#include "model/engine/planneduptake.h"

#include "model/agent/agent.h"
#include "model/grid/ybgrid.h"

#include <algorithm>

void PlannedUptake::add(Agent* agent, const YbGrid& grid)
{
  if (!agent->runsOwnSources())
  {
    _entries.push_back(Entry{agent, 0, _entries.size(), 0.0, 0.0, 0.0});
    return;
  }
  _entries.push_back(Entry{nullptr, grid.paddedIndex(agent->getPosition()), _entries.size(), agent->getSurfTNFR1(),
                           agent->getSurfTNFR2(), agent->getSurfIL10R()});
}

void PlannedUptake::order()
{
  for (const Entry& e : _entries)
    if (e.call)
      return;
  std::sort(_entries.begin(), _entries.end(),
            [](const Entry& a, const Entry& b) { return a.j < b.j || (a.j == b.j && a.added < b.added); });
}

namespace
{
// One molecule layer with its two scratch copies, changed as the grid's
// inc writers change them.
struct Layers
{
  YbGrid::Layer& x;
  YbGrid::Layer& u;
  YbGrid::Layer& v;

  void inc(std::size_t j, double d) const
  {
    u[j] = u[j] + d;
    v[j] = v[j] + d;
    x[j] = x[j] + d;
  }
};

// How far ahead the compartments of the list are fetched.
constexpr std::size_t FETCH_AHEAD = 8;
}  // namespace

void PlannedUptake::run(YbGrid& grid, double dt) const
{
  if (_entries.empty())
    return;
  const Agent::UptakeRates r = Agent::uptakeRates();
  const Layers tnf{grid.molecule(YbGrid::TNF), grid.moleculeU(YbGrid::TNF), grid.moleculeV(YbGrid::TNF)};
  const Layers il10{grid.molecule(YbGrid::IL10), grid.moleculeU(YbGrid::IL10), grid.moleculeV(YbGrid::IL10)};
  const std::size_t n = _entries.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    if (k + FETCH_AHEAD < n)
    {
      const std::size_t ahead = _entries[k + FETCH_AHEAD].j;
      __builtin_prefetch(&tnf.x[ahead]);
      __builtin_prefetch(&il10.x[ahead]);
    }
    const Entry& e = _entries[k];
    if (e.call)
    {
      e.call->solveDegradation(grid, dt, false, false);
      continue;
    }
    const double t = tnf.x[e.j];
    if (t > 0)
      tnf.inc(e.j, -Agent::tnfUptake(t, e.nTNFR1, e.nTNFR2, dt, r));
    const double c = il10.x[e.j];
    if (c > 0)
      il10.inc(e.j, -Agent::il10Uptake(c, e.nIL10R, dt, r));
  }
}
