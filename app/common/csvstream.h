#ifndef YB_APP_COMMON_CSVSTREAM_H
#define YB_APP_COMMON_CSVSTREAM_H

#include <cstdint>
#include <ostream>
#include <string>

class YbSimulation;

// Base of the CSV writers: one owned output stream and the cell encoding.
// Every cell, whatever its kind, is followed by a comma, so every line ends
// "," before its line feed. Numbers are written in the classic locale (the
// stream is imbued with it), reals as %g with six significant digits.
class oCSVStream
{
public:
  // Takes ownership of the stream.
  oCSVStream(std::ostream* stream, const std::string& label, const std::string& fileName, int csvInterval);
  virtual ~oCSVStream();
  oCSVStream(const oCSVStream&) = delete;
  oCSVStream& operator=(const oCSVStream&) = delete;

  virtual void outputHeader(const YbSimulation& sim) = 0;
  virtual void saveRow(const YbSimulation& sim) = 0;

  // One text cell: the text in double quotes with inner quotes doubled.
  oCSVStream& operator<<(const std::string& text);

  // One cell of the value's kind: int an integer cell, double a real cell
  // (NaN written "NaN"), a text literal a text cell.
  void write(const int& value);
  void write(const unsigned& value);
  void write(const std::uint64_t& value);
  void write(const double& value);
  template <std::size_t N>
  void write(const char (&text)[N])
  {
    *this << std::string(text);
  }
  void write(const char* text) { *this << std::string(text); }

  // Line feed and flush, so a reader following the file sees whole lines.
  void endLine();

  std::ostream& getStream() { return *_stream; }
  const std::string& getLabel() const { return _label; }
  const std::string& getFileName() const { return _fileName; }
  int getCsvInterval() const { return _csvInterval; }

protected:
  std::ostream* _stream;
  std::string _label;
  std::string _fileName;
  int _csvInterval;
};

#endif
