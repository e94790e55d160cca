#include "tests/app/programrun.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
// The address sanitizer reserves terabytes of address space up front, so under
// it the limit is left off and a test checks only the refusal's text.
#ifdef __SANITIZE_ADDRESS__
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

std::string slurp(const std::string& fileName)
{
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}
}  // namespace

RunningProgram startProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                            const std::string& workDir, RunEnvironment env)
{
  const std::string outFile = workDir + "/.run.out";
  const std::string errFile = workDir + "/.run.err";

  std::vector<std::string> argStrings;
  argStrings.push_back(name);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  // The parent's end and the program's end of a pipe or terminal.
  int readEnd = -1;
  int errorEnd = -1;
  if (env.errorTo == RunEnvironment::Sink::Terminal)
  {
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&readEnd, &errorEnd, nullptr, &raw, nullptr) != 0)
      throw std::runtime_error("openpty failed");
  }
  else if (env.errorTo == RunEnvironment::Sink::Pipe)
  {
    int ends[2];
    if (pipe(ends) != 0)
      throw std::runtime_error("pipe failed");
    readEnd = ends[0];
    errorEnd = ends[1];
  }

  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0)
  {
    // Child: only async-signal-safe calls are strictly allowed, but the test
    // binary is single-threaded here.
    if (chdir(workDir.c_str()) != 0)
      _exit(126);
    const int outFd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errorEnd >= 0 ? errorEnd : errFd, 2) < 0)
      _exit(126);
    if (errorEnd >= 0)
    {
      close(readEnd);
      close(errorEnd);
    }
    if (!env.keepDisplay)
    {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      if (env.leavePlatformUnset)
        unsetenv("QT_QPA_PLATFORM");
      else
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    if (env.leaveRuntimeDirUnset)
      unsetenv("XDG_RUNTIME_DIR");
    if (env.fileSizeLimit >= 0)
    {
      // As a shell leaves it: the program itself must keep the signal from ending it.
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{static_cast<rlim_t>(env.fileSizeLimit), static_cast<rlim_t>(env.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(126);
    }
    if (env.addressSpaceLimit >= 0 && addressSpaceCanBeLimited)
    {
      const rlimit limit{static_cast<rlim_t>(env.addressSpaceLimit), static_cast<rlim_t>(env.addressSpaceLimit)};
      if (setrlimit(RLIMIT_AS, &limit) != 0)
        _exit(126);
    }
    if (env.timeLimitSeconds > 0)
    {
      // A pending alarm survives exec.
      signal(SIGALRM, SIG_DFL);
      alarm(env.timeLimitSeconds);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (errorEnd >= 0)
    close(errorEnd);
  return RunningProgram(pid, workDir, readEnd);
}

RunningProgram::RunningProgram(RunningProgram&& other) noexcept
  : _pid(other._pid),
    _workDir(std::move(other._workDir)),
    _readEnd(other._readEnd),
    _waitStatus(other._waitStatus),
    _ended(other._ended)
{
  other._readEnd = -1;
  other._ended = true;
}

RunningProgram::~RunningProgram()
{
  if (_readEnd >= 0)
    close(_readEnd);
  if (_ended)
    return;
  kill(_pid, SIGKILL);
  waitpid(_pid, nullptr, 0);
}

std::string RunningProgram::drainErrors()
{
  // The read ends (end of file, or EIO on a terminal) once the program has
  // closed its end.
  std::string text;
  char buffer[4096];
  for (;;)
  {
    const ssize_t n = read(_readEnd, buffer, sizeof buffer);
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  close(_readEnd);
  _readEnd = -1;
  return text;
}

bool RunningProgram::isRunning()
{
  if (!_ended && waitpid(_pid, &_waitStatus, WNOHANG) == _pid)
    _ended = true;
  return !_ended;
}

ProgramRun RunningProgram::finish()
{
  // A pipe or terminal is read to its end before the wait, so that the
  // program never waits on a full one.
  const bool piped = _readEnd >= 0;
  const std::string errorText = piped ? drainErrors() : std::string();
  if (!_ended && waitpid(_pid, &_waitStatus, 0) != _pid)
    throw std::runtime_error("waitpid failed");
  _ended = true;
  ProgramRun run;
  run.out = slurp(_workDir + "/.run.out");
  run.err = piped ? errorText : slurp(_workDir + "/.run.err");
  run.status = WIFEXITED(_waitStatus) ? WEXITSTATUS(_waitStatus) : -1;
  return run;
}

ProgramRun RunningProgram::stop()
{
  if (isRunning())
    kill(_pid, SIGTERM);
  return finish();
}

ProgramRun runProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
                      const std::string& workDir, RunEnvironment env)
{
  return startProgram(program, name, args, workDir, env).finish();
}

std::string gunzipped(const std::string& file)
{
  // Run beside the folder: the run leaves its captured output in its work folder.
  const std::filesystem::path path(file);
  return runProgram("/usr/bin/gzip", "gzip", {"-dc", file}, path.parent_path().parent_path().string()).out;
}
