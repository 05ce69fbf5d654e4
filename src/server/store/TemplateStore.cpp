/*
 * Keeps the users' search templates and the synonym variants in SQLite tables behind one
 * connection. Construction creates or upgrades the tables and fills in the starting content; after
 * that each public method locks m_mutex, which covers both the connection and m_generations.
 * Template rows are selected through one shared column list and turned into structs by ReadRow.
 * Put and Delete also raise the user's generation through Changed, so a reader that remembers the
 * last Generation value can tell when its copy is stale; synonym writes leave it alone.
 */
#include "server/store/TemplateStore.h"

#include "server/store/SemanticTemplates.h"

namespace zav::server {
namespace {

// IF NOT EXISTS leaves a table already in the file as it is, so a column added here reaches an
// older file only through a step like AddAlarmColumns. tpl_synonyms has no unique key; PutSynonyms
// avoids leftovers by deleting a term's rows first.
constexpr const char* kTemplateSchema = R"(
CREATE TABLE IF NOT EXISTS tpl_templates(
  user TEXT NOT NULL, product TEXT NOT NULL, favourite INTEGER NOT NULL, name TEXT NOT NULL, owner TEXT NOT NULL,
  group_name TEXT NOT NULL, general INTEGER NOT NULL, is_default INTEGER NOT NULL, body BLOB NOT NULL,
  alarm BLOB, digest BLOB, alarm_active INTEGER NOT NULL,
  alarm_saved INTEGER NOT NULL DEFAULT 0, alarm_since INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(user, product, favourite, name, owner));
CREATE TABLE IF NOT EXISTS tpl_synonyms(term TEXT NOT NULL, ord INTEGER NOT NULL, variant TEXT NOT NULL,
  fuzzy INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tpl_synonyms_term ON tpl_synonyms(term);
)";

// A literal, so each statement is one literal too.
#define ZAV_TEMPLATE_COLUMNS                                                                          \
  "product, favourite, name, owner, group_name, general, is_default, body, alarm, digest, alarm_active," \
  " alarm_saved, alarm_since"

// The numbers are positions in ZAV_TEMPLATE_COLUMNS, so the row must come from a select of exactly
// that list; a column inserted in its middle shifts every number after it.
StoredTemplate ReadRow(const CSqliteStatement& row) {
  StoredTemplate t;
  const std::string product = row.Text(0);
  // Without the fallback an empty text would give a null character, which List and Delete take to
  // mean every product.
  t.product = product.empty() ? 'A' : product[0];
  t.favourite = row.Int(1) != 0;
  t.name = row.Text(2);
  t.owner = row.Text(3);
  t.group = row.Text(4);
  t.general = row.Int(5) != 0;
  t.isDefault = row.Int(6) != 0;
  t.body = row.Blob(7);
  t.alarm = row.Blob(8);
  t.digest = row.Blob(9);
  t.alarmActive = row.Int(10) != 0;
  t.alarmSaved = row.Int(11);
  t.alarmSince = row.Int(12);
  return t;
}

// A few variants to expand search terms with; a new store starts with them.
const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>>& DemoSynonyms() {
  // Each number is the variant's fuzzy value, and the place in the list becomes its ord: "Pkw" is
  // stored under "auto" with ord 1 and fuzzy 30.
  static const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> synonyms = {
      {"wahl", {{"Wahlen", 10}, {"Bundestagswahl", 40}, {"Landtagswahl", 40}, {"Abstimmung", 60}}},
      {"auto", {{"Automobil", 10}, {"Pkw", 30}, {"Fahrzeug", 50}}},
      {"bahn", {{"Eisenbahn", 10}, {"Zug", 30}, {"Deutsche Bahn", 40}}},
      {"wetter", {{"Unwetter", 40}, {"Klima", 70}}},
      {"election", {{"elections", 10}, {"vote", 50}}},
  };
  return synonyms;
}

// Folds ASCII letters only: "Wahl" becomes "wahl", while the bytes of a UTF-8 umlaut stay as they
// are. Synonyms and PutSynonyms must both fold this way, or a stored term would not be found.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

} // namespace

CTemplateStore::CTemplateStore(const std::string& path) : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  // Comes first so that the schema statements below also wait, up to five seconds, for another
  // connection's lock.
  m_db->Execute("PRAGMA busy_timeout=5000");
  m_db->Execute(kTemplateSchema);
  AddAlarmColumns();
  CreateWatchTable();
  // Only an empty table gets the demo variants, so existing synonyms are never overwritten; a
  // table emptied later is filled again at the next open. PutSynonyms locks m_mutex itself, so the
  // constructor must not hold it here.
  CSqliteStatement any(*m_db, "SELECT COUNT(*) FROM tpl_synonyms");
  if (any.Step() && any.Int(0) == 0)
    for (const auto& [term, variants] : DemoSynonyms()) PutSynonyms(term, variants);
  SeedSemanticTemplates(*this);
}

