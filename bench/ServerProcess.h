// A server program in a process of its own (zavserver, or a stand-in that
// logs the same way) for the benchmarks that measure it from outside: started
// on a store, its log in a folder, its CPU and memory read from /proc.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CpuList.h"

extern char** environ;

namespace zavbench {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CServerProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // `arguments` follow the store, the users file (folder/users.txt) and
  // ephemeral ports. With `cpus`, the server runs on those processors only.
  CServerProcess(const std::filesystem::path& folder, const std::string& store,
                 std::vector<std::string> arguments = {}, const cpu_set_t* cpus = nullptr)
      : CServerProcess(ZAVSERVER_PATH, folder, ZavServerArguments(folder, store, std::move(arguments)), cpus) {}

  // Another server program (its arguments after its path), whose log, like
  // zavserver's, says "zavserver ready" once it serves and names its ports.
  CServerProcess(const std::string& program, const std::filesystem::path& folder, std::vector<std::string> arguments,
                 const cpu_set_t* cpus)
      : m_log(folder / "server.log") {
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child takes the spawning thread's processors: lend it the server's
    // for the spawn, so that no thread of the server ever runs elsewhere.
    cpu_set_t own;
    const bool pin = cpus && sched_getaffinity(0, sizeof own, &own) == 0 && sched_setaffinity(0, sizeof *cpus, cpus) == 0;
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    if (pin) sched_setaffinity(0, sizeof own, &own);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CServerProcess() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGINT);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  CServerProcess(const CServerProcess&) = delete;
  CServerProcess& operator=(const CServerProcess&) = delete;

  // Waits for the server to be ready; its log when it is not.
  std::string Start() {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    for (;;) {
      const std::string log = ReadWholeFile(m_log);
      if (log.find("zavserver ready") != std::string::npos) {
        std::smatch found;
        if (std::regex_search(log, found, std::regex("Login and Globals on port (\\d+)")))
          m_mainPort = static_cast<std::uint16_t>(std::stoi(found[1]));
        if (std::regex_search(log, found, std::regex("Reche on port (\\d+)")))
          m_researchPort = static_cast<std::uint16_t>(std::stoi(found[1]));
        if (std::regex_search(log, found, std::regex("holds (\\d+) messages")))
          m_messages = std::stoll(found[1]);
        return {};
      }
      if (m_pid <= 0 || waitpid(m_pid, nullptr, WNOHANG) != 0 || Clock::now() > deadline) {
        m_pid = -1;
        return log.empty() ? "the server did not start" : log;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  pid_t Pid() const { return m_pid; }
  std::uint16_t MainPort() const { return m_mainPort; }
  std::uint16_t ResearchPort() const { return m_researchPort; }
  std::int64_t Messages() const { return m_messages; }

  // The run time of the server's live threads so far (ms), from their
  // schedstat: fine-grained, for short steps.
  double ThreadsCpuMs() const {
    const std::string tasks = "/proc/" + std::to_string(m_pid) + "/task";
    double ns = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        if (stat >> onCpu) ns += onCpu;
      }
      closedir(dir);
    }
    return ns / 1e6;
  }

  // The whole process's user and system time so far (s), ended threads
  // included, from /proc/<pid>/stat: in clock ticks, for phases of seconds.
  double ProcessCpuSeconds() const {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(m_pid) + "/stat");
    // The fields after the command name, which may hold spaces: state is
    // field 3, utime and stime fields 14 and 15.
    std::stringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
      if (index >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Its proportional set size in MB (each database connection maps the
  // store, so RSS would count the store's pages once per connection).
  double PssMegabytes() const {
    std::ifstream rollup("/proc/" + std::to_string(m_pid) + "/smaps_rollup");
    std::string key, unit;
    long kilobytes = 0;
    while (rollup >> key) {
      if (key == "Pss:" && rollup >> kilobytes >> unit) return static_cast<double>(kilobytes) / 1024;
      rollup.ignore(1 << 10, '\n');
    }
    return 0;
  }

 private:
  static std::vector<std::string> ZavServerArguments(const std::filesystem::path& folder, const std::string& store,
                                                     std::vector<std::string> arguments) {
    std::vector<std::string> all = {"--store", store, "--users", (folder / "users.txt").string(),
                                    "--port", "0", "--research-port", "0"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
  }

  std::filesystem::path m_log;
  pid_t m_pid = -1;
  std::uint16_t m_mainPort = 0;
  std::uint16_t m_researchPort = 0;
  std::int64_t m_messages = 0;
};

} // namespace zavbench
