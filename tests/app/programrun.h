#ifndef YB_TESTS_APP_PROGRAMRUN_H
#define YB_TESTS_APP_PROGRAMRUN_H

#include <string>
#include <utility>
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
  // When not negative, the largest file the program may write (bytes), set
  // as a shell's "ulimit -f" sets it: SIGXFSZ keeps its default action, which
  // ends the program unless it ignores the signal itself.
  long long fileSizeLimit = -1;
  // When not negative, the most address space the program may take
  // (bytes): an allocation beyond it fails, as on a machine without the
  // memory. Not applied in a build with the address sanitizer.
  long long addressSpaceLimit = -1;
  // When not 0, the program is killed after this many seconds (SIGALRM): a
  // run that would wait or read for ever ends as one that did not exit.
  unsigned int timeLimitSeconds = 0;
  // Where standard error goes: a file, a pipe, or a pseudo-terminal (raw, so
  // that what the program writes arrives as written). A pipe and a terminal
  // are read while the program runs.
  enum class Sink
  {
    File,
    Pipe,
    Terminal
  };
  Sink errorTo = Sink::File;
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

// A program started by startProgram, going on beside the test until it is
// finished or stopped; one still running when this goes is killed.
class RunningProgram
{
public:
  // readEnd: the test's end of a pipe or terminal standard error goes to, or -1.
  RunningProgram(int pid, std::string workDir, int readEnd = -1)
    : _pid(pid),
      _workDir(std::move(workDir)),
      _readEnd(readEnd)
  {
  }
  ~RunningProgram();
  RunningProgram(RunningProgram&& other) noexcept;
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  RunningProgram& operator=(RunningProgram&&) = delete;

  // Whether the program has not ended yet.
  bool isRunning();
  // Waits for the program to end and returns what it left.
  ProgramRun finish();
  // Ends the program (SIGTERM) and returns what it left.
  ProgramRun stop();

private:
  // What the program wrote to the pipe or terminal, to its end.
  std::string drainErrors();

  int _pid;
  std::string _workDir;
  int _readEnd;
  int _waitStatus = 0;
  bool _ended = false;
};

// Starts program with argv[0] = name and the given arguments in workDir,
// capturing standard output and standard error separately (in files of the
// work folder: two programs running at once need folders of their own).
RunningProgram startProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                            const std::string& workDir, RunEnvironment env = RunEnvironment());

// Runs program as startProgram starts it, to its end.
ProgramRun runProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                      const std::string& workDir, RunEnvironment env = RunEnvironment());

// The contents of a gzip file (gzip -dc, run beside the file's folder).
std::string gunzipped(const std::string& file);

#endif
