#pragma once
// Starting external programs from an argument list (never a shell): the one
// place that spawns, for programs left running on their own and for programs
// the caller waits for with a time limit.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct SpawnOptions {
  // The program and everything it starts form a group of their own, so a
  // time-out can stop them all.
  bool ownProcessGroup = false;
  // Its standard output goes nowhere (programs that chatter on the console).
  bool quietOutput = false;
};

// Starts `path` with argv (argv[0] first) inheriting none of our handles
// beyond the standard three. 0 and the new process id, or the errno.
int SpawnProgram(const std::string& path, const std::vector<std::string>& argv, pid_t& pid,
                 const SpawnOptions& options = {});

struct ProgramOutcome {
  int spawnError = 0;    // the errno when it could not be started
  bool timedOut = false; // stopped (with its process group) at the limit
  int exitCode = -1;     // its exit status; -1 when a signal ended it
  bool Succeeded() const { return spawnError == 0 && !timedOut && exitCode == 0; }
};

// Runs the program in a process group of its own and waits at most `limit`
// for it to end; at the limit the whole group is killed and reaped.
ProgramOutcome RunProgram(const std::string& path, const std::vector<std::string>& argv,
                          std::chrono::milliseconds limit);

// The full path of an executable program: a name with a "/" as it stands,
// else the first match on PATH. Empty when there is none.
std::string FindProgram(const std::string& name);
