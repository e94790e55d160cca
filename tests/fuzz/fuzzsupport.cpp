#include "tests/fuzz/fuzzsupport.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <streambuf>

namespace fuzz
{
namespace
{
class NullBuffer : public std::streambuf
{
protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

void quietStreams()
{
  static NullBuffer nowhere;
  std::cout.rdbuf(&nowhere);
  std::cerr.rdbuf(&nowhere);
}

std::string writeScratchFile(const std::string& bytes, const std::string& suffix)
{
  const char* tmp = std::getenv("TMPDIR");
  const std::string name =
    std::string(tmp && *tmp ? tmp : "/tmp") + "/yb-fuzz-" + std::to_string(getpid()) + suffix;
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw std::runtime_error("fuzz: cannot write " + name);
  return name;
}

std::string sourcePath(const std::string& relative)
{
  return std::string(YB_SOURCE_DIR) + "/" + relative;
}
}  // namespace fuzz
