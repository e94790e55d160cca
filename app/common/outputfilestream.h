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
// overwrite a file elsewhere; such a name is refused.
class OutputFileStream : public std::ostream
{
public:
  explicit OutputFileStream(const std::string& path);
  ~OutputFileStream() override;
  OutputFileStream(const OutputFileStream&) = delete;
  OutputFileStream& operator=(const OutputFileStream&) = delete;

  // Why the file could not be opened (the system's reason, or that a
  // symbolic link stands under its name); empty when it is open.
  const std::string& openFailure() const { return _openFailure; }
  // False once the file has no name left on the disk (it or its folder was
  // removed): what is written from then on reaches no one.
  bool isStillNamed() const;

private:
  std::unique_ptr<std::streambuf> _buffer;
  int _fd = -1;
  std::string _openFailure;
};

#endif
