#ifndef YB_APP_CSV_CSVCOLUMNS_H
#define YB_APP_CSV_CSVCOLUMNS_H

// The columns of the statistics CSV file, in file order, as one walk that a
// sink receives as (name, suffix, value) calls: the header sink writes the
// names, the row sink the values. Blocks: A cell counts, B fibroblasts (TGF-beta
// receptor ODE mode only), C bacteria, D the columns of each drug (82, in the
// legacy edition 34), E molecules, F three per granuloma extent (the legacy
// edition: the granuloma's area and lesion size), G recruitment, killing and
// the rest.
//
// Both editions walk this one list. The columns only one edition writes are
// that edition's parts of the walk (app/csv/csvcolumnparts.h). Arrays are indexed
// by the edition's enumerations (agent types, T-cell states), so a column
// keeps its name and may read another index in the other edition.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class YbSimulation;

// Receives the columns of a walk: the name in two parts (name and suffix)
// and the value of each, as a cell of its kind.
class CsvColumnSink
{
public:
  virtual void integer(std::string_view name, std::string_view suffix, long long value) = 0;
  virtual void real(std::string_view name, std::string_view suffix, double value) = 0;
  // A number of samples, unsigned 64-bit.
  virtual void count(std::string_view name, std::string_view suffix, std::uint64_t value) = 0;

protected:
  ~CsvColumnSink() = default;
};

// Every column of the file in order.
void walkCsvColumns(CsvColumnSink& s, const YbSimulation& sim);

// The compartments of the grid not counted as granuloma.
int csvNonGranSize(const YbSimulation& sim);

// Besides the drugs, what decides the header's variable columns: the
// TGF-beta receptor ODE mode and the granuloma extents (the legacy edition
// has neither: false, none).
bool csvTgfbOde(const YbSimulation& sim);
std::vector<std::string> csvExtentNames(const YbSimulation& sim);

#endif
