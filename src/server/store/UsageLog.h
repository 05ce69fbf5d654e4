#pragma once
// What each user has used of the service, kept in a table of the store's file:
// every search and every message text fetched, by day. The usage-data
// queries read it per day, per document kind and per press-release sender.
// Entries are written in batches (a search does not wait for a disk write);
// a read and the end of the log write what is pending.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zav::server {

class CSqliteConnection;

struct DayUsage {
  std::string day; // YYYYMMDD
  int searches = 0;
  int documents = 0;
};

struct DocumentUsage {
  std::string article; // the source of the messages
  std::string format;
  int count = 0;
};

struct PressReleaseUsage {
  std::string day;
  int documents = 0;
  int lines = 0;
};

class CUsageLog {
 public:
  // Opens the table in the store file (creating it when missing). Throws StoreError.
  explicit CUsageLog(const std::string& path);
  ~CUsageLog();

  void RecordSearch(const std::string& user, const std::string& day);
  void RecordDocument(const std::string& user, const std::string& day, const std::string& source,
                      const std::string& format, int lines);

  // Days from `from` to `until` (YYYYMMDD, both included) of the named users, oldest first.
  std::vector<DayUsage> Days(const std::vector<std::string>& users, const std::string& from, const std::string& until);
  // Per source and format, in the order of their first use.
  std::vector<DocumentUsage> Documents(const std::vector<std::string>& users, const std::string& from,
                                       const std::string& until);
  // Messages of the named senders (sources) fetched by the users, per day.
  std::vector<PressReleaseUsage> PressReleases(const std::vector<std::string>& users,
                                               const std::vector<std::string>& senders, const std::string& from,
                                               const std::string& until);
  // The first day of the log; empty while it is empty.
  std::string OldestDay();

 private:
  struct Entry {
    std::string user, day, kind, source, format;
    int lines = 0;
  };
  void Add(Entry entry);
  // Writes the pending entries in one transaction; the caller holds the lock.
  void Flush();

  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex;
  std::vector<Entry> m_pending;
};

} // namespace zav::server
