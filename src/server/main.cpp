// zavserver: the command-line program around CZavServer.
#include "server/ServerCommandLine.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace zav::server;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void LogLine(const std::string& line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm fields{};
  localtime_r(&now, &fields);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &fields);
  std::cerr << stamp << " " << line << std::endl;
}

// Reads a line from standard input without echo when it is a terminal.
std::string ReadSecret(const char* prompt) {
  termios old{};
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
  if (terminal) {
    std::cerr << prompt << std::flush;
    termios quiet = old;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string secret;
  std::getline(std::cin, secret);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << "\n";
  }
  return secret;
}

int SetPassword(const CommandLine& line) {
  CUserDirectory users = CUserDirectory::Load(line.options.usersPath);
  auto user = users.Find(line.setPasswordFor);
  if (!user) {
    std::cerr << "zavserver: no user \"" << line.setPasswordFor << "\" in " << line.options.usersPath << "\n";
    return 1;
  }
  const std::string password = ReadSecret("New password: ");
  if (password.empty()) {
    std::cerr << "zavserver: the password must not be empty\n";
    return 1;
  }
  user->passwordHash = HashPassword(password, line.options.hashIterations);
  users.Put(*user);
  users.Save(line.options.usersPath);
  std::cerr << "zavserver: password of \"" << user->name << "\" changed\n";
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
      std::cout << HelpText();
      return 0;
    }
    if (!line.setPasswordFor.empty()) return SetPassword(line);
    if (!line.certificateFile.empty()) {
      line.options.tls.certificatePem = ReadFile(line.certificateFile);
      line.options.tls.privateKeyPem = ReadFile(line.keyFile);
    }
    // Ctrl-C and SIGTERM are taken by sigwait below, not by the worker threads.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    CZavServer server(line.options, LogLine);
    LogLine("zavserver ready; Ctrl-C stops it");
    int received = 0;
    sigwait(&stop, &received);
    LogLine("stopping");
    return 0;
  } catch (const CommandLineError& e) {
    std::cerr << "zavserver: " << e.what() << "\nTry zavserver --help.\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zavserver: " << e.what() << "\n";
    return 1;
  }
}
