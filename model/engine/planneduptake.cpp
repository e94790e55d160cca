#include "model/engine/planneduptake.h"

#include "model/agentbase/agent.h"
#include "model/core/vectorlanes.h"
#include "model/engine/compartmentsort.h"
#include "model/engine/uptakelanes.h"
#include "model/grid/moleculearrays.h"
#include "model/grid/ybgrid.h"

#include <algorithm>
#include <limits>

int PlannedUptake::widestLanes()
{
  // No four-lane build: a processor with AVX2 alone takes two.
  return vectorlanes::widest(false, uptakelanes::EIGHT_COMPILED);
}

PlannedUptake::PlannedUptake(int lanes) : _lanes(lanes)
{
  vectorlanes::check(lanes, false, uptakelanes::EIGHT_COMPILED, "PlannedUptake::PlannedUptake");
}

void PlannedUptake::clear()
{
  _entries.clear();
  _inRounds = false;
}

void PlannedUptake::add(Agent* agent, const YbGrid& grid)
{
  _inRounds = false;
  if (!agent->runsOwnSources())
  {
    _entries.push_back(Entry{agent, 0, 0.0, 0.0, 0.0});
    return;
  }
  _bound = grid.paddedSize();
  _entries.push_back(Entry{nullptr, grid.paddedIndex(agent->getPosition()), agent->getSurfTNFR1(),
                           agent->getSurfTNFR2(), agent->getSurfIL10R()});
}

void PlannedUptake::order()
{
  for (const Entry& e : _entries)
    if (e.call)
      return;
  sortByCompartment(_entries, _bound, _counts, _sorted);
  fillRounds();
}

void PlannedUptake::fillRounds()
{
  const std::size_t n = _entries.size();
  _j.resize(n);
  // A segment's lanes past the list's end: no receptors. (Resized, not
  // assigned, so that a growing list reallocates as seldom as a vector
  // grows.)
  for (std::vector<double>* numbers : {&_nTNFR1, &_nTNFR2, &_nIL10R})
  {
    numbers->resize(n + SEGMENT);
    std::fill(numbers->begin() + static_cast<std::ptrdiff_t>(n), numbers->end(), 0.0);
  }
  _roundStarts.clear();
  const auto put = [this](std::size_t k, const Entry& e)
  {
    _j[k] = e.j;
    _nTNFR1[k] = e.nTNFR1;
    _nTNFR2[k] = e.nTNFR2;
    _nIL10R[k] = e.nIL10R;
  };
  // Round r holds the r-th cell of each compartment, in compartment order:
  // a compartment's cells keep their order, and within a round no two cells
  // share a compartment.
  std::size_t k = 0;
  for (std::size_t round = 0; k < n; ++round)
  {
    _roundStarts.push_back(k);
    std::size_t rank = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
      rank = i > 0 && _entries[i].j == _entries[i - 1].j ? rank + 1 : 0;
      if (rank == round)
        put(k++, _entries[i]);
    }
  }
  _roundStarts.push_back(n);
  _inRounds = n > 0;
}

namespace
{
// How far ahead the compartments of the list are fetched: a few dozen
// cells, to cover a miss to memory.
constexpr std::size_t FETCH_AHEAD = 24;

// MoleculeArrays::inc when a.x[j] is known to be level.
void incFrom(const MoleculeArrays& a, std::size_t j, double level, double d)
{
  a.u[j] = a.u[j] + d;
  a.v[j] = a.v[j] + d;
  a.x[j] = level + d;
}
}  // namespace

bool PlannedUptake::run(YbGrid& grid, double dt) const
{
  if (_inRounds)
    return runRounds(grid, dt);
  if (!_entries.empty())
    runInPlace(grid, dt);
  return false;
}

