#include "server/OrderCommands.h"

#include "server/store/OrderStore.h"
#include "server/store/SqliteHandle.h"

#include <unistd.h>

namespace zav::server {
namespace {

// An order's text came from a client: control characters could steer the terminal it is printed on.
std::string Printable(const std::string& text) {
  std::string shown = text;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

} // namespace

int OrdersCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const std::string& path = line.options.storePath;
  // Asking makes no store where there was none.
  if (::access(path.c_str(), F_OK) != 0) {
    err << "zavserver: no store file " << path << "\n";
    return 1;
  }
  try {
    COrderStore store(path);
    const std::vector<StoredOrder> orders = store.Of(line.ordersOf);
    for (const StoredOrder& order : orders) {
      out << order.time << " UTC, " << order.lines.size() << " lines\n";
      for (const std::string& text : order.lines) out << "  " << Printable(text) << "\n";
    }
    err << "zavserver: " << orders.size() << " orders of \"" << Printable(line.ordersOf) << "\"\n";
    return 0;
  } catch (const StoreError& e) {
    err << "zavserver: " << e.what() << "\n";
    return 1;
  }
}

} // namespace zav::server
