#include "server/store/UsageLog.h"

#include "server/store/SqliteHandle.h"

namespace zav::server {
namespace {

constexpr const char* kUsageSchema = R"(
CREATE TABLE IF NOT EXISTS usage_log(
  seq INTEGER PRIMARY KEY, user TEXT NOT NULL, day TEXT NOT NULL, kind TEXT NOT NULL,
  source TEXT NOT NULL, format TEXT NOT NULL, lines INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS usage_log_user_day ON usage_log(user, day);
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

constexpr std::size_t kBatch = 64;

} // namespace

CUsageLog::CUsageLog(const std::string& path) : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  m_db->Execute("PRAGMA busy_timeout=5000");
  m_db->Execute(kUsageSchema);
}

CUsageLog::~CUsageLog() {
  std::lock_guard lock(m_mutex);
  try {
    Flush();
  } catch (const StoreError&) {
    // The store is going away; what could not be written is lost.
  }
}

void CUsageLog::RecordSearch(const std::string& user, const std::string& day) { Add({user, day, "S", "", "", 0}); }

void CUsageLog::RecordDocument(const std::string& user, const std::string& day, const std::string& source,
                               const std::string& format, int lines) {
  Add({user, day, "D", source, format, lines});
}

void CUsageLog::Add(Entry entry) {
  std::lock_guard lock(m_mutex);
  m_pending.push_back(std::move(entry));
  if (m_pending.size() >= kBatch) Flush();
}

void CUsageLog::Flush() {
  if (m_pending.empty()) return;
  m_db->Execute("BEGIN IMMEDIATE");
  try {
    for (const Entry& e : m_pending) {
      CSqliteStatement insert(*m_db, "INSERT INTO usage_log(user, day, kind, source, format, lines)"
                                     " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
      insert.Bind(1, e.user).Bind(2, e.day).Bind(3, e.kind).Bind(4, e.source).Bind(5, e.format).Bind(6, e.lines).Step();
    }
    m_db->Execute("COMMIT");
  } catch (...) {
    m_db->Execute("ROLLBACK");
    throw;
  }
  m_pending.clear();
}

std::vector<DayUsage> CUsageLog::Days(const std::vector<std::string>& users, const std::string& from,
                                      const std::string& until) {
  std::vector<DayUsage> days;
  if (users.empty()) return days;
  std::lock_guard lock(m_mutex);
  Flush();
  CSqliteStatement select(*m_db, "SELECT day, SUM(kind = 'S'), SUM(kind = 'D') FROM usage_log WHERE day >= ?1 AND"
                                 " day <= ?2 AND user IN (" + Placeholders(users.size(), 3) + ") GROUP BY day"
                                 " ORDER BY day");
  select.Bind(1, from).Bind(2, until);
  BindAll(select, users, 3);
  while (select.Step()) days.push_back({select.Text(0), static_cast<int>(select.Int(1)), static_cast<int>(select.Int(2))});
  return days;
}

std::vector<DocumentUsage> CUsageLog::Documents(const std::vector<std::string>& users, const std::string& from,
                                                const std::string& until) {
  std::vector<DocumentUsage> documents;
  if (users.empty()) return documents;
  std::lock_guard lock(m_mutex);
  Flush();
  CSqliteStatement select(*m_db, "SELECT source, format, COUNT(*) FROM usage_log WHERE kind = 'D' AND day >= ?1 AND"
                                 " day <= ?2 AND user IN (" + Placeholders(users.size(), 3) + ")"
                                 " GROUP BY source, format ORDER BY MIN(seq)");
  select.Bind(1, from).Bind(2, until);
  BindAll(select, users, 3);
  while (select.Step()) documents.push_back({select.Text(0), select.Text(1), static_cast<int>(select.Int(2))});
  return documents;
}

std::vector<PressReleaseUsage> CUsageLog::PressReleases(const std::vector<std::string>& users,
                                                        const std::vector<std::string>& senders,
                                                        const std::string& from, const std::string& until) {
  std::vector<PressReleaseUsage> days;
  if (users.empty() || senders.empty()) return days;
  std::lock_guard lock(m_mutex);
  Flush();
  const int sendersFrom = 3 + static_cast<int>(users.size());
  CSqliteStatement select(*m_db, "SELECT day, COUNT(*), SUM(lines) FROM usage_log WHERE kind = 'D' AND day >= ?1 AND"
                                 " day <= ?2 AND user IN (" + Placeholders(users.size(), 3) + ") AND source IN (" +
                                 Placeholders(senders.size(), sendersFrom) + ") GROUP BY day ORDER BY day");
  select.Bind(1, from).Bind(2, until);
  BindAll(select, users, 3);
  BindAll(select, senders, sendersFrom);
  while (select.Step())
    days.push_back({select.Text(0), static_cast<int>(select.Int(1)), static_cast<int>(select.Int(2))});
  return days;
}

std::string CUsageLog::OldestDay() {
  std::lock_guard lock(m_mutex);
  Flush();
  CSqliteStatement select(*m_db, "SELECT MIN(day) FROM usage_log");
  return select.Step() ? select.Text(0) : std::string();
}

} // namespace zav::server
