#include "model/engine/planneduptake.h"

#include "model/agent/agent.h"
#include "model/grid/moleculearrays.h"
#include "model/grid/ybgrid.h"

#include <algorithm>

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
  _shared.assign(padded / BLOCK, 0);
  for (std::size_t k = 0; k < padded; ++k)
  {
    const bool cell = k < n;
    const Entry& e = _entries[cell ? k : n - 1];
    _j[k] = e.j;
    _nTNFR1[k] = cell ? e.nTNFR1 : 0.0;
    _nTNFR2[k] = cell ? e.nTNFR2 : 0.0;
    _nIL10R[k] = cell ? e.nIL10R : 0.0;
    // Sorted: cells of one compartment are neighbours.
    if (cell && k % BLOCK != 0 && _j[k] == _j[k - 1])
      _shared[k / BLOCK] = 1;
  }
  _inBlocks = n > 0;
}

namespace
{
// How far ahead the compartments of the list are fetched.
constexpr std::size_t FETCH_AHEAD = 8;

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

void PlannedUptake::run(YbGrid& grid, double dt) const
{
  if (_inBlocks)
    runBlocks(grid, dt);
  else if (!_entries.empty())
    runInPlace(grid, dt);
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

void PlannedUptake::runBlocks(YbGrid& grid, double dt) const
{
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
    if (k0 + BLOCK < padded)
      for (std::size_t i = 0; i < BLOCK; ++i)
      {
        const std::size_t j = _j[k0 + FETCH_AHEAD + i];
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
    }
  }
}
