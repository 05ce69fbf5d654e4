#pragma once
// A desktop keyring of the test's own: a private session bus (dbus-daemon)
// and a secret-service daemon (gnome-keyring) on it, unlocked with a test
// password, with their folders under the given root. The bus address goes
// into DBUS_SESSION_BUS_ADDRESS of this process (and so of its children);
// both daemons end with the object.
#include "RequiredTools.h"
#include "SpawnedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zavtest {

class PrivateKeyring {
 public:
  explicit PrivateKeyring(const std::filesystem::path& root) : m_root(root) {
    std::filesystem::create_directories(m_root / "run");
    std::filesystem::create_directories(m_root / "data");
    ::chmod((m_root / "run").c_str(), 0700);
    if (!StartBus()) return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    if (!StartKeyring()) return;
    m_ready = WaitForService();
  }
  ~PrivateKeyring() {
    Stop(m_keyring);
    Stop(m_bus);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;

  // The programs the keyring runs, with the package of each one missing.
  static ::testing::AssertionResult ToolsInstalled() {
    return zavtest::ToolsInstalled({"dbus-daemon", "dbus-send", "gnome-keyring-daemon", "secret-tool"});
  }
  bool Ready() const { return m_ready; }
  const std::string& Address() const { return m_address; }

  // The secret stored under the attribute, as another client of the
  // keyring sees it (secret-tool), or empty.
  std::string Lookup(const std::string& attribute, const std::string& value) const {
    return Run({"secret-tool", "lookup", attribute, value});
  }

 private:
  // Runs a program with the keyring's environment and returns its output.
  std::string Run(const std::vector<std::string>& argv, const std::string& input = {}, pid_t* keep = nullptr,
                  int* outFd = nullptr) const {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return {};
    std::map<std::string, std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::size_t eq = entry.find('=');
      if (eq != std::string::npos) environment[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    environment["XDG_RUNTIME_DIR"] = (m_root / "run").string();
    environment["XDG_DATA_HOME"] = (m_root / "data").string();
    if (!m_address.empty()) environment["DBUS_SESSION_BUS_ADDRESS"] = m_address;
    SpawnRequest request;
    request.argv = argv;
    request.environment = &environment;
    request.stdinFd = in[0];
    request.stdoutFd = out[1];
    const pid_t pid = Spawn(request);
    if (pid <= 0) {
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      return {};
    }
    ::close(in[0]);
    ::close(out[1]);
    if (!input.empty()) (void)::write(in[1], input.data(), input.size());
    ::close(in[1]);
    if (keep) {
      *keep = pid;
      *outFd = out[0];
      return {};
    }
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return output;
  }

  bool StartBus() {
    int out = -1;
    Run({"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address"}, {}, &m_bus, &out);
    if (m_bus <= 0) return false;
    char c;
    while (::read(out, &c, 1) == 1 && c != '\n') m_address += c;
    ::close(out);
    return !m_address.empty();
  }

  bool StartKeyring() {
    int out = -1;
    Run({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, "zav-test-keyring", &m_keyring,
        &out);
    if (out >= 0) ::close(out);
    return m_keyring > 0;
  }

  // The service is up once its name has an owner on the bus.
  bool WaitForService() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string reply = Run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                     "string:org.freedesktop.secrets"});
      if (reply.find("boolean true") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  static void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  std::filesystem::path m_root;
  std::string m_address;
  pid_t m_bus = -1;
  pid_t m_keyring = -1;
  bool m_ready = false;
};

} // namespace zavtest
