// The command line as processArguments takes it: the options, the seed, the
// lookup table (with --fba) and the parameter file they name.
//
// Input: one argument per line, after the program name. The target runs in a
// folder of its own holding params.xml (the shipped file), the lookup table
// at its default name simulation/Lookup.txt.gz, and an empty folder out.
#include "tests/fuzz/fuzzsupport.h"

#include "app/common/platform.h"
#include "app/startup/startup.h"

#include <QApplication>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace
{
const std::size_t MAX_ARGUMENTS = 64;

void makeWorkFolder()
{
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("yb-fuzz-cmdline-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "simulation");
  fs::create_directories(dir / "out");
  fs::copy_file(fuzz::sourcePath("simulation/params.xml"), dir / "params.xml");
  fs::copy_file(fuzz::sourcePath("simulation/Lookup.txt.gz"), dir / "simulation" / "Lookup.txt.gz");
  fs::current_path(dir);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  fuzz::quietStreams();
  // No screen: a missing parameter file name must not open a dialog.
  unsetenv("DISPLAY");
  chooseQtPlatform();
  provideRuntimeFolder();
  static int qtArgc = 1;
  static char qtName[] = "simulator";
  static char* qtArgv[] = {qtName, nullptr};
  // Never destroyed: Qt's platform plugin leaves objects behind when its
  // application is, which the leak check at exit would report.
  static QApplication* app = new QApplication(qtArgc, qtArgv);
  (void)app;
  std::setlocale(LC_NUMERIC, "C");
  makeWorkFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::vector<std::string> words{"simulator"};
  const std::string input = fuzz::text(data, size);
  std::size_t start = 0;
  while (start <= input.size() && words.size() <= MAX_ARGUMENTS)
  {
    const std::size_t eol = std::min(input.find('\n', start), input.size());
    words.push_back(input.substr(start, eol - start));
    start = eol + 1;
  }
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(&w[0]);
  argv.push_back(nullptr);

  StartupArguments args;
  processArguments(static_cast<int>(words.size()), argv.data(), args);
  return 0;
}
