#pragma once
// What each user has used of the service, kept in a table of the store's file:
// every search and every message text fetched, by day. The usage-data
// queries read it per day, per document kind and per press-release sender.
// Recording never touches the database: entries wait in memory and a writer
// thread of the log's own writes them in batches, so a search never waits for
// a disk write or a lock. The batches are large: every write to the store's
// file makes each of the store's reading connections drop its cached pages and
// its mapping of the file at its next read, so a busy server writes about once
// a second, not at every few searches; a quiet one writes an entry at the
// latest a few seconds after it came. A read writes what is pending first. A batch that
// cannot be written stays pending for the next attempt; while the database
// stays broken, the pending entries are capped and the oldest dropped, with
// one warning per outage.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zav::server {

class CSqliteConnection;

struct DayUsage {
  std::string day; // YYYYMMDD
  int searches = 0;
  int documents = 0;
  std::int64_t connectSeconds = 0; // signed in, from sign-in to sign-out
};

// Which cost centres a usage query counts: all of them, or the one named ("" is
// the usage made without a cost centre, which includes the connect time).
struct CostCentreFilter {
  bool all = true;
  std::string name;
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
  using Warn = std::function<void(const std::string&)>;
  // About 200 bytes an entry: some 20 MB while the database cannot be written.
  static constexpr std::size_t kMaxPending = 100000;
  // How long the oldest entry waits for its batch to fill before it is written anyway.
  static constexpr std::chrono::milliseconds kMaxWait{5000};

  // Opens the table in the store file (creating it when missing). Throws StoreError.
  explicit CUsageLog(const std::string& path, Warn warn = {}, std::size_t maxPending = kMaxPending,
                     std::chrono::milliseconds maxWait = kMaxWait);
  ~CUsageLog(); // writes what is pending
  CUsageLog(const CUsageLog&) = delete;
  CUsageLog& operator=(const CUsageLog&) = delete;

  void RecordSearch(const std::string& user, const std::string& day, const std::string& costCentre = {});
  void RecordDocument(const std::string& user, const std::string& day, const std::string& source,
                      const std::string& format, int lines, const std::string& costCentre = {});
  // A session's time from sign-in to sign-out, counted on the day it ended.
  void RecordConnect(const std::string& user, const std::string& day, std::int64_t seconds);

  // The queries write what is pending first (StoreError when that fails).
  // Days from `from` to `until` (YYYYMMDD, both included) of the named users, oldest first.
  std::vector<DayUsage> Days(const std::vector<std::string>& users, const std::string& from, const std::string& until,
                             const CostCentreFilter& costCentres = {});
  // Per source and format, in the order of their first use.
  std::vector<DocumentUsage> Documents(const std::vector<std::string>& users, const std::string& from,
                                       const std::string& until, const CostCentreFilter& costCentres = {});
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
    std::string costCentre;
  };
  void Add(Entry entry);
  // Drops the oldest entries beyond the cap; the caller holds m_mutex.
  void KeepWithinCap();
  void WriterLoop();
  // Writes the pending entries in one transaction; the caller holds m_dbMutex.
  // What cannot be written goes back to the front of the queue (StoreError).
  void WritePending();
  // The users a query asks about, in a temporary table: a customer can have
  // more users than a statement can bind values. The caller holds m_dbMutex.
  void SetQueryUsers(const std::vector<std::string>& users);

  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_dbMutex; // the connection is used by one thread at a time
  Warn m_warn;
  const std::size_t m_maxPending;

  std::mutex m_mutex; // the queue and the writer's state
  std::condition_variable m_wake;
  std::deque<Entry> m_pending;
  std::chrono::steady_clock::time_point m_pendingSince{}; // when the oldest pending entry came
  const std::chrono::milliseconds m_maxWait;
  bool m_warned = false; // the current outage's drop was announced
  bool m_stopping = false;
  std::thread m_writer;
};

} // namespace zav::server