void PlannedUptake::runInPlace(YbGrid& grid, double dt) const
{
  const Agent::UptakeRates r = Agent::uptakeRates();
  const std::size_t n = _entries.size();
  for (std::size_t k = 0; k < n; ++k)
  {
    const Entry& e = _entries[k];
    if (e.call)
    {
      e.call->solveDegradation(grid, dt, false, false);
      continue;
    }
    // The grid's own layers each time: a call may have resized them.
    const MoleculeArrays tnf = MoleculeArrays::of(grid, YbGrid::TNF);
    const MoleculeArrays il10 = MoleculeArrays::of(grid, YbGrid::IL10);
    const double t = tnf.x[e.j];
    if (t > 0)
      tnf.inc(e.j, -Agent::tnfUptake(t, e.nTNFR1, e.nTNFR2, dt, r));
    const double c = il10.x[e.j];
    if (c > 0)
      il10.inc(e.j, -Agent::il10Uptake(c, e.nIL10R, dt, r));
  }
}

bool PlannedUptake::runRounds(YbGrid& grid, double dt) const
{
  // What each cell leaves of IL-10, judged as it is stored (a compartment's
  // last cell leaves its level).
  bool fit = true;
  const auto fits = [](double level) -> bool { return (level >= 0) & (level <= std::numeric_limits<double>::max()); };
  const Agent::UptakeRates r = Agent::uptakeRates();
  const MoleculeArrays tnf = MoleculeArrays::of(grid, YbGrid::TNF);
  const MoleculeArrays il10 = MoleculeArrays::of(grid, YbGrid::IL10);
  const std::size_t n = _entries.size();
  const auto uptakes = _lanes == 8 ? uptakelanes::uptakesEight : uptakelanes::uptakesTwo;
  // A segment's levels, read before any of its uptakes is taken, as one cell
  // after the other would read them (its compartments are all different);
  // the lanes past its cells at 0.
  double t[SEGMENT];
  double c[SEGMENT];
  double takeTNF[SEGMENT];
  double takeIL10[SEGMENT];
  for (std::size_t round = 0; round + 1 < _roundStarts.size(); ++round)
  {
    const std::size_t end = _roundStarts[round + 1];
    for (std::size_t k0 = _roundStarts[round]; k0 < end; k0 += SEGMENT)
    {
      const std::size_t cells = std::min(SEGMENT, end - k0);
      for (std::size_t i = 0; i < cells; ++i)
      {
        // The lines of both layers' three arrays a little ahead (a diffusion
        // came between two passes and took them out of the cache), once a
        // cache line of eight doubles.
        const std::size_t ahead = k0 + i + FETCH_AHEAD;
        if (ahead < n && _j[ahead] / 8 != _j[ahead - 1] / 8)
          for (const MoleculeArrays* a : {&tnf, &il10})
          {
            __builtin_prefetch(&a->x[_j[ahead]]);
            __builtin_prefetch(&a->u[_j[ahead]]);
            __builtin_prefetch(&a->v[_j[ahead]]);
          }
        t[i] = tnf.x[_j[k0 + i]];
        c[i] = il10.x[_j[k0 + i]];
      }
      const std::size_t lanes = (cells + 7) / 8 * 8;
      for (std::size_t i = cells; i < lanes; ++i)
        t[i] = c[i] = 0.0;
      uptakes(lanes, t, c, &_nTNFR1[k0], &_nTNFR2[k0], &_nIL10R[k0], dt, r, takeTNF, takeIL10);
      // A layer's value at j is still the level read (the copies are other
      // arrays): x[j] + d is that level + d.
      for (std::size_t i = 0; i < cells; ++i)
      {
        const std::size_t j = _j[k0 + i];
        if (t[i] > 0)
          incFrom(tnf, j, t[i], -takeTNF[i]);
        if (c[i] > 0)
          incFrom(il10, j, c[i], -takeIL10[i]);
        fit &= fits(c[i] > 0 ? c[i] + -takeIL10[i] : c[i]);
      }
    }
  }
  return fit;
}
