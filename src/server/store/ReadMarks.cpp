#include "server/store/ReadMarks.h"

#include <algorithm>

namespace zav::server {

CReadMarks::CReadMarks(const std::string& path) : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  m_db->Execute("PRAGMA busy_timeout=5000");
  m_db->Execute("CREATE TABLE IF NOT EXISTS rm_read(user TEXT NOT NULL, number INTEGER NOT NULL, "
                "seq INTEGER NOT NULL, PRIMARY KEY(user, number)) WITHOUT ROWID; "
                "CREATE INDEX IF NOT EXISTS rm_read_age ON rm_read(user, seq)");
  CSqliteStatement last(*m_db, "SELECT coalesce(max(seq), 0) FROM rm_read");
  if (last.Step()) m_sequence = last.Int(0);
}

CReadMarks::~CReadMarks() = default;

void CReadMarks::MarkRead(const std::string& user, std::int64_t number) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  m_db->Statement("INSERT OR REPLACE INTO rm_read(user, number, seq) VALUES(?1, ?2, ?3)")
      ->Bind(1, user)
      .Bind(2, number)
      .Bind(3, ++m_sequence)
      .Step();
  // The user's oldest marks beyond the bound go.
  m_db->Statement("DELETE FROM rm_read WHERE user = ?1 AND seq <= (SELECT seq FROM rm_read WHERE user = ?1 "
                  "ORDER BY seq DESC LIMIT 1 OFFSET ?2)")
      ->Bind(1, user)
      .Bind(2, kMaxPerUser)
      .Step();
  transaction.Commit();
}

std::set<std::int64_t> CReadMarks::ReadAmong(const std::string& user, const std::vector<std::int64_t>& numbers) {
  std::set<std::int64_t> read;
  if (numbers.empty()) return read;
  std::vector<std::int64_t> asked(numbers);
  std::sort(asked.begin(), asked.end());
  asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
  // The user's marks and the numbers asked for, both in order, walked side by
  // side: a seek where the marks run ahead of the numbers, a step otherwise,
  // and a seek afresh after a few marks that are not asked for. A user who
  // has read none of them costs one seek, not one per number.
  constexpr int kStepsBeforeSeeking = 4;
  std::lock_guard lock(m_mutex);
  auto s = m_db->Statement("SELECT number FROM rm_read WHERE user = ?1 AND number >= ?2 ORDER BY number");
  auto next = asked.begin();
  while (next != asked.end()) {
    s->Rewind();
    s->BindKept(1, user).Bind(2, *next);
    for (int misses = 0; misses < kStepsBeforeSeeking;) {
      if (!s->Step()) return read; // no marks beyond
      const std::int64_t mark = s->Int(0);
      next = std::lower_bound(next, asked.end(), mark);
      if (next == asked.end()) return read;
      if (*next == mark) {
        read.insert(mark);
        ++next;
        if (next == asked.end()) return read;
        misses = 0;
      } else {
        ++misses;
      }
    }
  }
  return read;
}

} // namespace zav::server
