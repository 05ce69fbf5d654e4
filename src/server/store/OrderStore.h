#pragma once
// The orders for attachments' full formats that users sent, kept per user in
// tables of the store's file so that the service desk finds them after a
// restart. Each order is written in one transaction, whole or not at all.
// A user sends a day's share at most and keeps the newest orders only, so no
// one can fill the disk.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zav::server {

class CSqliteConnection;

// Who sent an order, when (YYYYMMDDhhmmss, UTC) and its lines.
struct StoredOrder {
  std::string user;
  std::string time;
  std::vector<std::string> lines;
};

class COrderStore {
 public:
  static constexpr std::size_t kMaxOrdersPerDay = 100, kMaxOrdersKept = 200;

  // Opens the tables in the store file (":memory:" for none), creating them when missing. Throws StoreError.
  explicit COrderStore(const std::string& path);
  ~COrderStore();
  COrderStore(const COrderStore&) = delete;
  COrderStore& operator=(const COrderStore&) = delete;

  // False (nothing kept) once the user has sent the share of the order's day.
  // Throws StoreError when the order cannot be written.
  bool Receive(const StoredOrder& order);
  // The orders of one user, oldest first: no other user's.
  std::vector<StoredOrder> Of(const std::string& user);

 private:
  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex; // the connection serves one call at a time
};

} // namespace zav::server
