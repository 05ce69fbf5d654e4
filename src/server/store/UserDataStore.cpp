/*
 * Keeps per-user folders of message numbers, cost centres, group choice and shortcut, plus
 * per-customer directory data, in SQLite tables reached through one connection. The queries and
 * changes hold m_mutex for their whole run, because prepared statements, the change count and the
 * last row id all belong to that shared connection. The helpers at the top take the connection and
 * do not lock, so they must be called with the mutex already held. Changes that check before they
 * write, or touch several rows, run in a transaction that takes effect only at Commit; an early
 * return skips it. A folder sent to someone becomes a separate copy marked as received, which
 * stays pending until it is approved.
 */
#include "server/store/UserDataStore.h"

namespace zav::server {
namespace {

// In ud_folders, received is 1 for a copy that still awaits approval and 0 for an owner's own
// folder; both kinds share the UNIQUE(owner, name) rule. No foreign key ties ud_folder_hits to its
// folder, so deleting a folder has to remove its hits explicitly. In ud_profile, grp may be NULL,
// which lets a shortcut be stored for a user who has chosen no group.
constexpr const char* kUserDataSchema = R"(
CREATE TABLE IF NOT EXISTS ud_folders(
  id INTEGER PRIMARY KEY, owner TEXT NOT NULL, name TEXT NOT NULL, received INTEGER NOT NULL,
  sender TEXT NOT NULL, note TEXT NOT NULL, UNIQUE(owner, name));
CREATE TABLE IF NOT EXISTS ud_folder_hits(
  folder INTEGER NOT NULL, position INTEGER NOT NULL, number INTEGER NOT NULL, PRIMARY KEY(folder, number));
CREATE TABLE IF NOT EXISTS ud_cost_centres(
  user TEXT NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL, PRIMARY KEY(user, name));
CREATE TABLE IF NOT EXISTS ud_profile(user TEXT PRIMARY KEY, grp TEXT, shortcut TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS ud_groups(name TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS ud_editorial_users(
  name TEXT PRIMARY KEY, shortcut TEXT NOT NULL, first TEXT NOT NULL, last TEXT NOT NULL, team TEXT NOT NULL,
  logged_in INTEGER NOT NULL, customer TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS ud_stations(
  code TEXT PRIMARY KEY, description TEXT NOT NULL, user TEXT NOT NULL, customer TEXT NOT NULL,
  online INTEGER NOT NULL, modes TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS ud_editorial_folders(
  id TEXT PRIMARY KEY, parent TEXT NOT NULL, name TEXT NOT NULL, read_only INTEGER NOT NULL,
  customer TEXT NOT NULL DEFAULT '');
)";

// The order must match the column indexes in ReadFolder. Inside the subquery, id means the outer
// ud_folders row, since ud_folder_hits has no column of that name; giving it one would silently
// change the count.
constexpr const char* kFolderColumns =
    "id, owner, name, received, sender, note, (SELECT COUNT(*) FROM ud_folder_hits WHERE folder = id)";

// Expects a statement that selected kFolderColumns and whose last Step returned a row.
StoredFolder ReadFolder(const CSqliteStatement& row) {
  return StoredFolder{row.Int(0), row.Text(1), row.Text(2), row.Int(3) != 0, row.Text(4), row.Text(5), row.Int(6)};
}

// Binds its one text value as ?1 and gives 0 when the query yields no row, so callers can compare
// the result with a limit directly.
std::int64_t Scalar(CSqliteConnection& db, const char* sql, const std::string& a) {
  CSqliteStatement s(db, sql);
  s.Bind(1, a);
  return s.Step() ? s.Int(0) : 0;
}

// Looks at own and received folders alike, as the table's unique constraint does. Testing first
// lets callers report a clash or pick another name instead of running into a constraint error.
bool NameTaken(CSqliteConnection& db, const std::string& owner, const std::string& name) {
  CSqliteStatement s(db, "SELECT 1 FROM ud_folders WHERE owner = ?1 AND name = ?2");
  s.Bind(1, owner).Bind(2, name);
  return s.Step();
}

// Copies awaiting approval are left out: they have their own limits in SendFolder and count here
// only once ApproveFolder clears their received flag.
std::int64_t OwnFolders(CSqliteConnection& db, const std::string& owner) {
  return Scalar(db, "SELECT COUNT(*) FROM ud_folders WHERE owner = ?1 AND received = 0", owner);
}

} // namespace

CUserDataStore::CUserDataStore(const std::string& path) : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  // Lets SQLite wait up to five seconds for a lock held by another connection before a statement
  // fails as busy.
  m_db->Execute("PRAGMA busy_timeout=5000");
  // IF NOT EXISTS lets this run at every opening, but it leaves an existing table as it is. A
  // column added to the schema later therefore needs its own step, like the one below.
  m_db->Execute(kUserDataSchema);
  // A store written before the editorial system was each customer's: its
  // entries, of no customer, are nobody's until put again.
  for (const char* table : {"ud_editorial_users", "ud_editorial_folders"}) {
    // Stays false unless table_info lists a column called customer; the ALTER TABLE would fail on
    // a table that already has one.
    bool customer = false;
    {
      CSqliteStatement columns(*m_db, std::string("PRAGMA table_info(") + table + ")");
      while (columns.Step()) customer = customer || columns.Text(1) == "customer";
    }
    // SQLite accepts a new NOT NULL column only with a non-null default. It is appended as the
    // last column, the same place it has in the schema, so the inserts below that name no columns
    // fit upgraded and new tables alike.
    if (!customer) m_db->Execute((std::string("ALTER TABLE ") + table + " ADD COLUMN customer TEXT NOT NULL DEFAULT ''").c_str());
  }
}

CUserDataStore::~CUserDataStore() = default;

// --- storage folders -------------------------------------------------------------------

std::vector<StoredFolder> CUserDataStore::Folders(const std::string& owner) {
  std::lock_guard lock(m_mutex);
  // Own folders (received 0) come before those awaiting approval (1), each group sorted by name.
  CSqliteStatement select(*m_db, std::string("SELECT ") + kFolderColumns +
                                     " FROM ud_folders WHERE owner = ?1 ORDER BY received, name");
  select.Bind(1, owner);
  std::vector<StoredFolder> folders;
  while (select.Step()) folders.push_back(ReadFolder(select));
  return folders;
}

std::optional<StoredFolder> CUserDataStore::Folder(const std::string& owner, const std::string& name) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, std::string("SELECT ") + kFolderColumns +
                                     " FROM ud_folders WHERE owner = ?1 AND name = ?2");
  select.Bind(1, owner).Bind(2, name);
  if (!select.Step()) return std::nullopt;
  return ReadFolder(select);
}

std::optional<StoredFolder> CUserDataStore::FolderById(std::int64_t id) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, std::string("SELECT ") + kFolderColumns + " FROM ud_folders WHERE id = ?1");
  select.Bind(1, id);
  if (!select.Step()) return std::nullopt;
  return ReadFolder(select);
}

