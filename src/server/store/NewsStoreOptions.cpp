// The options users keep on the server, with their budgets: a count per user,
// and bytes per user and for all users together. The bytes each user holds
// are kept beside the options by triggers, so a write reads two small numbers
// instead of summing the table. (The triggers use no conflict clauses: the
// writing statement's own would override them.)
#include "server/store/NewsStore.h"
#include "server/store/NewsStoreInternals.h"

namespace zav::server {

using namespace store_detail;

namespace {

// Sizes are taken from BLOB casts because length() of a TEXT value counts characters, not bytes:
// section "ui", key "font" and value "Ä" make 2 + 4 + 2 = 8 bytes in UTF-8, and changing the value
// to "A" makes it 7. An update subtracts the old row from old.user before adding the new one to
// new.user, so the sums hold even if a row changes its user. Removing a user's last option also
// removes the user's count row.
constexpr const char* kOptionBytesSchema = R"(
CREATE TABLE IF NOT EXISTS user_option_bytes(user TEXT PRIMARY KEY, bytes INTEGER NOT NULL) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS user_options_added AFTER INSERT ON user_options BEGIN
  INSERT INTO user_option_bytes SELECT new.user, 0
    WHERE NOT EXISTS(SELECT 1 FROM user_option_bytes WHERE user = new.user);
  UPDATE user_option_bytes SET bytes = bytes + length(CAST(new.section AS BLOB)) + length(CAST(new.key AS BLOB))
    + length(CAST(new.value AS BLOB)) WHERE user = new.user;
END;
CREATE TRIGGER IF NOT EXISTS user_options_changed AFTER UPDATE ON user_options BEGIN
  UPDATE user_option_bytes SET bytes = bytes - length(CAST(old.section AS BLOB)) - length(CAST(old.key AS BLOB))
    - length(CAST(old.value AS BLOB)) WHERE user = old.user;
  INSERT INTO user_option_bytes SELECT new.user, 0
    WHERE NOT EXISTS(SELECT 1 FROM user_option_bytes WHERE user = new.user);
  UPDATE user_option_bytes SET bytes = bytes + length(CAST(new.section AS BLOB)) + length(CAST(new.key AS BLOB))
    + length(CAST(new.value AS BLOB)) WHERE user = new.user;
END;
CREATE TRIGGER IF NOT EXISTS user_options_removed AFTER DELETE ON user_options BEGIN
  UPDATE user_option_bytes SET bytes = bytes - length(CAST(old.section AS BLOB)) - length(CAST(old.key AS BLOB))
    - length(CAST(old.value AS BLOB)) WHERE user = old.user;
  DELETE FROM user_option_bytes WHERE user = old.user AND bytes <= 0;
END;
)";

// A user without a count row holds nothing, hence 0. On a connection with an open transaction this
// already sees what the triggers did for its uncommitted writes.
std::int64_t BytesOf(CSqliteConnection& db, const std::string& user) {
  CSqliteStatement select(db, "SELECT bytes FROM user_option_bytes WHERE user=?1");
  select.Bind(1, user);
  return select.Step() ? select.Int(0) : 0;
}

} // namespace

namespace store_detail {

void PrepareUserOptions(CSqliteConnection& db) {
  db.Execute(kOptionBytesSchema);
  // The mark in meta says the first count is done; from then on the triggers alone keep the
  // numbers.
  if (ScalarInt(db, "SELECT count(*) FROM meta WHERE key='option_bytes' AND value=1") != 0) return;
  // Counts and mark are committed together, so an interrupted run leaves no mark and the next call
  // counts again. The DELETE comes first because the triggers already exist and may have made
  // rows, which would collide with the inserted ones on the primary key.
  CSqliteTransaction transaction(db);
  db.Execute("DELETE FROM user_option_bytes;"
             "INSERT INTO user_option_bytes SELECT user, SUM(length(CAST(section AS BLOB)) +"
             " length(CAST(key AS BLOB)) + length(CAST(value AS BLOB))) FROM user_options GROUP BY user;"
             "INSERT OR REPLACE INTO meta VALUES('option_bytes', 1)");
  transaction.Commit();
}

} // namespace store_detail

