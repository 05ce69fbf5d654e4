#include "app/desktop/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace {

int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

int SpawnProgram(const std::string& path, const std::vector<std::string>& argv, pid_t& pid,
                 const SpawnOptions& options) {
  std::vector<std::string> items = argv;
  std::vector<char*> args;
  for (std::string& item : items) args.push_back(item.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (const int rc = ::posix_spawn_file_actions_init(&actions); rc != 0) return rc;
  // The program inherits no handle of ours beyond the standard three: not
  // the server's connection, nor a file or lock that lacks close-on-exec.
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (options.quietOutput) ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  // The program ignores SIGPIPE; the one started gets the default, as it would from a shell.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  short flags = POSIX_SPAWN_SETSIGDEF;
  if (options.ownProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    ::posix_spawnattr_setpgroup(&attributes, 0);
  }
  ::posix_spawnattr_setflags(&attributes, flags);
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return rc;
}

ProgramOutcome RunProgram(const std::string& path, const std::vector<std::string>& argv,
                          std::chrono::milliseconds limit) {
  ProgramOutcome outcome;
  pid_t pid = 0;
  outcome.spawnError = SpawnProgram(path, argv, pid, {.ownProcessGroup = true, .quietOutput = true});
  if (outcome.spawnError != 0) return outcome;
  // A process descriptor gives a wait with a limit without polling or signals.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool ended = handle < 0; // without one, wait without a limit rather than lose the child
  if (handle >= 0) {
    pollfd entry{handle, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
      if (ready > 0) {
        ended = true;
        break;
      }
      if (ready == 0 || errno != EINTR) break;
    }
    ::close(handle);
  }
  if (!ended) {
    ::kill(-pid, SIGKILL);
    outcome.timedOut = true;
  }
  outcome.exitCode = WaitForExit(pid);
  if (outcome.timedOut) outcome.exitCode = -1;
  return outcome;
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* variable = std::getenv("PATH");
  const std::string searchPath = variable && *variable ? variable : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string folder = searchPath.substr(start, end - start);
    // An empty entry would mean the current folder: never looked in.
    if (!folder.empty() && folder[0] == '/') {
      const std::string candidate = folder + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}
