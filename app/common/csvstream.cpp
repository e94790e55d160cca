/*
 * Appends CSV cells straight to the owned stream, each write adding one value and its comma, so a
 * row exists only as the calls made before endLine.
 */
#include "app/common/csvstream.h"

#include <cmath>
#include <locale>

oCSVStream::oCSVStream(std::ostream* stream, const std::string& label, const std::string& fileName, int csvInterval)
  : _stream(stream),
    _label(label),
    _fileName(fileName),
    _csvInterval(csvInterval)
{
  // The file must read the same whatever the user's locale.
  if (_stream)
    _stream->imbue(std::locale::classic());
}

oCSVStream::~oCSVStream()
{
  delete _stream;
}

oCSVStream& oCSVStream::operator<<(const std::string& text)
{
  std::ostream& os = *_stream;
  os.put('"');
  for (char c : text)
  {
    // Doubling keeps an inner quote from ending the cell: a"b is written as "a""b" and then the
    // comma.
    if (c == '"')
      os.put('"');
    os.put(c);
  }
  os.put('"');
  os.put(',');
  return *this;
}

void oCSVStream::write(const int& value)
{
  *_stream << value << ',';
}

void oCSVStream::write(const unsigned& value)
{
  *_stream << value << ',';
}

void oCSVStream::write(const std::uint64_t& value)
{
  *_stream << value << ',';
}

void oCSVStream::write(const double& value)
{
  // NaN gets a fixed spelling because the stream's own text for it can carry a sign.
  if (std::isnan(value))
    *_stream << "NaN,";
  else
    *_stream << value << ',';
}

void oCSVStream::endLine()
{
  *_stream << '\n';
  _stream->flush();
}