// Returns false both for a name the owner already has, even on a pending received folder, and for
// an owner who has reached kMaxFolders. Both checks share the insert's transaction.
bool CUserDataStore::CreateFolder(const std::string& owner, const std::string& name) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  if (NameTaken(*m_db, owner, name)) return false;
  if (OwnFolders(*m_db, owner) >= static_cast<std::int64_t>(kMaxFolders)) return false;
  CSqliteStatement insert(*m_db, "INSERT INTO ud_folders(owner, name, received, sender, note) VALUES(?1, ?2, 0, '', '')");
  insert.Bind(1, owner).Bind(2, name);
  insert.Step();
  transaction.Commit();
  return true;
}

// Hits and folder go in one transaction, so no hits are left behind under an id that SQLite could
// later give to a new folder. An unknown id deletes nothing and is no error.
void CUserDataStore::DeleteFolder(std::int64_t id) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement hits(*m_db, "DELETE FROM ud_folder_hits WHERE folder = ?1");
  hits.Bind(1, id);
  hits.Step();
  CSqliteStatement folder(*m_db, "DELETE FROM ud_folders WHERE id = ?1");
  folder.Bind(1, id);
  folder.Step();
  transaction.Commit();
}

bool CUserDataStore::RenameFolder(std::int64_t id, const std::string& newName) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement owner(*m_db, "SELECT owner, name FROM ud_folders WHERE id = ?1");
  owner.Bind(1, id);
  if (!owner.Step()) return false;
  // Must come before the clash check, which would find this very folder and refuse its own name.
  if (owner.Text(1) == newName) return true;
  if (NameTaken(*m_db, owner.Text(0), newName)) return false;
  CSqliteStatement rename(*m_db, "UPDATE ud_folders SET name = ?2 WHERE id = ?1");
  rename.Bind(1, id).Bind(2, newName);
  rename.Step();
  transaction.Commit();
  return true;
}

