// Initial layer values from the parameter file's Init section, and the
// random placement of the vascular sources.
#include "model/grid/ybgrid.h"

#include "model/core/rand.h"
#include "model/params/zereparam.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace
{
const char* const INIT_WHERE = "YbGrid::initNonAgentGrid: ";

[[noreturn]] void initFailure(const std::string& name, const std::string& detail)
{
  std::cerr << INIT_WHERE << name << detail << std::endl;
  throw std::runtime_error("Fatal error");
}

// The whole text must be one decimal number (blanks around it allowed), read
// in the C locale whatever the user's locale.
bool parseNumber(const std::string& text, double& v)
{
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> v;
  if (in.fail())
    return false;
  in >> std::ws;
  return in.eof();
}

template <class T>
long long largestWhole()
{
  if constexpr (std::is_integral<T>::value)
    return std::numeric_limits<T>::max();
  else
    return 0;
}

// The largest value a whole-number layer holds, or 0 for the layers of doubles.
long long largestWholeValue(YbGrid::GRID_IDX idx)
{
  switch (idx)
  {
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) \
  YB_ROW_IN(edition, case YbGrid::ENUM : return largestWhole<type>();)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)
#include "model/grid/ybgridlayers.def"
    default: return 0;
  }
}
}  // namespace

void YbGrid::initNonAgentGrids(const boost::property_tree::ptree& init, bool attributesInNode)
{
  for (int idx = 0; idx < GRID_COUNT; ++idx)
    initNonAgentGrid(init, attributesInNode, gridName(idx));
}

void YbGrid::initNonAgentGrid(const boost::property_tree::ptree& init, bool attributesInNode, const std::string& name)
{
  GRID_IDX idx = N_KILLINGS;
  if (!gridIndex(name, idx))
    throw std::runtime_error("YbGrid::initNonAgentGrid, invalid grid name of " + name);
  const Pos2D center(_dim.x / 2, _dim.y / 2);

  for (const auto& element : init)
  {
    if (element.first != name)
      continue;
    // A missing attribute node is the property tree's own error.
    const boost::property_tree::ptree& attributes =
        attributesInNode ? element.second.get_child("<xmlattr>") : element.second;

    const boost::optional<std::string> text = attributes.get_optional<std::string>("value");
    if (!text)
      initFailure(name, ", no value was specified.");
    double v = 0.0;
    if (!parseNumber(*text, v))
      initFailure(name, ", invalid value of  " + *text + ", it is not a number");
    if (v < 0.0)
      initFailure(name, ", invalid value of  " + *text + ", it is < 0.0");
    // Converting a double beyond the int range is undefined: refuse it here.
    const long long largest = largestWholeValue(idx);
    if (largest > 0 && !(v < static_cast<double>(largest) + 1.0))
      initFailure(name, ", invalid value of  " + *text + ", it does not fit the layer (largest value " +
                            std::to_string(largest) + ")");

    const boost::optional<std::string> pos = attributes.get_optional<std::string>("pos");
    if (pos && *pos == "all")
    {
      // The whole layer. A molecule layer's scratch copies move with it, as
      // for one compartment: the ADE solver rebuilds the layer from its
      // copies, and would otherwise lose the value on its first sub-step.
      // The border stays as it is.
      if (isMoleculeLayer(idx))
      {
        for (int x = 0; x < _dim.x; ++x)
          for (int y = 0; y < _dim.y; ++y)
            setIndexedValue(idx, Pos2D(x, y), v);
      }
      else
      {
        const std::size_t n = plainSize();
        for (std::size_t i = 0; i < n; ++i)
          setPlainValue(idx, i, v);
      }
      continue;
    }

    Pos2D p;
    try
    {
      p = Pos2D(attributes, center, _dim);
    }
    catch (const std::exception& e)
    {
      initFailure(name, e.what());
    }
    setIndexedValue(idx, p, v);
  }
}

