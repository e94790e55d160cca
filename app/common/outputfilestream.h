#ifndef YB_APP_COMMON_OUTPUTFILESTREAM_H
#define YB_APP_COMMON_OUTPUTFILESTREAM_H

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

// An output file written in place (the statistics file, which readers
// follow while the run writes it): created, or emptied when it is there,
// with the permissions of any other output file. It is never opened through
// a symbolic link, so a link planted under its name cannot lead the run to
// overwrite a file elsewhere; such a name is refused. A file that another
// name shares (a hard link) is never written into either: a new file takes
// its name and the other name keeps its bytes. The file is locked (flock)
// while it is open; one another run holds is refused and left as it was.
class OutputFileStream : public std::ostream
{
public:
  explicit OutputFileStream(const std::string& path);
  ~OutputFileStream() override;
  OutputFileStream(const OutputFileStream&) = delete;
  OutputFileStream& operator=(const OutputFileStream&) = delete;

  // Why the file could not be opened (the system's reason, that a symbolic
  // link stands under its name, or that another run holds it); empty when it
  // is open.
  const std::string& openFailure() const { return _openFailure; }
  // Whether the file was refused because another run holds its lock.
  bool isWrittenByAnotherRun() const { return _writtenByAnotherRun; }
  // False once the file has no name left on the disk (it or its folder was
  // removed): what is written from then on reaches no one.
  bool isStillNamed() const;

private:
  // Sets the open failure of path from the error number.
  void fail(const std::string& path, int error);

  std::unique_ptr<std::streambuf> _buffer;
  int _fd = -1;
  std::string _openFailure;
  bool _writtenByAnotherRun = false;
};

#endif
