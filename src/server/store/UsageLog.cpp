#include "server/store/UsageLog.h"

#include "server/store/SqliteHandle.h"

#include <algorithm>
#include <chrono>

namespace zav::server {
namespace {

constexpr const char* kUsageSchema = R"(
CREATE TABLE IF NOT EXISTS usage_log(
  seq INTEGER PRIMARY KEY, user TEXT NOT NULL, day TEXT NOT NULL, kind TEXT NOT NULL,
  source TEXT NOT NULL, format TEXT NOT NULL, lines INTEGER NOT NULL, cost_centre TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS usage_log_user_day ON usage_log(user, day);
CREATE TEMP TABLE IF NOT EXISTS query_users(name TEXT PRIMARY KEY) WITHOUT ROWID;
)";

// "?n, ?n+1, …" for a list of values bound from `first` on.
std::string Placeholders(std::size_t count, int first) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? ", ?" : "?") + std::to_string(first + static_cast<int>(i));
  return text;
}

void BindAll(CSqliteStatement& statement, const std::vector<std::string>& values, int first) {
  for (std::size_t i = 0; i < values.size(); ++i) statement.Bind(first + static_cast<int>(i), values[i]);
}

// A log written before entries had a cost centre gets the column; its entries were made under none.
void AddCostCentreColumn(CSqliteConnection& db) {
  CSqliteStatement columns(db, "SELECT COUNT(*) FROM pragma_table_info('usage_log') WHERE name = 'cost_centre'");
  if (columns.Step() && columns.Int(0) == 0)
    db.Execute("ALTER TABLE usage_log ADD COLUMN cost_centre TEXT NOT NULL DEFAULT ''");
}

// The condition of a query's cost-centre filter, its name bound as ?3.
const char* CostCentreCondition(const CostCentreFilter& filter) {
  return filter.all ? "" : " AND cost_centre = ?3";
}

void BindCostCentre(CSqliteStatement& statement, const CostCentreFilter& filter) {
  if (!filter.all) statement.Bind(3, filter.name);
}

constexpr std::size_t kBatch = 1024;
// After a failed write the writer tries again after this pause, not at every new entry.
constexpr auto kRetryAfter = std::chrono::seconds(1);

} // namespace

CUsageLog::CUsageLog(const std::string& path, Warn warn, std::size_t maxPending, std::chrono::milliseconds maxWait)
    : m_db(std::make_unique<CSqliteConnection>(path, true)),
      m_warn(std::move(warn)),
      m_maxPending(std::max<std::size_t>(1, maxPending)),
      m_maxWait(maxWait) {
  m_db->Execute("PRAGMA busy_timeout=5000");
  m_db->Execute(kUsageSchema);
  AddCostCentreColumn(*m_db);
  m_writer = std::thread([this] { WriterLoop(); });
}

CUsageLog::~CUsageLog() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_writer.join();
  std::lock_guard db(m_dbMutex);
  try {
    WritePending();
  } catch (const StoreError&) {
    // The store is going away; what could not be written is lost.
  }
}

void CUsageLog::RecordSearch(const std::string& user, const std::string& day, const std::string& costCentre) {
  Add({user, day, "S", "", "", 0, costCentre});
}

void CUsageLog::RecordConnect(const std::string& user, const std::string& day, std::int64_t seconds) {
  // A day has 86,400 seconds: a longer stay (a clock set back, a stale session) counts as one day.
  const int bounded = static_cast<int>(std::clamp<std::int64_t>(seconds, 0, 86400));
  Add({user, day, "C", "", "", bounded, ""}); // a session is charged to no cost centre
}

void CUsageLog::RecordDocument(const std::string& user, const std::string& day, const std::string& source,
                               const std::string& format, int lines, const std::string& costCentre) {
  Add({user, day, "D", source, format, lines, costCentre});
}

void CUsageLog::Add(Entry entry) {
  bool wake = false;
  {
    std::lock_guard lock(m_mutex);
    // The first entry starts the writer's wait for its batch.
    if (m_pending.empty()) {
      m_pendingSince = std::chrono::steady_clock::now();
      wake = true;
    }
    m_pending.push_back(std::move(entry));
    KeepWithinCap();
    wake = wake || m_pending.size() >= std::min(kBatch, m_maxPending);
  }
  if (wake) m_wake.notify_one();
}

void CUsageLog::KeepWithinCap() {
  if (m_pending.size() <= m_maxPending) return;
  const std::size_t dropped = m_pending.size() - m_maxPending;
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(dropped));
  if (m_warned) return;
  m_warned = true;
  if (m_warn)
    m_warn("the usage log cannot be written: while it stays so, the oldest of the " + std::to_string(m_maxPending) +
           " pending entries are dropped");
}

void CUsageLog::WriterLoop() {
  std::unique_lock lock(m_mutex);
  bool failed = false;
  for (;;) {
    if (failed) {
      m_wake.wait_for(lock, kRetryAfter, [this] { return m_stopping; });
    } else {
      m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
      // A full batch goes at once, a smaller one when its oldest entry has waited long enough.
      m_wake.wait_until(lock, m_pendingSince + m_maxWait,
                        [this] { return m_stopping || m_pending.size() >= std::min(kBatch, m_maxPending); });
    }
    if (m_stopping) return; // the destructor writes the rest
    if (m_pending.empty()) { // a read wrote them meanwhile: nothing is left to try again
      failed = false;
      continue;
    }
    lock.unlock();
    {
      std::lock_guard db(m_dbMutex);
      try {
        WritePending();
        failed = false;
      } catch (const StoreError&) {
        failed = true; // the entries wait for the next attempt
      }
    }
    lock.lock();
  }
}

