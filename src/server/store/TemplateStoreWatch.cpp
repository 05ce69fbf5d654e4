// The users' watch items in the template store's file: one row per user and
// message key, with the scope (sources and sections) the item's alarms look in.
#include "server/store/TemplateStore.h"

namespace zav::server {
namespace {

// The primary key of user and key is what lets INSERT OR REPLACE in PutWatchItem overwrite an item
// instead of adding a second one.
constexpr const char* kWatchSchema = R"(
CREATE TABLE IF NOT EXISTS tpl_watch(
  user TEXT NOT NULL, key TEXT NOT NULL, title TEXT NOT NULL, created INTEGER NOT NULL, source TEXT NOT NULL,
  agency_sources TEXT NOT NULL, meta_sections TEXT NOT NULL, sections TEXT NOT NULL, newspaper_sources TEXT NOT NULL,
  PRIMARY KEY(user, key));
)";

// Code lists are kept as one text, the codes separated by line feeds (a code never holds one).
std::string JoinCodes(const std::vector<std::string>& codes) {
  // An empty list becomes an empty text, which SplitCodes turns back into an empty list.
  std::string joined;
  for (const std::string& code : codes) {
    if (!joined.empty()) joined += '\n';
    joined += code;
  }
  return joined;
}

std::vector<std::string> SplitCodes(const std::string& joined) {
  std::vector<std::string> codes;
  std::size_t start = 0;
  while (start < joined.size()) {
    // After the last code find returns npos, which min cuts to the text's length; start then
    // passes the end and the loop stops. For "a\nb" the ends are 1 and 3, giving "a" and "b".
    const std::size_t end = std::min(joined.find('\n', start), joined.size());
    codes.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  return codes;
}

} // namespace

// Called from the constructor, before any other thread can hold the store, so it takes no lock.
void CTemplateStore::CreateWatchTable() { m_db->Execute(kWatchSchema); }

std::vector<StoredWatchItem> CTemplateStore::WatchItems(const std::string& user) {
  std::lock_guard lock(m_mutex);
  // The key settles the order of items created in the same second.
  CSqliteStatement select(*m_db, "SELECT key, title, created, source, agency_sources, meta_sections, sections,"
                                 " newspaper_sources FROM tpl_watch WHERE user = ?1 ORDER BY created, key");
  select.Bind(1, user);
  std::vector<StoredWatchItem> items;
  while (select.Step()) {
    StoredWatchItem item;
    item.key = select.Text(0);
    item.title = select.Text(1);
    item.created = select.Int(2);
    item.source = select.Text(3);
    item.agencySources = SplitCodes(select.Text(4));
    item.metaSections = select.Text(5);
    item.sections = SplitCodes(select.Text(6));
    item.newspaperSources = SplitCodes(select.Text(7));
    items.push_back(std::move(item));
  }
  return items;
}

bool CTemplateStore::PutWatchItem(const std::string& user, const StoredWatchItem& item) {
  std::lock_guard lock(m_mutex);
  // Taking the write lock before counting keeps another connection from adding an item between the
  // count and the insert.
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement count(*m_db, "SELECT COUNT(*) FROM tpl_watch WHERE user = ?1 AND key <> ?2");
  count.Bind(1, user).Bind(2, item.key);
  // The item's own key is not counted, so a user with 1000 items can still replace one (999
  // others) but not add another (1000 others). Returning here rolls the transaction back and
  // leaves the generation unchanged.
  if (count.Step() && static_cast<std::size_t>(count.Int(0)) >= kMaxWatchItems) return false;
  CSqliteStatement put(*m_db, "INSERT OR REPLACE INTO tpl_watch(user, key, title, created, source, agency_sources,"
                              " meta_sections, sections, newspaper_sources) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  put.Bind(1, user).Bind(2, item.key).Bind(3, item.title).Bind(4, item.created).Bind(5, item.source);
  put.Bind(6, JoinCodes(item.agencySources)).Bind(7, item.metaSections).Bind(8, JoinCodes(item.sections));
  put.Bind(9, JoinCodes(item.newspaperSources));
  put.Step();
  transaction.Commit();
  Changed(user); // the user's alarms read their watch items anew
  return true;
}

int CTemplateStore::DeleteWatchItem(const std::string& user, const std::string& key) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement remove(*m_db, "DELETE FROM tpl_watch WHERE user = ?1 AND key = ?2");
  remove.Bind(1, user).Bind(2, key);
  remove.Step();
  const int removed = sqlite3_changes(m_db->Handle());
  // Deleting a key that is not there changes nothing, so readers are not made to read again.
  if (removed > 0) Changed(user);
  return removed;
}

} // namespace zav::server
