// The fuzz targets without libFuzzer: every file named on the command line
// (or found in a folder named there) is handed to the target once, in name
// order. The test build runs the kept seeds and findings this way, so the
// targets keep compiling and every finding stays mended, without a
// sanitizer build of its own; scripts/fuzz.sh does the fuzzing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i)
  {
    const fs::path named(argv[i]);
    if (fs::is_directory(named))
    {
      for (const fs::directory_entry& entry : fs::directory_iterator(named))
        if (entry.is_regular_file())
          inputs.push_back(entry.path());
    }
    else if (fs::is_regular_file(named))
      inputs.push_back(named);
    else
    {
      std::fprintf(stderr, "*** ERROR: no input file or folder '%s'\n", argv[i]);
      return 1;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty())
  {
    std::fprintf(stderr, "*** ERROR: no inputs to replay\n");
    return 1;
  }
  LLVMFuzzerInitialize(&argc, &argv);
  for (const fs::path& input : inputs)
  {
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The target quietens the standard streams; stdio still reaches the log.
    std::fprintf(stderr, "%s (%zu bytes)\n", input.c_str(), bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
  return 0;
}