void YbGrid::initSources()
{
  const int nRand = _PARAM(Core_nrSources);
  const int b = _PARAM(Core_sourceBorderSize);
  if (b < 0)
    throw std::runtime_error("YbGrid::initSources, invalid source border size of " + std::to_string(b) + ", it is < 0");
  if (nRand < 0)
    throw std::runtime_error("YbGrid::initSources, invalid number of sources of " + std::to_string(nRand) +
                             ", it is < 0");

  // Wide arithmetic: a border or a count near the int limit must not overflow.
  const long long nDet = static_cast<long long>(_sources.size());
  const long long total = nDet + nRand;
  const long long border = 2LL * b;
  const long long availXL = _dim.x - border;
  if (availXL < 0)
    throw std::runtime_error("x dimension size of " + std::to_string(_dim.x) + " is too small for the border size of " +
                             std::to_string(b) + " (for a total border size of " + std::to_string(border) + ")");
  const long long availYL = _dim.y - border;
  if (availYL < 0)
    throw std::runtime_error("y dimension size of " + std::to_string(_dim.y) + " is too small for the border size of " +
                             std::to_string(b) + " (for a total border size of " + std::to_string(border) + ")");
  if (total > availXL * availYL)
  {
    std::cerr << "Error initializing the grid with sources: " << std::endl;
    std::cerr << "Cannot place " << total << " sources (" << nDet << " deterministic, " << nRand << " random) on a "
              << _dim.x << "x" << _dim.y << " grid using a vascular source border size of " << b << "." << std::endl;
    throw std::runtime_error("Fatal error");
  }
  if (nRand == 0)
    return;

  const int availX = static_cast<int>(availXL);
  const int availY = static_cast<int>(availYL);

  std::vector<char> occupied(plainSize(), 0);
  for (const Pos2D& s : _sources)
    if (s.x >= 0 && s.x < _dim.x && s.y >= 0 && s.y < _dim.y)
      occupied[plainIndex(s)] = 1;

  // Stratified phase, in single precision: one source per subgrid of an
  // n x n division of the inner area.
  const int n = static_cast<int>(std::floor(std::sqrt(static_cast<float>(nRand))));
  const float subX = static_cast<float>(availX) / static_cast<float>(n);
  const float subY = static_cast<float>(availY) / static_cast<float>(n);
  const int maxAttempts = 2 * static_cast<int>(subX * subY);

  for (int i = 0; i < n; ++i)
  {
    for (int j = 0; j < n; ++j)
    {
      const float xmin = static_cast<float>(i) * subX;
      const float xmax = static_cast<float>(i + 1) * subX;
      const float ymin = static_cast<float>(j) * subY;
      const float ymax = static_cast<float>(j + 1) * subY;

      const auto candidate = [&]()
      {
        const double x = g_Rand.getReal(xmin, xmax);
        const double y = g_Rand.getReal(ymin, ymax);
        // Narrowed to float, a draw just below the last bound can round up
        // onto it, one past the inner area (off the grid without a border):
        // keep it inside.
        const int cx = std::min(std::max(static_cast<int>(std::floor(static_cast<float>(x))), 0), availX - 1);
        const int cy = std::min(std::max(static_cast<int>(std::floor(static_cast<float>(y))), 0), availY - 1);
        return Pos2D(cx + b, cy + b);
      };

      Pos2D p = candidate();
      int redraws = 0;
      while (occupied[plainIndex(p)])
      {
        if (redraws == maxAttempts)
        {
          std::cerr << "Error placing source on the grid after " << maxAttempts << " attempts, in subgrid (" << i
                    << ", " << j << ") with compartment ranges (" << std::floor(static_cast<double>(xmin)) << ", "
                    << std::floor(static_cast<double>(xmax)) << ")x(" << std::floor(static_cast<double>(ymin)) << ", "
                    << std::floor(static_cast<double>(ymax)) << ")" << std::endl;
          throw std::runtime_error("Fatal error");
        }
        ++redraws;
        p = candidate();
      }
      _sources.push_back(p);
      occupied[plainIndex(p)] = 1;
    }
  }

  // The rest anywhere inside the border. There is always room (checked above).
  while (static_cast<long long>(_sources.size()) < total)
  {
    const int x = g_Rand.getInt(0, availX - 1);
    const int y = g_Rand.getInt(0, availY - 1);
    const Pos2D p(x + b, y + b);
    if (!occupied[plainIndex(p)])
    {
      _sources.push_back(p);
      occupied[plainIndex(p)] = 1;
    }
  }
}
