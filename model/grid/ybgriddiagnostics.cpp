// Developer diagnostics: comma-separated layer dumps, the places of the
// bacteria groups and a text picture of agent placement.
#include "model/grid/ybgrid.h"

#include "model/agentbase/agent.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtbgroup.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace
{
// Writes grid state as text for inspection. A layer line starts with the time and lists the
// compartments with x as the outer and y as the inner loop; dump resolves layer names to indices
// and dumpLayer picks the writer that suits the layer's storage, while dumpAntibiotics sends each
// drug's total grid straight to the plain writer. The bacteria listing goes to standard output and
// the agent picture to a file of its own. None of these methods changes the grid.
template <class Values>
void writePlainLine(std::ostream& out, int time, const Values& layer, std::size_t n)
{
  out << time;
  // Widened, so that 16-bit values print as plain integers.
  for (std::size_t i = 0; i < n; ++i)
    out << ',' << +layer[i];
  out << '\n';
}
}  // namespace

// A padded layer's storage also holds border cells, so it can't be read straight through; going by
// position keeps the border out and gives the same column order as a plain layer.
template <>
void YbGrid::paddedGridDump<double>(std::ostream* out, int time, const Layer& layer) const
{
  *out << time;
  for (int x = 0; x < _dim.x; ++x)
    for (int y = 0; y < _dim.y; ++y)
      *out << ',' << layer[paddedIndex(Pos2D(x, y))];
  *out << '\n';
}

void YbGrid::dumpLayer(std::ostream& out, GRID_IDX idx, int time) const
{
  const std::size_t n = plainSize();
  switch (idx)
  {
// Rows of the included table expand to cases of this switch: plain layers are read by linear
// index, molecule layers through the padded writer.
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) \
  YB_ROW_IN(edition, case ENUM : writePlainLine(out, time, _##name, n); break;)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) \
  YB_ROW_IN(edition, case ENUM : paddedGridDump(&out, time, molecule(ENUM)); break;)
#include "model/grid/ybgridlayers.def"
    // An index without a case writes nothing, not even the time.
    default: break;
  }
}

void YbGrid::dump(const std::vector<std::pair<std::string, std::ostream*>>& outputs, int time) const
{
  // Every name is checked before the first line is written, so that a bad
  // name leaves no partial dump behind.
  std::vector<GRID_IDX> layers;
  layers.reserve(outputs.size());
  for (const auto& output : outputs)
  {
    // Only a starting value; it is never used unless gridIndex accepts the name.
    GRID_IDX idx = N_KILLINGS;
    if (!gridIndex(output.first, idx))
      throw std::runtime_error("YbGrid::dump, invalid grid name of " + output.first);
    layers.push_back(idx);
  }
  for (std::size_t k = 0; k < outputs.size(); ++k)
    dumpLayer(*outputs[k].second, layers[k], time);
}

void YbGrid::dumpAntibiotics(const std::vector<std::ostream*>& outputs, int time) const
{
  // Streams and drugs are paired by index, so a differing count is refused before anything is
  // written.
  if (outputs.size() != _antibioticSimulationGridList.size())
  {
    std::cerr << "YbGrid::dumpAntibiotics, the number of output streams to dump to, " << outputs.size()
              << ", does not match the number of antibiotics to dump, " << _antibioticSimulationGridList.size() << "."
              << std::endl;
    throw std::runtime_error("Fatal error");
  }
  for (std::size_t k = 0; k < outputs.size(); ++k)
    writePlainLine(*outputs[k], time, _antibioticSimulationGridList[k]->getTotalGrid(), plainSize());
}

void YbGrid::printMtbLocations() const
{
  std::cout << "======================= Printing Mtb locations =========================" << std::endl;
  const int n = static_cast<int>(plainSize());
  for (int i = 0; i < n; ++i)
    printLocation(i, _dim, *_extMtb[i]);
}

void YbGrid::printLocation(int linearIndex, Pos2D size, const MtbGroup& group) const
{
  std::cout << "-------" << std::endl;
  std::cout << "linear position index: " << linearIndex << std::endl;
  // Undoes the linear index x * size.y + y: with size.y = 100, index 205 is x = 2, y = 5.
  std::cout << "pos: " << Pos2D(linearIndex / size.y, linearIndex % size.y) << std::endl;
  std::cout << "group: " << static_cast<int>(group.getGroupType()) << std::endl;
  std::cout << "location: " << static_cast<int>(group.getLocation()) << std::endl;
}

void YbGrid::checkAgentPlacement(AgentType type, const std::string& first, const std::string& second,
                                 const std::string& fileName) const
{
  // A file that cannot be opened makes every write fail silently.
  std::ofstream out(fileName.c_str(), std::ios::out | std::ios::trunc);
  const std::string title = second + " " + first + " placement";
  out << std::endl << title << ":";
  int total = 0;
  // Rows run from the highest x down, so x grows upwards in the picture and y to the right.
  for (int x = _dim.x - 1; x >= 0; --x)
  {
    out << std::endl << "x:" << x;
    for (int y = 0; y < _dim.y; ++y)
    {
      int count = 0;
      // A compartment has _maxAgents slots and any of them may be empty, so all are looked at and
      // null ones skipped.
      for (unsigned int k = 0; k < _maxAgents; ++k)
      {
        const Agent* agent = getAgent(Pos2D(x, y), static_cast<int>(k));
        if (agent && agent->getAgentType() == type)
          ++count;
      }
      out << (y == 0 ? " " : ",") << count;
      total += count;
    }
  }
  out << std::endl << title << ", total: " << total << std::endl << std::endl;
}
