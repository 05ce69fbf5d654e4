#pragma once
// zavserver --orders NAME: prints the attachment orders a user sent, as the
// service desk would read them, from the store file, and ends.
#include <ostream>

#include "server/ServerCommandLine.h"

namespace zav::server {

// Returns the program's exit code; the orders go to `out`, messages to `err`.
int OrdersCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

} // namespace zav::server
