/*
 * Writes the header of the statistics file once, at construction, and then one row for each
 * saveRow call, both by running the same column walk into a different sink. The layout noted with
 * the header is compared with the simulation before each row, so that rows stay under their names.
 * The length after the last complete line is kept as well: when a write fails, the file is cut
 * back to it and the error goes on as a runtime_error.
 */
#include "app/csv/generalstats.h"

#include "app/csv/csvcolumns.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ybsimulation.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace
{
// Writes the header: every column's name as a text cell.
class HeaderSink final : public CsvColumnSink
{
public:
  explicit HeaderSink(oCSVStream& out) : _out(out) {}
  void integer(std::string_view name, std::string_view suffix, long long) override { text(name, suffix); }
  void real(std::string_view name, std::string_view suffix, double) override { text(name, suffix); }
  void count(std::string_view name, std::string_view suffix, std::uint64_t) override { text(name, suffix); }

private:
  // Joins the two parts into one cell, "TgamCognate" and " a" into "TgamCognate a". The string is
  // a member so that its storage is reused from column to column.
  void text(std::string_view name, std::string_view suffix)
  {
    _name.assign(name);
    _name.append(suffix);
    _out << _name;
  }
  oCSVStream& _out;
  std::string _name;
};

// Writes a row: every column's value as a cell of its kind.
class RowSink final : public CsvColumnSink
{
public:
  explicit RowSink(oCSVStream& out) : _out(out) {}
  void integer(std::string_view, std::string_view, long long v) override
  {
    // Counts of the record fit an int.
    const int cell = static_cast<int>(v);
    _out.write(cell);
  }
  void real(std::string_view, std::string_view, double v) override { _out.write(v); }
  void count(std::string_view, std::string_view, std::uint64_t v) override { _out.write(v); }

private:
  oCSVStream& _out;
};
}  // namespace

GeneralStats::GeneralStats(std::ostream* stream, const YbSimulation& sim, const std::string& label,
                           const std::string& fileName, int csvInterval)
  : oCSVStream(stream, label, fileName, csvInterval)
{
  // Makes a failed write throw, which the handlers here and in saveRow depend on; it must be set
  // before the header is written.
  _stream->exceptions(std::ios::badbit | std::ios::failbit);
  try
  {
    outputHeader(sim);
  }
  catch (const std::ios_base::failure&)
  {
    writeFailed();
  }
  _wholeLength = static_cast<std::uintmax_t>(_stream->tellp());
}

void GeneralStats::writeFailed() const
{
  // Read before anything else, since cutting the file may change errno.
  const int error = errno;
  std::error_code ignored;
  // The overload with an error code does not throw, so a failed cut cannot hide the write error.
  // With 5000 bytes of whole lines and 300 of a broken row, the file returns to 5000.
  std::filesystem::resize_file(_fileName, _wholeLength, ignored);
  throw std::runtime_error("Cannot write the statistics file '" + _fileName + "': " + std::strerror(error));
}

GeneralStats::Layout GeneralStats::layoutOf(const YbSimulation& sim)
{
  Layout layout;
  // Names are kept in list order, so the same drugs in another order count as a different layout.
  for (const AntibioticSimulationGrid* drug : sim.getCurrentGrid().getAntibioticSimulationGridList())
    layout.drugs.push_back(drug->getName());
  layout.tgfbOde = csvTgfbOde(sim);
  layout.extents = csvExtentNames(sim);
  return layout;
}

bool GeneralStats::sameLayout(const Layout& layout, const YbSimulation& sim)
{
  return layoutOf(sim) == layout;
}

void GeneralStats::outputHeader(const YbSimulation& sim)
{
  _layout = layoutOf(sim);
  HeaderSink sink(*this);
  walkCsvColumns(sink, sim);
  endLine();
}

// The layout is checked before anything is written, so a refused row leaves the file unchanged.
void GeneralStats::saveRow(const YbSimulation& sim)
{
  // A loaded state may bring other drugs, extents or receptor mode; its rows
  // would no longer line up with this file's header.
  if (!sameLayout(_layout, sim))
    throw std::runtime_error("GeneralStats::saveRow: the drugs, extents or TGF-beta receptor mode differ from the "
                             "header of '" +
                             _fileName + "'");
  // Only a warning: the row is still written.
  if (csvNonGranSize(sim) == 0)
  {
    std::cerr << "WARNING: nonGranSize, the number of compartments on the grid not in the granuloma, is 0."
              << std::endl;
    std::cerr << "Statistics that use this as a divisor will be set to 0." << std::endl;
  }
  try
  {
    RowSink sink(*this);
    walkCsvColumns(sink, sim);
    endLine();
  }
  catch (const std::ios_base::failure&)
  {
    writeFailed();  // a full disk: the row is lost, but the file keeps only whole rows
  }
  // Moved forward only after the whole line has gone through; writeFailed throws, so a failed row
  // does not get here.
  _wholeLength = static_cast<std::uintmax_t>(_stream->tellp());
}
