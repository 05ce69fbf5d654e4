#pragma once
// The commands of zavserver that change the user file and end: set a user's
// password, add a user, give a user an inactivity date. The password is one line of the input (without echo
// when it is a terminal); its line end, LF or CR LF, is not part of it. The
// file is changed under its lock and replaced atomically, so a running server
// reads the change at its next sign-in.
#include <istream>
#include <ostream>

#include "server/ServerCommandLine.h"

namespace zav::server {

// `inputFd` is the descriptor behind `in` (-1: none, never a terminal).
// Return the program's exit code; messages go to `out`.
int SetPasswordCommand(const CommandLine& line, std::istream& in, int inputFd, std::ostream& out);
int AddUserCommand(const CommandLine& line, std::istream& in, int inputFd, std::ostream& out);
int SetInactiveCommand(const CommandLine& line, std::ostream& out);

} // namespace zav::server