// Appends numbers in the given order and returns how many were new. Numbers the folder already
// holds are skipped, and once kMaxFolderHits is reached the rest is ignored while those added so
// far are still committed.
std::size_t CUserDataStore::AddHits(std::int64_t id, const std::vector<std::int64_t>& numbers) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  // Count and highest position are read separately because removals leave gaps: with hits at
  // positions 1 and 3, held is 2 but the next position is 4. COALESCE turns the NULL maximum of an
  // empty folder into 0, so its first hit gets position 1.
  CSqliteStatement count(*m_db, "SELECT COUNT(*), COALESCE(MAX(position), 0) FROM ud_folder_hits WHERE folder = ?1");
  count.Bind(1, id);
  count.Step();
  std::int64_t held = count.Int(0), position = count.Int(1);
  CSqliteStatement insert(*m_db, "INSERT OR IGNORE INTO ud_folder_hits VALUES(?1, ?2, ?3)");
  std::size_t added = 0;
  for (const std::int64_t number : numbers) {
    if (held >= static_cast<std::int64_t>(kMaxFolderHits)) break;
    insert.Reset();
    insert.Bind(1, id).Bind(2, position + 1).Bind(3, number);
    insert.Step();
    // The primary key (folder, number) makes the insert ignore a duplicate, which shows as zero
    // changes. It then uses up neither a position nor room under the cap: adding 20, 30, 30 to a
    // folder holding 10 and 20 at positions 1 and 2 stores 30 at position 3 and returns 1.
    if (sqlite3_changes(m_db->Handle()) == 0) continue;
    ++position;
    ++held;
    ++added;
  }
  transaction.Commit();
  return added;
}

// The remaining hits keep their positions, so their order is unchanged and no renumbering is
// needed.
std::size_t CUserDataStore::RemoveHits(std::int64_t id, const std::vector<std::int64_t>& numbers) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement remove(*m_db, "DELETE FROM ud_folder_hits WHERE folder = ?1 AND number = ?2");
  std::size_t removed = 0;
  for (const std::int64_t number : numbers) {
    remove.Reset();
    remove.Bind(1, id).Bind(2, number);
    remove.Step();
    // Each delete changes one row or none, so a number that is absent or listed twice is not
    // counted again.
    removed += static_cast<std::size_t>(sqlite3_changes(m_db->Handle()));
  }
  transaction.Commit();
  return removed;
}

std::vector<std::int64_t> CUserDataStore::Hits(std::int64_t id) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT number FROM ud_folder_hits WHERE folder = ?1 ORDER BY position");
  select.Bind(1, id);
  std::vector<std::int64_t> numbers;
  while (select.Step()) numbers.push_back(select.Int(0));
  return numbers;
}

// Gives each receiver a copy of the folder and its hits, all in one transaction. If one receiver
// is over a limit, the method returns before Commit with that receiver's name, and the copies
// already made for earlier receivers are not committed.
CUserDataStore::SendResult CUserDataStore::SendFolder(std::int64_t id, const std::vector<std::string>& receivers,
                                                     const std::string& note) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement source(*m_db, "SELECT owner, name FROM ud_folders WHERE id = ?1");
  source.Bind(1, id);
  if (!source.Step()) return {Sending::NoFolder, {}};
  const std::string sender = source.Text(0), name = source.Text(1);
  // One pass counts the receiver's pending folders and, by summing the 0 or 1 of the comparison,
  // those from this sender. SUM over no rows is NULL, hence the COALESCE.
  CSqliteStatement pending(*m_db, "SELECT COUNT(*), COALESCE(SUM(sender = ?2), 0) FROM ud_folders"
                                  " WHERE owner = ?1 AND received = 1");
  CSqliteStatement insert(*m_db, "INSERT INTO ud_folders(owner, name, received, sender, note) VALUES(?1, ?2, 1, ?3, ?4)");
  CSqliteStatement hits(*m_db, "INSERT INTO ud_folder_hits SELECT ?2, position, number FROM ud_folder_hits"
                               " WHERE folder = ?1");
  for (const std::string& receiver : receivers) {
    // Run anew for each receiver, so a name listed twice is checked against a count that includes
    // the copy just inserted.
    pending.Reset();
    pending.Bind(1, receiver).Bind(2, sender);
    pending.Step();
    if (pending.Int(0) >= static_cast<std::int64_t>(kMaxPendingReceived)) return {Sending::ReceiverFull, receiver};
    if (pending.Int(1) >= static_cast<std::int64_t>(kMaxPendingFromOneSender))
      return {Sending::TooManyFromSender, receiver};
    // The receiver's folders keep their names: a clash gets the sender's name, then a number.
    std::string given = name;
    // For a folder "News" from "bob", the names tried are "News", "News (bob)", "News (bob 2)",
    // "News (bob 3)" and so on until one is free.
    for (int n = 1; NameTaken(*m_db, receiver, given); ++n)
      given = name + " (" + sender + (n > 1 ? " " + std::to_string(n) : std::string()) + ")";
    insert.Reset();
    insert.Bind(1, receiver).Bind(2, given).Bind(3, sender).Bind(4, note);
    insert.Step();
    hits.Reset();
    // The last row id is the new folder's id, as id is the table's INTEGER PRIMARY KEY. It has to
    // be read before hits.Step, whose own inserts would replace it.
    hits.Bind(1, id).Bind(2, static_cast<std::int64_t>(sqlite3_last_insert_rowid(m_db->Handle())));
    hits.Step();
  }
  transaction.Commit();
  return {};
}

