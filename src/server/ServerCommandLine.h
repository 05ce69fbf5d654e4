#pragma once
// The command line of zavserver.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/ZavServer.h"

namespace zav::server {

class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  ServerOptions options;
  bool help = false;
  std::string setPasswordFor; // change this user's password (read from standard input) and exit
  std::string addUser;        // add this user (password from standard input) and exit
  std::string setInactiveFor; // give this user an inactivity date (or none) and exit
  std::string inactiveSince;  // YYYYMMDD, "-" for none
  std::string ordersOf;       // print this user's orders and exit
  std::string certificateFile;
  std::string keyFile;
};

// Throws CommandLineError naming the option at fault.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string HelpText();

} // namespace zav::server
