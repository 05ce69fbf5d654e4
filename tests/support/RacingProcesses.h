#pragma once
// Runs a body in several forked processes that start at the same moment, for
// tests that prove concurrent writers never lose each other's work.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace zavtest {

// Each child runs body(index) and exits 0 when it returns true. Returns true
// when every child was started and exited 0.
inline bool RunRacingProcesses(int count, const std::function<bool(int)>& body) {
  int startPipe[2];
  if (pipe(startPipe) != 0) return false;
  std::vector<pid_t> children;
  bool started = true;
  for (int index = 0; index < count; ++index) {
    const pid_t pid = fork();
    if (pid < 0) {
      started = false;
      break;
    }
    if (pid == 0) {
      close(startPipe[1]);
      char go;
      (void)!read(startPipe[0], &go, 1); // returns when the parent closes the pipe
      _exit(body(index) ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(startPipe[0]);
  close(startPipe[1]);
  bool allSucceeded = started;
  for (pid_t pid : children) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) allSucceeded = false;
  }
  return allSucceeded;
}

} // namespace zavtest
