// Reading the metabolic lookup table file.
#include "model/mtb/mtbfba.h"

#include "model/core/inputfile.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdexcept>

namespace
{
const int HEADER_TOKENS = 39;  // 29 labels and 10 numbers
const int COUNT_AT[5] = {2, 6, 10, 14, 18};
const int SPACING_AT[5] = {22, 26, 30, 34, 38};
const char* const DIMENSION_NAMES[5] = {"eta", "O2", "glucose", "TAG", "reserve"};

// Numbers are read in the C locale whatever locale the process has set.
locale_t cLocale()
{
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool isBlank(char ch)
{
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// The lines of a plain or gzip file, one reused buffer each.
class LineReader
{
public:
  LineReader(const std::string& name, bool gzip)
    : _name(name),
      _plain(nullptr),
      _gz(nullptr),
      _buffer(nullptr),
      _size(0)
  {
    if (gzip)
      _gz = gzopen(name.c_str(), "rb");
    else
      _plain = std::fopen(name.c_str(), "rb");
  }
  ~LineReader()
  {
    if (_plain)
      std::fclose(_plain);
    if (_gz)
      gzclose(_gz);
    std::free(_buffer);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool isOpen() const { return _plain || _gz; }

  // The next line without its line break; false at the end of the input. A
  // stream that does not decompress throws, rather than reading as a short file.
  bool next(std::string& line)
  {
    line.clear();
    if (_plain)
    {
      const ssize_t n = getline(&_buffer, &_size, _plain);
      if (n < 0)
        return false;
      line.assign(_buffer, static_cast<std::size_t>(n));
      if (!line.empty() && line.back() == '\n')
        line.pop_back();
      return true;
    }
    for (;;)
    {
      char chunk[4096];
      const char* got = gzgets(_gz, chunk, sizeof chunk);
      if (!got || gzdirect(_gz))
      {
        checkStream();
        return !line.empty();
      }
      const std::size_t n = std::strlen(got);
      if (n > 0 && got[n - 1] == '\n')
      {
        line.append(got, n - 1);
        return true;
      }
      line.append(got, n);
    }
  }

private:
  void checkStream()
  {
    int error = Z_OK;
    gzerror(_gz, &error);
    if ((error != Z_OK && error != Z_STREAM_END) || gzdirect(_gz))
      throw std::runtime_error("FILE ERROR: Failed to decompress FBA lookup file: " + _name + "\n");
  }

  std::string _name;
  std::FILE* _plain;
  gzFile _gz;
  char* _buffer;
  std::size_t _size;
};

// The reader resets the table before the fault leaves it.
[[noreturn]] void fail(const std::string& message)
{
  throw std::runtime_error(message);
}

void splitInto(const std::string& line, std::vector<std::string>& tokens)
{
  std::size_t i = 0;
  while (i < line.size())
  {
    while (i < line.size() && isBlank(line[i]))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i]))
      ++i;
    if (i > start)
      tokens.emplace_back(line, start, i - start);
  }
}

bool wholeInteger(const std::string& token, long long& value)
{
  errno = 0;
  char* end = nullptr;
  value = strtoll_l(token.c_str(), &end, 10, cLocale());
  return errno == 0 && end == token.c_str() + token.size() && !token.empty();
}

bool wholeReal(const std::string& token, double& value)
{
  char* end = nullptr;
  value = strtod_l(token.c_str(), &end, cLocale());
  return end == token.c_str() + token.size() && !token.empty();
}

// The 39 header tokens, over as many lines as they take; the rest of the
// line with the last one is dropped.
void readHeader(LineReader& in, std::string& line, long long counts[5], double spacings[5])
{
  std::vector<std::string> tokens;
  while (static_cast<int>(tokens.size()) < HEADER_TOKENS && in.next(line))
    splitInto(line, tokens);
  bool ok = static_cast<int>(tokens.size()) >= HEADER_TOKENS;
  for (int d = 0; ok && d < 5; ++d)
    ok = wholeInteger(tokens[COUNT_AT[d]], counts[d]) && wholeReal(tokens[SPACING_AT[d]], spacings[d]);
  if (!ok)
    fail("FILE ERROR: Bad or incomplete lookup table header, expected 29 labels and 10 numbers.\n");
}

int checkedEntryCount(const long long counts[5], const double spacings[5])
{
  for (int d = 0; d < 5; ++d)
  {
    if (counts[d] < 1)
      fail("FILE ERROR: Number of " + std::string(DIMENSION_NAMES[d]) + " intervals in lookup table header is " +
           std::to_string(counts[d]) + ", it must be at least 1.\n");
  }
  for (int d = 0; d < 5; ++d)
  {
    if (!(spacings[d] > 0.0) || !std::isfinite(spacings[d]))
    {
      std::ostringstream msg;
      msg << "FILE ERROR: Size of " << DIMENSION_NAMES[d] << " intervals in lookup table header is " << spacings[d]
          << ", it must be a positive number.\n";
      fail(msg.str());
    }
  }
  long long product = 1;
  for (int d = 0; d < 5; ++d)
  {
    if (counts[d] > INT_MAX || (product *= counts[d]) > INT_MAX)
      fail("FILE ERROR: Lookup table header gives more than 2147483647 entries.\n");
  }
  return static_cast<int>(product);
}

// Splits one entry line: the first six tokens by strtod's rules (the longest
// numeric prefix, 0.0 without one) into the item; returns the token count.
int parseEntry(const std::string& line, MtbFba::FbaFluxItem& item)
{
  double* const fields[6] = {&item.growthRate, &item.reserveProduction, &item.O2delta,
                             &item.GlcDelta,   &item.TAGdelta,          &item.reserveConsumption};
  item = MtbFba::FbaFluxItem{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const char* p = line.c_str();
  const char* const end = p + line.size();
  int count = 0;
  while (p < end)
  {
    while (p < end && isBlank(*p))
      ++p;
    if (p == end)
      break;
    if (count < 6)
    {
      char* stop = nullptr;
      const double v = strtod_l(p, &stop, cLocale());
      *fields[count] = stop == p ? 0.0 : v;
    }
    while (p < end && !isBlank(*p))
      ++p;
    ++count;
  }
  return count;
}

void readEntries(LineReader& in, std::string& line)
{
  const int n = MtbFba::nrFbaFluxItems;
  long long r = 0;
  MtbFba::FbaFluxItem item;
  while (in.next(line))
  {
    const int count = parseEntry(line, item);
    if (count != MtbFba::nrFbaMembers)
    {
      std::ostringstream msg;
      msg << "FILE ERROR: Bad or not enough input for one of the FbaFluxItem members \n.. on line " << r + 4
          << " found " << count << " items, expected " << MtbFba::nrFbaMembers << " items.\n";
      fail(msg.str());
    }
    if (r >= n)
      fail("FILE ERROR: Too many entries in lookup table for number of indices.\nFILE ERROR: Expected " +
           std::to_string(static_cast<long long>(n) + 3) + " lines, Encountered " +
           std::to_string(static_cast<long long>(n) + 4) + " lines.\n");
    MtbFba::fbaTable.push_back(item);
    ++r;
  }
  if (r < n)
    fail("FILE ERROR: Not enough entries in lookup table for number of indices.\nFILE ERROR: Expected " +
         std::to_string(static_cast<long long>(n) + 3) + " lines, Encountered " + std::to_string(r + 3) + " lines.\n");
}

// Header, the two lines after it, then the entries.
void readContent(LineReader& in)
{
  std::string line;
  long long counts[5] = {0, 0, 0, 0, 0};
  double spacings[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  readHeader(in, line, counts, spacings);
  MtbFba::nrFbaFluxItems = checkedEntryCount(counts, spacings);
  MtbFba::nrEtaIntervals = static_cast<int>(counts[0]);
  MtbFba::nrO2Intervals = static_cast<int>(counts[1]);
  MtbFba::nrGlucoseIntervals = static_cast<int>(counts[2]);
  MtbFba::nrTagIntervals = static_cast<int>(counts[3]);
  MtbFba::nrReserveIntervals = static_cast<int>(counts[4]);
  MtbFba::etaIntervalSize = spacings[0];
  MtbFba::O2IntervalSize = spacings[1];
  MtbFba::glucoseIntervalSize = spacings[2];
  MtbFba::tagIntervalSize = spacings[3];
  MtbFba::reserveIntervalSize = spacings[4];

  // One ignored line, then the member names: their number is the entry width.
  in.next(line);
  std::vector<std::string> members;
  if (in.next(line))
    splitInto(line, members);
  MtbFba::nrFbaMembers = static_cast<int>(members.size());
  readEntries(in, line);
}
}  // namespace

void MtbFba::readLookupTable(const std::string& fileName)
{
  const std::size_t dot = fileName.rfind('.');
  const bool gzip = dot != std::string::npos && fileName.compare(dot, std::string::npos, ".gz") == 0;
  requireRegularFile(fileName);
  LineReader in(fileName, gzip);
  if (!in.isOpen())
    throw std::runtime_error("Failed to open FBA lookup file: " + fileName);
  resetMtbFba();
  lookupFile = fileName;

  // Any fault from here on, a stream that does not decompress included,
  // leaves no part of a table behind.
  try
  {
    readContent(in);
  }
  catch (...)
  {
    resetMtbFba();
    throw;
  }
}
