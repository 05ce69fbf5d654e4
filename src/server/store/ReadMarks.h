#pragma once
// Which messages each user has read (fetched the text of), kept in a table of
// the store's file so that the mark outlives the session. Each user keeps at
// most kMaxPerUser marks; beyond that the oldest are dropped.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/store/SqliteHandle.h"

namespace zav::server {

class CReadMarks {
 public:
  static constexpr std::int64_t kMaxPerUser = 20000;

  // Opens the table in the store file (creating it when missing). Throws StoreError.
  explicit CReadMarks(const std::string& path);
  ~CReadMarks();

  void MarkRead(const std::string& user, std::int64_t number);
  // The numbers among these the user has read.
  std::set<std::int64_t> ReadAmong(const std::string& user, const std::vector<std::int64_t>& numbers);

 private:
  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex;
  std::int64_t m_sequence = 0;
};

} // namespace zav::server
