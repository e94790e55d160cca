#ifndef YB_MODEL_ENGINE_COMPARTMENTSORT_H
#define YB_MODEL_ENGINE_COMPARTMENTSORT_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Sorts entries by their bordered index j (each below bound), keeping the
// order of the entries of one compartment: a counting sort, linear in the
// entries and the grid. counts and sorted are the caller's scratch; they
// grow to the largest sizes asked for and are then reused (no allocation).
template <class Entry>
void sortByCompartment(std::vector<Entry>& entries, std::size_t bound, std::vector<std::uint32_t>& counts,
                       std::vector<Entry>& sorted)
{
  counts.assign(bound + 1, 0);
  for (const Entry& e : entries)
    ++counts[e.j + 1];
  for (std::size_t i = 1; i <= bound; ++i)
    counts[i] += counts[i - 1];
  sorted.resize(entries.size());
  for (const Entry& e : entries)
    sorted[counts[e.j]++] = e;
  entries.swap(sorted);
}

#endif
