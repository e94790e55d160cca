#ifndef YB_MODEL_CORE_INPUTFILE_H
#define YB_MODEL_CORE_INPUTFILE_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Every input (a parameter file, an INFO file's #include, a saved state, the
// lookup table, the settings file) is read to its end before it is used. A
// device such as /dev/zero has no end, and opening a FIFO waits for a writer
// for ever, so a reader opens only regular files; these say which names are.

// An input refused before or while it is read, its message naming the file
// and the reason. Start-up reports one as it stands, with no usage hint: the
// command line was right, the file is not.
class InputFileRefused : public std::runtime_error
{
public:
  explicit InputFileRefused(const std::string& message) : std::runtime_error(message) {}
};

// "'<name>' is not a regular file".
class NotRegularFile : public InputFileRefused
{
public:
  explicit NotRegularFile(const std::string& name);
};

// True when name (its links followed) names something that is not a regular
// file: a folder, a device, a FIFO, a socket. A name that names nothing is
// not one: opening it reports that as before.
bool namesNonRegularFile(const std::string& name);

// Throws NotRegularFile when namesNonRegularFile(name).
void requireRegularFile(const std::string& name);

// A text input file open for reading, with the checks every reader of one
// makes: a regular file that opens, of at most maxBytes (on the disk, and in
// all the bytes its reader takes from it, which an unpacking reader counts
// after unpacking), and no NUL byte, which no text has (a file padded with
// them, as a failed copy or a sparse file can be, would otherwise be read to
// its end and then parsed as if it stopped at the first). A UTF-8 byte-order
// mark at its very start, which some editors write, is no part of the text.
// Each refusal throws InputFileRefused "Cannot read <kind> '<name>': <reason>"
// (NotRegularFile for a name that is not a regular file), the reason the
// system's, or the size and the limit, or the line with the NUL byte.
class TextInputFile
{
public:
  // Opens name; refuses it before reading anything.
  TextInputFile(const std::string& kind, const std::string& name, std::uintmax_t maxBytes);
  ~TextInputFile();
  TextInputFile(const TextInputFile&) = delete;
  TextInputFile& operator=(const TextInputFile&) = delete;

  // Reads and checks up to size bytes of text into bytes; 0 at the end.
  std::size_t read(char* bytes, std::size_t size);
  // The whole text.
  std::string readAll();

  // For a reader that unpacks the file itself: the descriptor, now the
  // caller's to close. It then gives check() every block it unpacks.
  int release();
  // Checks the next n bytes of the text, in order; drops a byte-order mark
  // from the front of the first. Returns how many text bytes are at the front.
  std::size_t check(char* bytes, std::size_t n);

  [[noreturn]] void refuse(const std::string& reason) const;

private:
  std::string _kind;
  std::string _name;
  std::uintmax_t _maxBytes;
  int _fd;
  std::uintmax_t _checked;  // bytes given to check()
  std::uintmax_t _line;     // the line the next byte is on, from 1
};

// TextInputFile(kind, name, maxBytes).readAll().
std::string readTextFile(const std::string& kind, const std::string& name, std::uintmax_t maxBytes);

#endif
