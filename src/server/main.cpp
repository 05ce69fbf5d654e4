// zavserver: the command-line program around CZavServer.
#include "server/OrderCommands.h"
#include "server/ServerCommandLine.h"
#include "server/TlsIdentity.h"
#include "server/UserCommands.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace zav::server;

namespace {

// Binary mode keeps the bytes as they are. `what` only names the kind of file in the error
// message, which main prints before it exits with 1.
std::string ReadFile(const std::string& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read the ") + what + " " + path + ": " + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Writes to stderr, leaving stdout to the help text and the orders command. localtime_r fills a
// local struct where localtime would use a static one shared by all threads, and std::endl flushes
// each line at once.
void LogLine(const std::string& line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm fields{};
  localtime_r(&now, &fields);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &fields);
  std::cerr << stamp << " " << line << std::endl;
}

} // namespace

int main(int argc, char** argv) {
  try {
    CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
      std::cout << HelpText();
      return 0;
    }
    // The account and order commands end the program with their own exit code before any
    // certificate is read or server started. If several are set, the first one tested here runs.
    if (!line.setPasswordFor.empty()) return SetPasswordCommand(line, std::cin, STDIN_FILENO, std::cerr);
    if (!line.addUser.empty()) return AddUserCommand(line, std::cin, STDIN_FILENO, std::cerr);
    if (!line.setInactiveFor.empty()) return SetInactiveCommand(line, std::cerr);
    if (!line.ordersOf.empty()) return OrdersCommand(line, std::cout, std::cerr);
    // Certificate and key are read and checked before the server is constructed, so an unreadable
    // file ends the program while nothing is running yet.
    if (!line.certificateFile.empty()) {
      line.options.tls.certificatePem = ReadFile(line.certificateFile, "certificate");
      line.options.tls.privateKeyPem = ReadFile(line.keyFile, "key");
      CheckTlsIdentity(line.options.tls.certificatePem, line.options.tls.privateKeyPem, line.certificateFile,
                       line.keyFile);
    }
    // Ctrl-C and SIGTERM are taken by sigwait below, not by the worker threads.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Must come before the server is constructed: new threads inherit the mask of the thread that
    // creates them. A thread with these signals unblocked could take one, and its default action
    // would end the process without the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Earlier versions kept their files in the folder they started in.
    for (const auto& [name, used] : {std::pair<std::string, std::string>{"zavserver.db", line.options.storePath},
                                     {"zavserver-users.txt", line.options.usersPath}})
      if (used == DefaultDataPath(name) && used != name && access(name.c_str(), F_OK) == 0)
        LogLine("found " + name + " in this folder; the server now uses " + used +
                " (give --store or --users to keep using the old file)");
    CZavServer server(line.options, LogLine);
    LogLine("zavserver ready; Ctrl-C stops it");
    int received = 0;
    // Blocks the main thread until SIGINT or SIGTERM arrives. The return below then destroys
    // `server`, after "stopping" has been logged.
    sigwait(&stop, &received);
    LogLine("stopping");
    return 0;
  } catch (const CommandLineError& e) {
    std::cerr << "zavserver: " << e.what() << "\nTry zavserver --help.\n";
    // Exit code 2 marks a wrong command line; other failures give 1, so scripts can tell them
    // apart.
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zavserver: " << e.what() << "\n";
    return 1;
  }
}
