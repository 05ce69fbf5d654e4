#pragma once
// Runs a body in a forked process and kills it with SIGKILL after a delay, for
// tests that prove a save interrupted at any moment loses nothing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace zavtest {

// The child runs body until it is killed (or returns); returns true when the
// child was started and ended by the kill or by returning.
inline bool RunAndKill(const std::function<void()>& body, std::chrono::microseconds after) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    body();
    _exit(0);
  }
  usleep(static_cast<useconds_t>(after.count()));
  kill(pid, SIGKILL);
  int status = 0;
  return waitpid(pid, &status, 0) == pid;
}

} // namespace zavtest
