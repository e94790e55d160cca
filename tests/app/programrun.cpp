#include "tests/app/programrun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
std::string slurp(const std::string& fileName)
{
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}
}  // namespace

ProgramRun runProgram(const std::string& program, const std::string& name, const std::vector<std::string>& args,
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
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0)
      _exit(126);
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
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(env.fileSizeLimit), static_cast<rlim_t>(env.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(126);
    }
    if (env.addressSpaceLimit >= 0)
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

  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid)
    throw std::runtime_error("waitpid failed");

  ProgramRun run;
  run.out = slurp(outFile);
  run.err = slurp(errFile);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

std::string gunzipped(const std::string& file)
{
  // Run beside the folder: the run leaves its captured output in its work folder.
  const std::filesystem::path path(file);
  return runProgram("/usr/bin/gzip", "gzip", {"-dc", file}, path.parent_path().parent_path().string()).out;
}