// Turns a received copy into an own folder, optionally under another name; an empty newName keeps
// the present one.
CUserDataStore::Approval CUserDataStore::ApproveFolder(std::int64_t id, const std::string& newName) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement folder(*m_db, "SELECT owner, name FROM ud_folders WHERE id = ?1");
  folder.Bind(1, id);
  if (!folder.Step()) return Approval::NoFolder;
  const std::string name = newName.empty() ? folder.Text(1) : newName;
  // An unchanged name skips the clash check, which would otherwise find the folder itself.
  if (name != folder.Text(1) && NameTaken(*m_db, folder.Text(0), name)) return Approval::NameTaken;
  // Approved, it counts among the receiver's own folders.
  if (OwnFolders(*m_db, folder.Text(0)) >= static_cast<std::int64_t>(kMaxFolders)) return Approval::TooManyFolders;
  // Flag and name change in one statement, so the folder leaves the pending count and enters the
  // own count at the same moment.
  CSqliteStatement approve(*m_db, "UPDATE ud_folders SET received = 0, name = ?2 WHERE id = ?1");
  approve.Bind(1, id).Bind(2, name);
  approve.Step();
  transaction.Commit();
  return Approval::Approved;
}

// --- cost centres, group, shortcut -----------------------------------------------------------

std::vector<std::string> CUserDataStore::CostCentres(const std::string& user) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT name FROM ud_cost_centres WHERE user = ?1 ORDER BY position");
  select.Bind(1, user);
  std::vector<std::string> names;
  while (select.Step()) names.push_back(select.Text(0));
  return names;
}

// The limit is tested before the name, so a user at kMaxCostCentres gets false even for a name
// already listed. Below the limit, adding an existing name returns true and leaves it at its
// place.
bool CUserDataStore::AddCostCentre(const std::string& user, const std::string& name) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  if (Scalar(*m_db, "SELECT COUNT(*) FROM ud_cost_centres WHERE user = ?1", user) >=
      static_cast<std::int64_t>(kMaxCostCentres))
    return false;
  // The new position is one past the user's highest, or 1 for the first. After position 2 of 1, 2,
  // 3 is deleted, the next name gets 4 and so still sorts last.
  CSqliteStatement insert(*m_db, "INSERT OR IGNORE INTO ud_cost_centres VALUES(?1, "
                                 "(SELECT COALESCE(MAX(position), 0) + 1 FROM ud_cost_centres WHERE user = ?1), ?2)");
  insert.Bind(1, user).Bind(2, name);
  insert.Step();
  transaction.Commit();
  return true;
}

// True only when the user had a cost centre of that name.
bool CUserDataStore::DeleteCostCentre(const std::string& user, const std::string& name) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement remove(*m_db, "DELETE FROM ud_cost_centres WHERE user = ?1 AND name = ?2");
  remove.Bind(1, user).Bind(2, name);
  remove.Step();
  return sqlite3_changes(m_db->Handle()) > 0;
}

std::optional<std::string> CUserDataStore::ChosenGroup(const std::string& user) {
  std::lock_guard lock(m_mutex);
  // A row may exist with a NULL group because PutShortcut created it; the condition makes that
  // case look the same as no row at all.
  CSqliteStatement select(*m_db, "SELECT grp FROM ud_profile WHERE user = ?1 AND grp IS NOT NULL");
  select.Bind(1, user);
  if (!select.Step()) return std::nullopt;
  return select.Text(0);
}

void CUserDataStore::ChooseGroup(const std::string& user, const std::string& group) {
  std::lock_guard lock(m_mutex);
  // The upsert changes only grp. Replacing the whole row would reset the user's shortcut to its
  // default.
  CSqliteStatement put(*m_db, "INSERT INTO ud_profile(user, grp) VALUES(?1, ?2) "
                              "ON CONFLICT(user) DO UPDATE SET grp = excluded.grp");
  put.Bind(1, user).Bind(2, group);
  put.Step();
}

