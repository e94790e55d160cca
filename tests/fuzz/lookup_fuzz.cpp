// The metabolic lookup table as start-up reads it for --fba and
// --mtb-as-agents, plain or gzip, then the interpolation check of
// --interpolate-lookup.
//
// Input: the first byte chooses the form (low two bits: 0 plain text, 1 the
// bytes as a .gz file, 2 the rest gzip-compressed here into a .gz file;
// bit 2: require the interpolation table); the rest is the file.
#include "tests/fuzz/fuzzsupport.h"

#include "model/mtb/mtbfba.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  fuzz::quietStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const int form = data[0] & 3;
  const bool interpolate = (data[0] & 4) != 0;
  const std::string rest = fuzz::text(data + 1, size - 1);
  const std::string file = form == 0 ? fuzz::writeScratchFile(rest, ".txt")
                                     : fuzz::writeScratchFile(form == 1 ? rest : fuzz::gzipped(rest), ".gz");
  try
  {
    MtbFba::readLookupTable(file);
    if (interpolate)
      MtbFba::requireInterpolationTable();
  }
  catch (const std::exception&)
  {
    // Start-up reports it as "Error processing arguments: ..." and ends.
  }
  MtbFba::resetMtbFba();
  return 0;
}
