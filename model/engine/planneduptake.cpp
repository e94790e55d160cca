#include "model/engine/planneduptake.h"

#include "model/agent/agent.h"
#include "model/engine/compartmentsort.h"
#include "model/grid/moleculearrays.h"
#include "model/grid/ybgrid.h"

#include <algorithm>
#include <limits>

void PlannedUptake::clear()
{
  _entries.clear();
  _inBlocks = false;
}

void PlannedUptake::add(Agent* agent, const YbGrid& grid)
{
  _inBlocks = false;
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
  fillBlocks();
}

void PlannedUptake::fillBlocks()
{
  const std::size_t n = _entries.size();
  const std::size_t padded = (n + BLOCK - 1) / BLOCK * BLOCK;
  _j.resize(padded);
  _nTNFR1.resize(padded);
  _nTNFR2.resize(padded);
  _nIL10R.resize(padded);
  const auto put = [this](std::size_t k, const Entry& e)
  {
    _j[k] = e.j;
    _nTNFR1[k] = e.nTNFR1;
    _nTNFR2[k] = e.nTNFR2;
    _nIL10R[k] = e.nIL10R;
  };
  // Round r holds the r-th cell of each compartment, in compartment order:
  // a compartment's cells keep their order, and within a round no two cells
  // share a compartment, so nearly every block is worked out together.
  std::size_t k = 0;
  for (std::size_t round = 0; k < n; ++round)
  {
    std::size_t rank = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
      rank = i > 0 && _entries[i].j == _entries[i - 1].j ? rank + 1 : 0;
      if (rank == round)
        put(k++, _entries[i]);
    }
  }
  for (; k < padded; ++k)
    put(k, Entry{nullptr, _j[n - 1], 0.0, 0.0, 0.0});
  // Where two rounds meet, a block may hold a compartment twice.
  _shared.assign(padded / BLOCK, 0);
  for (std::size_t b = 0; b * BLOCK < n; ++b)
    for (std::size_t i = b * BLOCK; i < std::min(n, (b + 1) * BLOCK); ++i)
      for (std::size_t m = b * BLOCK; m < i; ++m)
        if (_j[m] == _j[i])
          _shared[b] = 1;
  _inBlocks = n > 0;
}

namespace
{
// How far ahead the compartments of the list are fetched: a few blocks, to
// cover a miss to memory.
constexpr std::size_t FETCH_AHEAD = 3 * PlannedUptake::BLOCK;

// Two cells' values, computed lane by lane as two doubles would be.
typedef double Pair __attribute__((vector_size(16)));
constexpr std::size_t LANES = 2;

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
  if (_inBlocks)
    return runBlocks(grid, dt);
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

bool PlannedUptake::runBlocks(YbGrid& grid, double dt) const
{
  // What each cell leaves of IL-10, judged as it is stored (a compartment's
  // last cell leaves its level).
  bool fit = true;
  const auto fits = [](double level) -> bool { return (level >= 0) & (level <= std::numeric_limits<double>::max()); };
  const Agent::UptakeRates r = Agent::uptakeRates();
  const MoleculeArrays tnf = MoleculeArrays::of(grid, YbGrid::TNF);
  const MoleculeArrays il10 = MoleculeArrays::of(grid, YbGrid::IL10);
  const std::size_t n = _entries.size();
  const std::size_t padded = _j.size();
  for (std::size_t k0 = 0; k0 < padded; k0 += BLOCK)
  {
    const std::size_t cells = std::min(BLOCK, n - k0);
    // The next block's lines of all six arrays (a diffusion came between
    // two passes and took them out of the cache).
    if (k0 + FETCH_AHEAD < padded)
      for (std::size_t i = k0 + FETCH_AHEAD; i < k0 + FETCH_AHEAD + BLOCK; ++i)
      {
        // Once a cache line (of eight doubles).
        const std::size_t j = _j[i];
        if (j / 8 == _j[i - 1] / 8)
          continue;
        for (const MoleculeArrays* a : {&tnf, &il10})
        {
          __builtin_prefetch(&a->x[j]);
          __builtin_prefetch(&a->u[j]);
          __builtin_prefetch(&a->v[j]);
        }
      }
    if (_shared[k0 / BLOCK])
    {
      for (std::size_t k = k0; k < k0 + cells; ++k)
      {
        const double t = tnf.x[_j[k]];
        if (t > 0)
          tnf.inc(_j[k], -Agent::tnfUptake(t, _nTNFR1[k], _nTNFR2[k], dt, r));
        const double c = il10.x[_j[k]];
        if (c > 0)
          il10.inc(_j[k], -Agent::il10Uptake(c, _nIL10R[k], dt, r));
        fit &= fits(il10.x[_j[k]]);
      }
      continue;
    }
    // Every cell of the block has a compartment of its own: all levels are
    // read before any uptake is taken, as one after the other would read them.
    double t[BLOCK];
    double c[BLOCK];
    double takeTNF[BLOCK];
    double takeIL10[BLOCK];
    for (std::size_t i = 0; i < BLOCK; ++i)
    {
      t[i] = tnf.x[_j[k0 + i]];
      c[i] = il10.x[_j[k0 + i]];
    }
    for (std::size_t i = 0; i < BLOCK; i += LANES)
    {
      Pair tv, cv, n1, n2, nr;
      __builtin_memcpy(&tv, &t[i], sizeof tv);
      __builtin_memcpy(&cv, &c[i], sizeof cv);
      __builtin_memcpy(&n1, &_nTNFR1[k0 + i], sizeof n1);
      __builtin_memcpy(&n2, &_nTNFR2[k0 + i], sizeof n2);
      __builtin_memcpy(&nr, &_nIL10R[k0 + i], sizeof nr);
      const Pair ut = Agent::tnfUptake(tv, n1, n2, dt, r);
      const Pair uc = Agent::il10Uptake(cv, nr, dt, r);
      __builtin_memcpy(&takeTNF[i], &ut, sizeof ut);
      __builtin_memcpy(&takeIL10[i], &uc, sizeof uc);
    }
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
  return fit;
}