CTemplateStore::~CTemplateStore() = default;

// Reads the table's present columns (column 1 of table_info is the name) and adds just those
// missing, so it can run at every open. The default of 0 is required: SQLite refuses to add a NOT
// NULL column without a non-null default.
void CTemplateStore::AddAlarmColumns() {
  bool saved = false, since = false;
  {
    CSqliteStatement columns(*m_db, "PRAGMA table_info(tpl_templates)");
    while (columns.Step()) {
      saved = saved || columns.Text(1) == "alarm_saved";
      since = since || columns.Text(1) == "alarm_since";
    }
  }
  if (!saved) m_db->Execute("ALTER TABLE tpl_templates ADD COLUMN alarm_saved INTEGER NOT NULL DEFAULT 0");
  if (!since) m_db->Execute("ALTER TABLE tpl_templates ADD COLUMN alarm_since INTEGER NOT NULL DEFAULT 0");
}

// The caller must hold m_mutex. The first change creates the entry at 0 and raises it to 1.
void CTemplateStore::Changed(const std::string& user) { ++m_generations[user]; }

std::uint64_t CTemplateStore::Generation(const std::string& user) {
  std::lock_guard lock(m_mutex);
  // Looks up with find, since operator[] would add an entry for every user merely asked about.
  const auto it = m_generations.find(user);
  return it == m_generations.end() ? 0 : it->second;
}

std::vector<StoredTemplate> CTemplateStore::List(const std::string& user, char product, bool favourite) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT " ZAV_TEMPLATE_COLUMNS
                                     " FROM tpl_templates WHERE user = ?1 AND favourite = ?2 AND"
                                     " (?3 = '' OR product = ?3) ORDER BY product, name, owner");
  // Product 0 is bound as an empty text, which makes the ?3 = '' test true for every row.
  select.Bind(1, user).Bind(2, favourite ? 1 : 0).Bind(3, product ? std::string(1, product) : std::string());
  std::vector<StoredTemplate> result;
  while (select.Step()) result.push_back(ReadRow(select));
  return result;
}

std::optional<StoredTemplate> CTemplateStore::Find(const std::string& user, char product, bool favourite,
                                                   const std::string& name, const std::string& owner) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT " ZAV_TEMPLATE_COLUMNS
                                     " FROM tpl_templates WHERE user = ?1 AND product = ?2 AND favourite = ?3"
                                     " AND name = ?4 AND owner = ?5");
  // The five values are the whole primary key, so at most one row matches. Product 0 is no
  // wildcard here, unlike in List and Delete.
  select.Bind(1, user).Bind(2, std::string(1, product)).Bind(3, favourite ? 1 : 0).Bind(4, name).Bind(5, owner);
  if (!select.Step()) return std::nullopt;
  return ReadRow(select);
}

