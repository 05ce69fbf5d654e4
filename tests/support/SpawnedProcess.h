#pragma once
// Starts a program from a test process without running any code of ours in
// the child. A child forked from a process with threads (the in-process
// server's) inherits the allocator's locks as they were at the fork; the
// sanitizers' allocator has no fork handling, so a child that allocates
// before exec can wait forever on a lock whose holder does not exist in it.
// posix_spawn runs nothing but the exec in the child; every string is made
// before.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace zavtest {

struct SpawnRequest {
  std::vector<std::string> argv;                       // argv[0] is looked up in PATH
  const std::map<std::string, std::string>* environment = nullptr; // null: this process's
  int stdinFd = -1;                                    // -1: inherited
  int stdoutFd = -1;
  std::vector<int> closeInChild;
};

// The child's process id, or -1 (errno from posix_spawn in *error).
inline pid_t Spawn(const SpawnRequest& request, int* error = nullptr) {
  std::vector<std::string> env;
  if (request.environment)
    for (const auto& [name, value] : *request.environment) env.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (request.stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, request.stdinFd, STDIN_FILENO);
  if (request.stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, request.stdoutFd, STDOUT_FILENO);
  for (int fd : request.closeInChild) posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = -1;
  const int result =
      posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), request.environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error) *error = result;
  return result == 0 ? pid : -1;
}

} // namespace zavtest