void CUsageLog::WritePending() {
  std::deque<Entry> batch;
  {
    std::lock_guard lock(m_mutex);
    batch.swap(m_pending);
  }
  if (batch.empty()) return;
  try {
    CSqliteTransaction transaction(*m_db);
    CSqliteStatement insert(*m_db, "INSERT INTO usage_log(user, day, kind, source, format, lines, cost_centre)"
                                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (const Entry& e : batch) {
      insert.Bind(1, e.user).Bind(2, e.day).Bind(3, e.kind).Bind(4, e.source).Bind(5, e.format).Bind(6, e.lines);
      insert.Bind(7, e.costCentre).Step();
      insert.Reset();
    }
    transaction.Commit();
  } catch (const StoreError&) {
    std::lock_guard lock(m_mutex);
    // Older than anything recorded meanwhile: back to the front, in order.
    std::move(m_pending.begin(), m_pending.end(), std::back_inserter(batch));
    m_pending.swap(batch);
    KeepWithinCap();
    throw;
  }
  std::lock_guard lock(m_mutex);
  m_warned = false; // written again: a later outage is announced anew
}

void CUsageLog::SetQueryUsers(const std::vector<std::string>& users) {
  m_db->Execute("DELETE FROM temp.query_users");
  CSqliteStatement insert(*m_db, "INSERT OR IGNORE INTO temp.query_users(name) VALUES(?1)");
  for (const std::string& user : users) {
    insert.Bind(1, user).Step();
    insert.Reset();
  }
}

std::vector<DayUsage> CUsageLog::Days(const std::vector<std::string>& users, const std::string& from,
                                      const std::string& until, const CostCentreFilter& costCentres) {
  std::vector<DayUsage> days;
  if (users.empty()) return days;
  std::lock_guard db(m_dbMutex);
  WritePending();
  CReadTransaction read(*m_db);
  SetQueryUsers(users);
  CSqliteStatement select(*m_db, "SELECT day, SUM(kind = 'S'), SUM(kind = 'D'), SUM(CASE WHEN kind = 'C' THEN lines"
                                 " ELSE 0 END) FROM usage_log WHERE day >= ?1 AND day <= ?2 AND user IN"
                                 " temp.query_users" + std::string(CostCentreCondition(costCentres)) +
                                 " GROUP BY day ORDER BY day");
  select.Bind(1, from).Bind(2, until);
  BindCostCentre(select, costCentres);
  while (select.Step())
    days.push_back({select.Text(0), static_cast<int>(select.Int(1)), static_cast<int>(select.Int(2)), select.Int(3)});
  return days;
}

std::vector<DocumentUsage> CUsageLog::Documents(const std::vector<std::string>& users, const std::string& from,
                                                const std::string& until, const CostCentreFilter& costCentres) {
  std::vector<DocumentUsage> documents;
  if (users.empty()) return documents;
  std::lock_guard db(m_dbMutex);
  WritePending();
  CReadTransaction read(*m_db);
  SetQueryUsers(users);
  CSqliteStatement select(*m_db, "SELECT source, format, COUNT(*) FROM usage_log WHERE kind = 'D' AND day >= ?1 AND"
                                 " day <= ?2 AND user IN temp.query_users" +
                                 std::string(CostCentreCondition(costCentres)) +
                                 " GROUP BY source, format ORDER BY MIN(seq)");
  select.Bind(1, from).Bind(2, until);
  BindCostCentre(select, costCentres);
  while (select.Step()) documents.push_back({select.Text(0), select.Text(1), static_cast<int>(select.Int(2))});
  return documents;
}

std::vector<PressReleaseUsage> CUsageLog::PressReleases(const std::vector<std::string>& users,
                                                        const std::vector<std::string>& senders,
                                                        const std::string& from, const std::string& until) {
  std::vector<PressReleaseUsage> days;
  if (users.empty() || senders.empty()) return days;
  std::lock_guard db(m_dbMutex);
  WritePending();
  CReadTransaction read(*m_db);
  SetQueryUsers(users);
  // The senders are few (the handler caps them); the users are a whole customer's.
  CSqliteStatement select(*m_db, "SELECT day, COUNT(*), SUM(lines) FROM usage_log WHERE kind = 'D' AND day >= ?1 AND"
                                 " day <= ?2 AND user IN temp.query_users AND source IN (" +
                                 Placeholders(senders.size(), 3) + ") GROUP BY day ORDER BY day");
  select.Bind(1, from).Bind(2, until);
  BindAll(select, senders, 3);
  while (select.Step())
    days.push_back({select.Text(0), static_cast<int>(select.Int(1)), static_cast<int>(select.Int(2))});
  return days;
}

std::string CUsageLog::OldestDay() {
  std::lock_guard db(m_dbMutex);
  WritePending();
  CSqliteStatement select(*m_db, "SELECT MIN(day) FROM usage_log");
  return select.Step() ? select.Text(0) : std::string();
}

} // namespace zav::server
