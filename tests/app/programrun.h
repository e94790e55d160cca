#ifndef YB_TESTS_APP_PROGRAMRUN_H
#define YB_TESTS_APP_PROGRAMRUN_H

#include <string>
#include <vector>

// What one run of a program left behind.
struct ProgramRun
{
  std::string out;
  std::string err;
  int status = -1;  // exit status; -1 when the program did not exit normally
};

// How the environment of the run is made: no X display unless keepDisplay
// (the window tests' own server, with Qt's platform as the environment sets
// it); otherwise Qt's platform set to offscreen unless leavePlatformUnset
// (then the program must choose). XDG_RUNTIME_DIR is passed on unless
// leaveRuntimeDirUnset.
struct RunEnvironment
{
  bool leavePlatformUnset = false;
  bool leaveRuntimeDirUnset = false;
  bool keepDisplay = false;
  // When not negative, the largest file the program may write (bytes), as
  // on a full disk: a longer write fails with EFBIG (SIGXFSZ is ignored).
  long long fileSizeLimit = -1;
  // When not negative, the most address space the program may take
  // (bytes): an allocation beyond it fails, as on a machine without the
  // memory.
  long long addressSpaceLimit = -1;
  // When not 0, the program is killed after this many seconds (SIGALRM): a
  // run that would wait or read for ever ends as one that did not exit.
  unsigned int timeLimitSeconds = 0;
};

// One of the programs a test binary runs.
struct Program
{
  const char* path;
  const char* name;
};

#ifdef YB_SIMULATOR_PATH
// The programs that share the output writers: the simulator, and the legacy
// edition when the test binary is given its path.
inline std::vector<Program> programsSharingOutputs()
{
  std::vector<Program> all = {{YB_SIMULATOR_PATH, "simulator"}};
#ifdef YB_SIMULATOR_LEGACY_PATH
  all.push_back({YB_SIMULATOR_LEGACY_PATH, "simulator-legacy"});
#endif
  return all;
}
#endif

// Runs program with argv[0] = name and the given arguments in workDir,
// capturing standard output and standard error separately.
ProgramRun runProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                      const std::string& workDir, RunEnvironment env = RunEnvironment());

// The contents of a gzip file (gzip -dc, run beside the file's folder).
std::string gunzipped(const std::string& file);

#endif
