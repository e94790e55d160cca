#ifndef YB_TESTS_FUZZ_FUZZSUPPORT_H
#define YB_TESTS_FUZZ_FUZZSUPPORT_H

// Shared pieces of the fuzz targets. Every target hands one input to one
// reader as the program would and returns normally when the reader ends
// through its error path (a std::exception or a refusal). Anything else, a
// sanitizer report, a timeout or an allocation over the limit, is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz
{
// Sends std::cout and std::cerr to nowhere: the readers report every
// problem there, and printing would dominate the time of an execution.
void quietStreams();

// The input as text.
inline std::string text(const uint8_t* data, std::size_t size)
{
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes bytes to a file of this process in the temporary folder whose name
// ends in suffix (e.g. ".gz"), replacing an earlier one; returns its name.
std::string writeScratchFile(const std::string& bytes, const std::string& suffix);

// bytes as one gzip member (zlib's default level).
std::string gzipped(const std::string& bytes);

// The source tree, for the shipped parameter file and lookup table.
std::string sourcePath(const std::string& relative);
}  // namespace fuzz

#endif
