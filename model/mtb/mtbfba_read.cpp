// Reading the metabolic lookup table file.
#include "model/mtb/mtbfba.h"

#include "model/core/inputfile.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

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

// A table of 10^5 entries has some 10 MB of text, unpacked; a table of a
// gigabyte would take the machine's memory for hours to read, and a file
// with a sparse tail of NUL bytes (no room on the disk) would be read to its
// end before the first entry line fails.
const std::uintmax_t MAX_LOOKUP_FILE_BYTES = std::uintmax_t(1) << 30;

// The lines of a plain or gzip file, through one reused block.
class LineReader
{
public:
  // Refuses a file that cannot be read before anything is read from it.
  LineReader(const std::string& name, bool gzip)
    : _name(name),
      _file("FBA lookup file", name, MAX_LOOKUP_FILE_BYTES),
      _gz(nullptr),
      _block(BLOCK_SIZE),
      _at(0),
      _filled(0)
  {
    if (!gzip)
      return;
    const int fd = _file.release();
    _gz = gzdopen(fd, "rb");
    if (!_gz)
    {
      ::close(fd);
      throw std::runtime_error("Failed to open FBA lookup file: " + name);
    }
  }
  ~LineReader()
  {
    if (_gz)
      gzclose(_gz);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its line break; false at the end of the input. A
  // stream that does not decompress throws, rather than reading as a short file.
  bool next(std::string& line)
  {
    line.clear();
    for (;;)
    {
      const char* from = _block.data() + _at;
      const std::size_t left = _filled - _at;
      if (const void* end = std::memchr(from, '\n', left))
      {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - from);
        line.append(from, length);
        _at += length + 1;
        return true;
      }
      line.append(from, left);
      if (!fill())
        return !line.empty();
    }
  }

private:
  static const std::size_t BLOCK_SIZE = std::size_t(1) << 16;

  // The next block of text; false at the end.
  bool fill()
  {
    _at = 0;
    _filled = 0;
    if (!_gz)
    {
      _filled = _file.read(_block.data(), _block.size());
      return _filled > 0;
    }
    while (_filled == 0)
    {
      const int n = gzread(_gz, _block.data(), static_cast<unsigned>(_block.size()));
      if (n <= 0 || gzdirect(_gz))
      {
        checkStream();
        return false;
      }
      _filled = _file.check(_block.data(), static_cast<std::size_t>(n));
    }
    return true;
  }

  void checkStream()
  {
    int error = Z_OK;
    gzerror(_gz, &error);
    if ((error != Z_OK && error != Z_STREAM_END) || gzdirect(_gz))
      throw std::runtime_error("FILE ERROR: Failed to decompress FBA lookup file: " + _name + "\n");
  }

  std::string _name;
  TextInputFile _file;
  gzFile _gz;
  std::vector<char> _block;
  std::size_t _at;      // the next byte of _block to give
  std::size_t _filled;  // the bytes of text in _block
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
  LineReader in(fileName, gzip);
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