// An empty key asks for the whole section in key order; any other key gives one pair at most.
// Nothing found gives an empty list.
std::vector<std::pair<std::string, std::string>> CNewsStore::UserOptions(const std::string& user,
                                                                        const std::string& section,
                                                                        const std::string& key) {
  Lease db(*this);
  CSqliteStatement select(*db, key.empty()
                                   ? "SELECT key, value FROM user_options WHERE user=?1 AND section=?2 ORDER BY key"
                                   : "SELECT key, value FROM user_options WHERE user=?1 AND section=?2 AND key=?3");
  select.Bind(1, user).Bind(2, section);
  // The SQL for a whole section has no ?3, and SQLite rejects binding a parameter that is not
  // there.
  if (!key.empty()) select.Bind(3, key);
  std::vector<std::pair<std::string, std::string>> options;
  while (select.Step()) options.emplace_back(select.Text(0), select.Text(1));
  return options;
}

// Stores all the pairs or none: each refusal returns before Commit. The byte budgets are checked
// after writing, when the triggers have worked out the new sizes.
CNewsStore::OptionWrite CNewsStore::SetUserOptions(const std::string& user, const std::string& section,
                                                   const std::vector<std::pair<std::string, std::string>>& options) {
  Lease db(*this);
  CSqliteTransaction transaction(*db);
  CSqliteStatement count(*db, "SELECT COUNT(*) FROM user_options WHERE user=?1");
  count.Bind(1, user);
  count.Step();
  std::int64_t held = count.Int(0);
  // Must be read before the first upsert, whose triggers change it.
  const std::int64_t bytesBefore = BytesOf(*db, user);
  CSqliteStatement exists(*db, "SELECT 1 FROM user_options WHERE user=?1 AND section=?2 AND key=?3");
  // DO UPDATE fires the update trigger, which takes off the old value's bytes. A REPLACE would by
  // default delete the old row without firing the delete trigger, and its bytes would stay
  // counted.
  CSqliteStatement upsert(*db, "INSERT INTO user_options VALUES(?1, ?2, ?3, ?4) "
                               "ON CONFLICT(user, section, key) DO UPDATE SET value=excluded.value");
  for (const auto& [key, value] : options) {
    exists.Reset();
    exists.Bind(1, user).Bind(2, section).Bind(3, key);
    // Only a new key raises the count, which spans all sections of the user. At the limit,
    // overwriting still works and one more key is refused; a key given twice in one call counts
    // once, as the second lookup finds the first's row.
    if (!exists.Step() && ++held > static_cast<std::int64_t>(kMaxUserOptions)) return OptionWrite::TooMany;
    upsert.Reset();
    upsert.Bind(1, user).Bind(2, section).Bind(3, key).Bind(4, value);
    upsert.Step();
  }
  // Budgets lowered below what is held still let the user shrink it.
  const std::int64_t bytesAfter = BytesOf(*db, user);
  // With 900 bytes held and a budget of 500, a write ending at 800 passes and one ending at 901 is
  // UserFull. Landing exactly on a budget is allowed.
  if (bytesAfter > bytesBefore) {
    if (bytesAfter > m_optionBudgets.perUser) return OptionWrite::UserFull;
    // The sum includes this call's own uncommitted bytes, and reads one row per user rather than
    // every option.
    if (ScalarInt(*db, "SELECT COALESCE(SUM(bytes), 0) FROM user_option_bytes") > m_optionBudgets.total)
      return OptionWrite::StoreFull;
  }
  transaction.Commit();
  return OptionWrite::Stored;
}

std::int64_t CNewsStore::UserOptionBytes(const std::string& user) {
  Lease db(*this);
  return BytesOf(*db, user);
}

// Deleting an option that does not exist changes nothing. Otherwise the delete trigger lowers the
// user's bytes within the same statement.
void CNewsStore::DeleteUserOption(const std::string& user, const std::string& section, const std::string& key) {
  Lease db(*this);
  CSqliteStatement remove(*db, "DELETE FROM user_options WHERE user=?1 AND section=?2 AND key=?3");
  remove.Bind(1, user).Bind(2, section).Bind(3, key);
  remove.Step();
}

} // namespace zav::server
