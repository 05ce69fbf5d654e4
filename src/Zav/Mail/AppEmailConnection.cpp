#include "Mail/AppEmailConnection.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_lock;
std::unique_ptr<CZavEmailConnection> g_program;
CZavEmailConnection* g_installed = nullptr;

} // namespace

CZavEmailConnection* AppEmailConnection(bool create) {
  std::lock_guard lock(g_lock);
  if (g_installed) return g_installed;
  if (!g_program && create) {
    auto connection = std::make_unique<CZavEmailConnection>();
    if (connection->Initialize()) g_program = std::move(connection);
  }
  // The connection lives as long as the program and guards its back-end itself.
  return g_program.get();
}

void SetAppEmailConnection(CZavEmailConnection* connection) {
  std::lock_guard lock(g_lock);
  g_installed = connection;
}