std::vector<std::string> CUserDataStore::Groups() {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT name FROM ud_groups ORDER BY name");
  std::vector<std::string> groups;
  while (select.Step()) groups.push_back(select.Text(0));
  return groups;
}

void CUserDataStore::PutGroup(const std::string& group) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement put(*m_db, "INSERT OR IGNORE INTO ud_groups VALUES(?1)");
  put.Bind(1, group);
  put.Step();
}

// Empty both for a user without a profile row and for one whose row was created by ChooseGroup
// alone.
std::string CUserDataStore::Shortcut(const std::string& user) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT shortcut FROM ud_profile WHERE user = ?1");
  select.Bind(1, user);
  return select.Step() ? select.Text(0) : std::string();
}

void CUserDataStore::PutShortcut(const std::string& user, const std::string& shortcut) {
  std::lock_guard lock(m_mutex);
  // Mirrors ChooseGroup: a new row leaves grp NULL, and an existing row keeps its group.
  CSqliteStatement put(*m_db, "INSERT INTO ud_profile(user, shortcut) VALUES(?1, ?2) "
                              "ON CONFLICT(user) DO UPDATE SET shortcut = excluded.shortcut");
  put.Bind(1, user).Bind(2, shortcut);
  put.Step();
}

// --- directory data --------------------------------------------------------------------------

std::vector<EditorialUser> CUserDataStore::EditorialUsers(const std::string& customer) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT name, shortcut, first, last, team, logged_in, customer FROM ud_editorial_users"
                                 " WHERE customer = ?1 ORDER BY name");
  select.Bind(1, customer);
  std::vector<EditorialUser> users;
  while (select.Step())
    users.push_back({select.Text(0), select.Text(1), select.Text(2), select.Text(3), select.Text(4),
                     select.Int(5) != 0, select.Text(6)});
  return users;
}

// Stores the whole record, replacing any row of the same name. The name alone is the key, so a put
// with a different customer moves the entry to that customer.
void CUserDataStore::PutEditorialUser(const EditorialUser& u) {
  std::lock_guard lock(m_mutex);
  // Values go in by column order, which must stay that of the table, with customer last.
  CSqliteStatement put(*m_db, "INSERT OR REPLACE INTO ud_editorial_users VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  put.Bind(1, u.name).Bind(2, u.shortcut).Bind(3, u.firstName).Bind(4, u.lastName).Bind(5, u.team);
  put.Bind(6, u.loggedIn ? 1 : 0).Bind(7, u.customer);
  put.Step();
}

std::vector<MonitoringStation> CUserDataStore::Stations(const std::string& customer) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement select(*m_db, "SELECT code, description, user, customer, online, modes FROM ud_stations"
                                 " WHERE customer = ?1 ORDER BY code");
  select.Bind(1, customer);
  std::vector<MonitoringStation> stations;
  while (select.Step())
    stations.push_back({select.Text(0), select.Text(1), select.Text(2), select.Text(3), select.Int(4) != 0,
                        select.Text(5)});
  return stations;
}

// Replaces the whole row of the same code, so fields must be filled in completely even when only
// the online state has changed.
void CUserDataStore::PutStation(const MonitoringStation& s) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement put(*m_db, "INSERT OR REPLACE INTO ud_stations VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  put.Bind(1, s.code).Bind(2, s.description).Bind(3, s.user).Bind(4, s.customer).Bind(5, s.online ? 1 : 0);
  put.Bind(6, s.modes);
  put.Step();
}

std::vector<EditorialFolder> CUserDataStore::EditorialFolders(const std::string& customer) {
  std::lock_guard lock(m_mutex);
  // Sorting by rowid gives the order in which the folders were last put: replacing a row deletes
  // it and inserts a new one with a higher rowid, so a folder put again moves to the end.
  CSqliteStatement select(*m_db, "SELECT id, parent, name, read_only, customer FROM ud_editorial_folders"
                                 " WHERE customer = ?1 ORDER BY rowid");
  select.Bind(1, customer);
  std::vector<EditorialFolder> folders;
  while (select.Step())
    folders.push_back({select.Text(0), select.Text(1), select.Text(2), select.Int(3) != 0, select.Text(4)});
  return folders;
}

void CUserDataStore::PutEditorialFolder(const EditorialFolder& f) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement put(*m_db, "INSERT OR REPLACE INTO ud_editorial_folders VALUES(?1, ?2, ?3, ?4, ?5)");
  put.Bind(1, f.id).Bind(2, f.parent).Bind(3, f.name).Bind(4, f.readOnly ? 1 : 0).Bind(5, f.customer);
  put.Step();
}

} // namespace zav::server