void CTemplateStore::Put(const std::string& user, const StoredTemplate& t) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  const std::string product(1, t.product);
  // The old mark must go before the new row is written, or this update would clear the new mark
  // too. Product and kind limit it: a new default favourite of 'A' leaves the default stored
  // template of 'A' and all of 'C' alone. The shared transaction means a failed insert also
  // restores the old mark.
  if (t.isDefault) {
    CSqliteStatement clear(*m_db, "UPDATE tpl_templates SET is_default = 0 WHERE user = ?1 AND product = ?2"
                                  " AND favourite = ?3");
    clear.Bind(1, user).Bind(2, product).Bind(3, t.favourite ? 1 : 0);
    clear.Step();
  }
  CSqliteStatement put(*m_db, "INSERT OR REPLACE INTO tpl_templates(user, product, favourite, name, owner,"
                              " group_name, general, is_default, body, alarm, digest, alarm_active, alarm_saved,"
                              " alarm_since) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
  put.Bind(1, user).Bind(2, product).Bind(3, t.favourite ? 1 : 0).Bind(4, t.name).Bind(5, t.owner).Bind(6, t.group);
  put.Bind(7, t.general ? 1 : 0).Bind(8, t.isDefault ? 1 : 0).BindBlob(9, t.body).BindBlob(10, t.alarm);
  put.BindBlob(11, t.digest).Bind(12, t.alarmActive ? 1 : 0).Bind(13, t.alarmSaved).Bind(14, t.alarmSince);
  put.Step();
  transaction.Commit();
  // Raised only after the commit, so a write that failed and rolled back does not send readers to
  // read again.
  Changed(user);
}

int CTemplateStore::Delete(const std::string& user, char product, bool favourite, const std::string& name,
                           const std::string& owner) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement remove(*m_db, "DELETE FROM tpl_templates WHERE user = ?1 AND (?2 = '' OR product = ?2)"
                                 " AND favourite = ?3 AND name = ?4 AND owner = ?5");
  remove.Bind(1, user).Bind(2, product ? std::string(1, product) : std::string()).Bind(3, favourite ? 1 : 0);
  remove.Bind(4, name).Bind(5, owner);
  remove.Step();
  // sqlite3_changes reports the connection's latest write, so it must be read before another
  // statement writes, with the lock still held. With product 0, the same name and owner under 'A'
  // and 'C' gives 2.
  const int removed = sqlite3_changes(m_db->Handle());
  if (removed > 0) Changed(user);
  return removed;
}

std::size_t CTemplateStore::Count(const std::string& user) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement count(*m_db, "SELECT COUNT(*) FROM tpl_templates WHERE user = ?1");
  count.Bind(1, user);
  return count.Step() ? static_cast<std::size_t>(count.Int(0)) : 0;
}

bool CTemplateStore::AnyActiveAlarm(const std::string& user) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement any(*m_db, "SELECT 1 FROM tpl_templates WHERE user = ?1 AND alarm_active != 0 LIMIT 1");
  any.Bind(1, user);
  return any.Step();
}

std::vector<StoredTemplate> CTemplateStore::ActiveAlarms(const std::string& user) {
  std::lock_guard lock(m_mutex);
  // Favourites are left out even when their alarm_active is set.
  CSqliteStatement select(*m_db, "SELECT " ZAV_TEMPLATE_COLUMNS " FROM tpl_templates WHERE user = ?1"
                                 " AND alarm_active != 0 AND favourite = 0 ORDER BY product, name, owner");
  select.Bind(1, user);
  std::vector<StoredTemplate> result;
  while (select.Step()) result.push_back(ReadRow(select));
  return result;
}

std::vector<std::pair<std::string, int>> CTemplateStore::Synonyms(const std::string& term) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT variant, fuzzy FROM tpl_synonyms WHERE term = ?1 ORDER BY ord");
  select.Bind(1, Lower(term));
  std::vector<std::pair<std::string, int>> variants;
  while (select.Step()) variants.emplace_back(select.Text(0), static_cast<int>(select.Int(1)));
  return variants;
}

void CTemplateStore::PutSynonyms(const std::string& term, const std::vector<std::pair<std::string, int>>& variants) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  // Replaces the term's whole list, so an empty list of variants simply removes the term. The
  // transaction keeps other connections from seeing the term between delete and inserts.
  CSqliteStatement clear(*m_db, "DELETE FROM tpl_synonyms WHERE term = ?1");
  clear.Bind(1, Lower(term));
  clear.Step();
  int ord = 0;
  for (const auto& [variant, fuzzy] : variants) {
    CSqliteStatement put(*m_db, "INSERT INTO tpl_synonyms(term, ord, variant, fuzzy) VALUES(?1, ?2, ?3, ?4)");
    put.Bind(1, Lower(term)).Bind(2, ord++).Bind(3, variant).Bind(4, fuzzy);
    put.Step();
  }
  transaction.Commit();
}

} // namespace zav::server
