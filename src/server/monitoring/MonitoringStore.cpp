/*
 * Keeps the stations' members, modes, storages, message states, routing settings and editorial
 * tasks in one SQLite file. Calls share the connection m_db and take m_mutex before using it;
 * EnsureFixed, FolderLocked, NextTaskChange and the message helpers rely on their caller holding
 * that lock. Changes that must hold together run in a transaction and count only once Commit is
 * reached. A storage row names a message only by its number, while status, note, category and
 * history are kept per customer and number, so they outlast the message's removal from a storage.
 */
#include "server/monitoring/MonitoringStore.h"

#include <algorithm>

namespace zav::server {
namespace {

// The uniqueness rules carry logic: UNIQUE(folder, number) lets AddItems and DeleteFolder skip a
// message the storage already holds, and UNIQUE(station, name) keeps storage names distinct within
// a station. An empty kind marks a storage the station made itself. Several inserts (nv_members,
// nv_filters, nv_routing, nv_tasks) name no columns, so the column order here must match their
// bindings.
constexpr const char* kMonitoringSchema = R"(
CREATE TABLE IF NOT EXISTS nv_members(station TEXT NOT NULL, user TEXT NOT NULL, PRIMARY KEY(station, user));
CREATE TABLE IF NOT EXISTS nv_modes(station TEXT PRIMARY KEY, mode TEXT NOT NULL DEFAULT 'D',
  deputy TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS nv_folders(id INTEGER PRIMARY KEY, station TEXT NOT NULL, name TEXT NOT NULL,
  kind TEXT NOT NULL, UNIQUE(station, name));
CREATE TABLE IF NOT EXISTS nv_items(seq INTEGER PRIMARY KEY AUTOINCREMENT, folder INTEGER NOT NULL,
  number INTEGER NOT NULL, arrived INTEGER NOT NULL, origin TEXT NOT NULL, UNIQUE(folder, number));
CREATE INDEX IF NOT EXISTS nv_items_order ON nv_items(folder, seq);
CREATE TABLE IF NOT EXISTS nv_messages(customer TEXT NOT NULL, number INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT '', note TEXT NOT NULL DEFAULT '', category INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(customer, number));
CREATE TABLE IF NOT EXISTS nv_history(id INTEGER PRIMARY KEY, customer TEXT NOT NULL, number INTEGER NOT NULL,
  time INTEGER NOT NULL, station TEXT NOT NULL, user TEXT NOT NULL, status TEXT NOT NULL, note TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS nv_history_message ON nv_history(customer, number, id);
CREATE TABLE IF NOT EXISTS nv_profiles(id INTEGER PRIMARY KEY, station TEXT NOT NULL, user TEXT NOT NULL,
  term TEXT NOT NULL, sources TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS nv_filters(station TEXT NOT NULL, name TEXT NOT NULL, dest TEXT NOT NULL,
  term TEXT NOT NULL, exclude INTEGER NOT NULL, active INTEGER NOT NULL, PRIMARY KEY(station, name));
CREATE TABLE IF NOT EXISTS nv_routing(station TEXT PRIMARY KEY, upto INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS nv_tasks(key TEXT PRIMARY KEY, customer TEXT NOT NULL, station TEXT NOT NULL,
  user TEXT NOT NULL, info INTEGER NOT NULL, open INTEGER NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL,
  number INTEGER NOT NULL, created INTEGER NOT NULL, change INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS nv_tasks_change ON nv_tasks(change);
CREATE TABLE IF NOT EXISTS nv_editorial_items(id INTEGER PRIMARY KEY, folder TEXT NOT NULL,
  number INTEGER NOT NULL, sender TEXT NOT NULL, time INTEGER NOT NULL);
)";

// The fixed storages, in the order the server lists them.
constexpr const char* kFixed[][2] = {{"INBOX", "Posteingang"}, {"INBOXABLAGE", "Eingangsablage"},
                                     {"COMPLETE", "Erledigt"}};

// The limit counts bytes. A text of exactly kMaxTextLength passes unchanged; a longer one loses
// its end without any error to the caller.
std::string Cut(const std::string& text) {
  return text.size() <= CMonitoringStore::kMaxTextLength ? text : text.substr(0, CMonitoringStore::kMaxTextLength);
}

// Short names are kept joined by commas (a short name holds none).
std::string JoinSources(const std::vector<std::string>& sources) {
  std::string joined;
  for (const std::string& source : sources) {
    // An empty name would vanish on reading and one with a comma would come back as two, so both
    // are left out: {"aa", "", "b,c", "dd"} is stored as "aa,dd".
    if (source.empty() || source.find(',') != std::string::npos) continue;
    if (!joined.empty()) joined += ',';
    joined += source;
  }
  return joined;
}

// Reverses JoinSources and tolerates empty parts. For "aa,,bb" it takes 0 to 2, finds nothing
// between the commas at 2 and 3, then takes 4 to 6, giving {"aa", "bb"}. An empty text gives an
// empty list.
std::vector<std::string> SplitSources(const std::string& joined) {
  std::vector<std::string> sources;
  std::size_t at = 0;
  while (at < joined.size()) {
    const std::size_t comma = joined.find(',', at);
    const std::size_t end = comma == std::string::npos ? joined.size() : comma;
    if (end > at) sources.push_back(joined.substr(at, end - at));
    // Steps over the comma; after the last part this passes the size and ends the loop.
    at = end + 1;
  }
  return sources;
}

// Reads by position, so a query must select id, station, name and kind in exactly this order.
StationFolder ReadFolder(const CSqliteStatement& row) {
  return StationFolder{row.Int(0), row.Text(1), row.Text(2), row.Text(3)};
}

// Positions follow kTaskColumns; a column added or moved there must be changed here as well. The
// two flags are stored as integers, and a value other than 0 reads as true.
EditorialTask ReadTask(const CSqliteStatement& row) {
  EditorialTask task;
  task.key = row.Text(0);
  task.customer = row.Text(1);
  task.station = row.Text(2);
  task.user = row.Text(3);
  task.info = row.Int(4) != 0;
  task.open = row.Int(5) != 0;
  task.title = row.Text(6);
  task.text = row.Text(7);
  task.number = row.Int(8);
  task.created = row.Int(9);
  task.change = row.Int(10);
  return task;
}

// Shared by the queries whose rows go to ReadTask. It names the columns in the table's own order,
// which is also the order in which PutTask binds them.
constexpr const char* kTaskColumns = "key, customer, station, user, info, open, title, text, number, created, change";

} // namespace

CMonitoringStore::CMonitoringStore(const std::string& path) : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  // The store's file keeps a write-ahead log: a commit need not wait for the
  // disk, which on a busy machine held every poll and the feed's writes up
  // for hundreds of milliseconds. A crash of the machine may lose the last
  // commits, never the file's consistency.
  m_db->Execute("PRAGMA synchronous=NORMAL");
  // Runs at each opening. IF NOT EXISTS leaves a present table as it is, so a column added to the
  // schema text alone does not reach a file that already has the table.
  m_db->Execute(kMonitoringSchema);
}

// Defaulted here, where CSqliteConnection is a complete type, as destroying it through the
// unique_ptr requires.
CMonitoringStore::~CMonitoringStore() = default;

void CMonitoringStore::ShareWriteGate(std::shared_ptr<CWriteGate> gate) {
  std::lock_guard lock(m_mutex);
  // The polls write here: the feed's connections copy the log back, this one only when they do not.
  m_db->ShareWriteGate(std::move(gate), 20000);
}

// --- stations ------------------------------------------------------------------------------

void CMonitoringStore::AddMember(const std::string& station, const std::string& user) {
  std::lock_guard lock(m_mutex);
  // The pair is the primary key, so adding a member a second time changes nothing and raises no
  // error.
  CSqliteStatement put(*m_db, "INSERT OR IGNORE INTO nv_members VALUES(?1, ?2)");
  put.Bind(1, station).Bind(2, user);
  put.Step();
}

bool CMonitoringStore::IsMember(const std::string& station, const std::string& user) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT 1 FROM nv_members WHERE station = ?1 AND user = ?2");
  s.Bind(1, station).Bind(2, user);
  return s.Step();
}

// Answers 'D' for a station without a row as well as for a stored text other than "N"; callers
// need not tell the two apart.
char CMonitoringStore::Mode(const std::string& station) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT mode FROM nv_modes WHERE station = ?1");
  s.Bind(1, station);
  return s.Step() && s.Text(0) == "N" ? 'N' : 'D';
}

// Stores a character other than 'N' as 'D', matching what Mode reads back. The conflict branch
// updates the mode alone, so a deputy set earlier survives the change.
void CMonitoringStore::SetMode(const std::string& station, char mode) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement put(*m_db, "INSERT INTO nv_modes(station, mode) VALUES(?1, ?2) "
                              "ON CONFLICT(station) DO UPDATE SET mode = excluded.mode");
  put.Bind(1, station).Bind(2, std::string(1, mode == 'N' ? 'N' : 'D'));
  put.Step();
}

// A station without a row gets one with the schema's default mode 'D'. The deputy is only recorded
// here; OwnedStations gives it effect once the station's mode is 'N'.
void CMonitoringStore::SetDeputy(const std::string& station, const std::string& deputy) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement put(*m_db, "INSERT INTO nv_modes(station, deputy) VALUES(?1, ?2) "
                              "ON CONFLICT(station) DO UPDATE SET deputy = excluded.deputy");
  put.Bind(1, station).Bind(2, deputy);
  put.Step();
}

// Lists the stations whose work falls to this one: itself unless its mode is 'N', then those in
// mode 'N' that name it as deputy. With A in 'N' and deputy B, and B in 'D', B gets {B, A} and A
// gets an empty list. The rule goes one step only: if B is in 'N' too with deputy C, C gets B but
// not A, which stays with B.
std::vector<std::string> CMonitoringStore::OwnedStations(const std::string& station) {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> owned;
  CSqliteStatement own(*m_db, "SELECT mode FROM nv_modes WHERE station = ?1");
  own.Bind(1, station);
  // No row means mode 'D', so a station never configured still owns itself.
  if (!own.Step() || own.Text(0) != "N") owned.push_back(station);
  // The last condition keeps a station that names itself as deputy from getting itself back while
  // its mode is 'N'.
  CSqliteStatement deputies(*m_db, "SELECT station FROM nv_modes WHERE deputy = ?1 AND mode = 'N' AND station <> ?1 "
                                   "ORDER BY station");
  deputies.Bind(1, station);
  while (deputies.Step()) owned.push_back(deputies.Text(0));
  return owned;
}

// --- storages --------------------------------------------------------------------------------

void CMonitoringStore::EnsureFixed(const std::string& station) {
  // Expects m_mutex to be held. It can run before every lookup because storages already present
  // are left alone.
  for (const auto& [kind, name] : kFixed) {
    // The test is on the kind, not the name: an inbox renamed by RenameFolder keeps the kind INBOX
    // and is not created a second time under its first name.
    CSqliteStatement put(*m_db, "INSERT INTO nv_folders(station, name, kind) SELECT ?1, ?2, ?3 "
                                "WHERE NOT EXISTS (SELECT 1 FROM nv_folders WHERE station = ?1 AND kind = ?3)");
    put.Bind(1, station).Bind(2, std::string(name)).Bind(3, std::string(kind));
    put.Step();
  }
}

// Although it reads like a plain query, it may write: the first call for a station creates its
// fixed storages.
std::vector<StationFolder> CMonitoringStore::Folders(const std::string& station) {
  std::lock_guard lock(m_mutex);
  EnsureFixed(station);
  // The CASE repeats the order of kFixed; a kind added there needs its place here too, or it is
  // sorted among the station's own storages. Those follow by id.
  CSqliteStatement s(*m_db, "SELECT id, station, name, kind FROM nv_folders WHERE station = ?1 ORDER BY "
                            "CASE kind WHEN 'INBOX' THEN 0 WHEN 'INBOXABLAGE' THEN 1 WHEN 'COMPLETE' THEN 2 "
                            "ELSE 3 END, id");
  s.Bind(1, station);
  std::vector<StationFolder> folders;
  while (s.Step()) folders.push_back(ReadFolder(s));
  return folders;
}

// For callers that already hold m_mutex, such as DeleteFolder and RenameFolder, which must look up
// and change a storage under one lock.
std::optional<StationFolder> CMonitoringStore::FolderLocked(std::int64_t id) {
  CSqliteStatement s(*m_db, "SELECT id, station, name, kind FROM nv_folders WHERE id = ?1");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return ReadFolder(s);
}

std::optional<StationFolder> CMonitoringStore::Folder(std::int64_t id) {
  std::lock_guard lock(m_mutex);
  return FolderLocked(id);
}

// Unlike FixedFolder this creates nothing, so a fixed storage is found here only after another
// call has made it, and only under its current name.
std::optional<StationFolder> CMonitoringStore::FolderNamed(const std::string& station, const std::string& name) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT id, station, name, kind FROM nv_folders WHERE station = ?1 AND name = ?2");
  s.Bind(1, station).Bind(2, name);
  if (!s.Step()) return std::nullopt;
  return ReadFolder(s);
}

// Looks up by kind, so the result stays right after a renaming. With the fixed storages ensured
// first, an empty answer means that the kind is not among them.
std::optional<StationFolder> CMonitoringStore::FixedFolder(const std::string& station, const std::string& kind) {
  std::lock_guard lock(m_mutex);
  EnsureFixed(station);
  CSqliteStatement s(*m_db, "SELECT id, station, name, kind FROM nv_folders WHERE station = ?1 AND kind = ?2");
  s.Bind(1, station).Bind(2, kind);
  if (!s.Step()) return std::nullopt;
  return ReadFolder(s);
}

// Gives the new id, or nothing if the station has reached kMaxOwnFolders or already uses the name;
// the caller cannot tell these two cases apart. Both checks and the insert share one transaction,
// so the answer of the checks still holds when the row is written.
std::optional<std::int64_t> CMonitoringStore::CreateFolder(const std::string& station, const std::string& name) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  // Fixed storages have a kind and do not count towards the limit.
  CSqliteStatement count(*m_db, "SELECT COUNT(*) FROM nv_folders WHERE station = ?1 AND kind = ''");
  count.Bind(1, station);
  if (count.Step() && count.Int(0) >= static_cast<std::int64_t>(kMaxOwnFolders)) return std::nullopt;
  // Checked over all the station's storages, fixed ones included, because the UNIQUE rule covers
  // them too. Finding the name here turns a constraint error into an ordinary refusal.
  CSqliteStatement taken(*m_db, "SELECT 1 FROM nv_folders WHERE station = ?1 AND name = ?2");
  taken.Bind(1, station).Bind(2, name);
  if (taken.Step()) return std::nullopt;
  CSqliteStatement put(*m_db, "INSERT INTO nv_folders(station, name, kind) VALUES(?1, ?2, '')");
  put.Bind(1, station).Bind(2, name);
  put.Step();
  // The id column is the table's rowid. It must be read before another insert on this connection,
  // which the lock held here rules out.
  const std::int64_t id = sqlite3_last_insert_rowid(m_db->Handle());
  transaction.Commit();
  return id;
}

// Removes a station's own storage and hands its messages to the INBOXABLAGE storage. It returns
// false for an unknown id, a fixed storage, or a target that could not take all the messages; the
// storage and its contents then stay as they were.
bool CMonitoringStore::DeleteFolder(std::int64_t id) {
  std::lock_guard lock(m_mutex);
  const auto folder = FolderLocked(id);
  if (!folder || !folder->kind.empty()) return false;
  // A message may arrive between a client's count and this call (a folder
  // replaced on renaming counted as empty): it goes to the inbox storage.
  EnsureFixed(folder->station);
  std::int64_t inbox = 0;
  {
    // Reset before the transaction begins: a statement still on its row keeps
    // a read snapshot open, and a write begun on it fails at once ("database
    // is locked", no wait) when the feed has written meanwhile.
    CSqliteStatement inboxOf(*m_db, "SELECT id FROM nv_folders WHERE station = ?1 AND kind = 'INBOXABLAGE'");
    inboxOf.Bind(1, folder->station);
    if (!inboxOf.Step()) return false;
    inbox = inboxOf.Int(0);
  }
  // From here on, the move, the removal of duplicates and the deletion of the storage take effect
  // together, so no item is left pointing at a storage that is gone.
  CSqliteTransaction transaction(*m_db);
  // Computes the target's size after the move, counting a message held by both only once. If the
  // target holds {1, 2} and this storage {2, 3}, the sum is 2 + 1 = 3.
  CSqliteStatement moving(*m_db, "SELECT (SELECT COUNT(*) FROM nv_items WHERE folder = ?2) + "
                                 "(SELECT COUNT(*) FROM nv_items WHERE folder = ?1 AND number NOT IN "
                                 "(SELECT number FROM nv_items WHERE folder = ?2))");
  moving.Bind(1, id).Bind(2, inbox);
  // AddItems would drop the oldest messages at this limit; here the deletion is refused instead,
  // so none is lost. Exactly kMaxFolderItems is still accepted.
  if (!moving.Step() || moving.Int(0) > static_cast<std::int64_t>(kMaxFolderItems)) return false;
  // Rows whose number is already in the target would break UNIQUE(folder, number); OR IGNORE
  // leaves them behind for the next statement. Moved rows keep their seq and arrival time, so they
  // are sorted in among the target's messages, not put at its end.
  CSqliteStatement move(*m_db, "UPDATE OR IGNORE nv_items SET folder = ?2 WHERE folder = ?1");
  move.Bind(1, id).Bind(2, inbox);
  move.Step();
  CSqliteStatement items(*m_db, "DELETE FROM nv_items WHERE folder = ?1"); // those the inbox storage holds already
  items.Bind(1, id);
  items.Step();
  CSqliteStatement drop(*m_db, "DELETE FROM nv_folders WHERE id = ?1");
  drop.Bind(1, id);
  drop.Step();
  transaction.Commit();
  return true;
}

// Works on fixed storages as well, since only the name changes and they are found by kind. It
// returns false for an unknown id or a name in use at the same station.
bool CMonitoringStore::RenameFolder(std::int64_t id, const std::string& name) {
  std::lock_guard lock(m_mutex);
  const auto folder = FolderLocked(id);
  if (!folder) return false;
  // Must come before the check below, which would find the storage's own row and refuse its
  // present name.
  if (folder->name == name) return true;
  CSqliteStatement taken(*m_db, "SELECT 1 FROM nv_folders WHERE station = ?1 AND name = ?2");
  taken.Bind(1, folder->station).Bind(2, name);
  if (taken.Step()) return false;
  CSqliteStatement rename(*m_db, "UPDATE nv_folders SET name = ?2 WHERE id = ?1");
  rename.Bind(1, id).Bind(2, name);
  rename.Step();
  return true;
}

// Lists messages in the order of seq, the order in which their rows were first inserted, not by
// arrival time. The trimming in AddItems relies on the same order.
std::vector<StationItem> CMonitoringStore::Items(std::int64_t folder) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT number, arrived, origin FROM nv_items WHERE folder = ?1 ORDER BY seq");
  s.Bind(1, folder);
  std::vector<StationItem> items;
  while (s.Step()) items.push_back({s.Int(0), s.Int(1), s.Text(2)});
  return items;
}

std::int64_t CMonitoringStore::CountItems(std::int64_t folder) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT COUNT(*) FROM nv_items WHERE folder = ?1");
  s.Bind(1, folder);
  return s.Step() ? s.Int(0) : 0;
}

std::size_t CMonitoringStore::AddItems(std::int64_t folder, const std::vector<std::int64_t>& numbers,
                                       std::int64_t arrived, const std::string& origin) {
  // Leaves before taking the lock, so an empty list costs no transaction.
  if (numbers.empty()) return 0;
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  std::size_t added = 0;
  for (const std::int64_t number : numbers) {
    // A message already in the storage is skipped: it keeps its place, arrival time and origin,
    // and a number repeated in the list goes in once.
    auto put = m_db->Statement("INSERT OR IGNORE INTO nv_items(folder, number, arrived, origin) VALUES(?1, ?2, ?3, ?4)");
    put->Bind(1, folder).Bind(2, number).Bind(3, arrived).Bind(4, origin);
    put->Step();
    // Adds 1 for an inserted row and 0 for a skipped one. The trimming below does not lower this
    // sum.
    added += static_cast<std::size_t>(sqlite3_changes(m_db->Handle()));
  }
  // Keeps the kMaxFolderItems rows with the highest seq. Were the limit 3, a storage with seq 5, 6
  // and 7 that receives 8 would lose 5. Because seq is AUTOINCREMENT, numbers of deleted rows are
  // not given out again and newer rows always sort last.
  CSqliteStatement trim(*m_db, "DELETE FROM nv_items WHERE folder = ?1 AND seq NOT IN "
                               "(SELECT seq FROM nv_items WHERE folder = ?1 ORDER BY seq DESC LIMIT ?2)");
  trim.Bind(1, folder).Bind(2, static_cast<std::int64_t>(kMaxFolderItems));
  trim.Step();
  transaction.Commit();
  return added;
}

// Removes the listed messages from this one storage only. The result counts rows that were really
// there, so it can be smaller than the list; numbers not found are no error.
std::size_t CMonitoringStore::RemoveNumbers(std::int64_t folder, const std::vector<std::int64_t>& numbers) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  std::size_t removed = 0;
  for (const std::int64_t number : numbers) {
    auto drop = m_db->Statement("DELETE FROM nv_items WHERE folder = ?1 AND number = ?2");
    drop->Bind(1, folder).Bind(2, number);
    drop->Step();
    removed += static_cast<std::size_t>(sqlite3_changes(m_db->Handle()));
  }
  transaction.Commit();
  return removed;
}

// Covers all storages of the station, fixed and own. The comparison is strict: a message that
// arrived exactly at the given time stays. Status, notes and history are not touched.
std::size_t CMonitoringStore::Cleanup(const std::string& station, std::int64_t before) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement drop(*m_db, "DELETE FROM nv_items WHERE arrived < ?2 AND folder IN "
                               "(SELECT id FROM nv_folders WHERE station = ?1)");
  drop.Bind(1, station).Bind(2, before);
  drop.Step();
  return static_cast<std::size_t>(sqlite3_changes(m_db->Handle()));
}

// --- message states --------------------------------------------------------------------------

MessageState CMonitoringStore::State(const std::string& customer, std::int64_t number) {
  // Taking front() is valid because States returns one entry per number asked for, even for an
  // unknown message. The lock is left to States.
  return States(customer, {number}).front();
}

std::vector<MessageState> CMonitoringStore::States(const std::string& customer,
                                                   const std::vector<std::int64_t>& numbers) {
  std::lock_guard lock(m_mutex);
  std::vector<MessageState> states;
  states.reserve(numbers.size());
  // The result follows the list's order and length, so callers can match states to messages by
  // position.
  for (const std::int64_t number : numbers) {
    auto s = m_db->Statement("SELECT status, note, category FROM nv_messages WHERE customer = ?1 AND number = ?2");
    s->Bind(1, customer).Bind(2, number);
    // Stays at its defaults if the customer has never set anything on this message.
    MessageState state;
    if (s->Step()) state = {s->Text(0), s->Text(1), static_cast<std::uint16_t>(s->Int(2))};
    states.push_back(std::move(state));
  }
  return states;
}

namespace {

// Makes sure the UPDATE that follows in the caller finds a row; without one it would change
// nothing and report no error. An existing row is left alone, a new one starts with the schema's
// empty status, empty note and category 0.
void EnsureMessage(CSqliteConnection& db, const std::string& customer, std::int64_t number) {
  auto put = db.Statement("INSERT OR IGNORE INTO nv_messages(customer, number) VALUES(?1, ?2)");
  put->Bind(1, customer).Bind(2, number);
  put->Step();
}

// Adds the entry and trims the history in the caller's transaction, so neither is seen without the
// other. Texts are cut to the limit, not refused.
void InsertHistory(CSqliteConnection& db, const std::string& customer, std::int64_t number, const HistoryEntry& e) {
  auto put = db.Statement("INSERT INTO nv_history(customer, number, time, station, user, status, note) "
                          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  put->Bind(1, customer).Bind(2, number).Bind(3, e.time).Bind(4, Cut(e.station)).Bind(5, Cut(e.user));
  put->Bind(6, Cut(e.status)).Bind(7, Cut(e.note));
  put->Step();
  // The limit applies to each message of a customer separately, so a much handled message does not
  // push out the entries of others. The newest ids stay, including the one just written.
  auto trim = db.Statement("DELETE FROM nv_history WHERE customer = ?1 AND number = ?2 AND id NOT IN "
                           "(SELECT id FROM nv_history WHERE customer = ?1 AND number = ?2 ORDER BY id DESC LIMIT ?3)");
  trim->Bind(1, customer).Bind(2, number).Bind(3, static_cast<std::int64_t>(CMonitoringStore::kMaxHistory));
  trim->Step();
}

} // namespace

// Sets the current status and records it as a history entry in one transaction, so the status
// shown always has its entry.
void CMonitoringStore::SetStatus(const std::string& customer, std::int64_t number, const HistoryEntry& entry) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  EnsureMessage(*m_db, customer, number);
  auto set = m_db->Statement("UPDATE nv_messages SET status = ?3 WHERE customer = ?1 AND number = ?2");
  set->Bind(1, customer).Bind(2, number).Bind(3, Cut(entry.status));
  set->Step();
  // The entry's note goes into the history alone; the message's own note changes only through
  // SetNote.
  InsertHistory(*m_db, customer, number, entry);
  transaction.Commit();
}

// Writes no history entry. An empty text clears the note, but the row stays, with its status and
// category as they were.
void CMonitoringStore::SetNote(const std::string& customer, std::int64_t number, const std::string& note) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  EnsureMessage(*m_db, customer, number);
  auto set = m_db->Statement("UPDATE nv_messages SET note = ?3 WHERE customer = ?1 AND number = ?2");
  set->Bind(1, customer).Bind(2, number).Bind(3, Cut(note));
  set->Step();
  transaction.Commit();
}

// Like SetNote, this replaces one field and leaves no trace in the history.
void CMonitoringStore::SetCategory(const std::string& customer, std::int64_t number, std::uint16_t category) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  EnsureMessage(*m_db, customer, number);
  auto set = m_db->Statement("UPDATE nv_messages SET category = ?3 WHERE customer = ?1 AND number = ?2");
  set->Bind(1, customer).Bind(2, number).Bind(3, static_cast<std::int64_t>(category));
  set->Step();
  transaction.Commit();
}

// Records an event without changing the message's current status; that is the difference from
// SetStatus.
void CMonitoringStore::AddHistory(const std::string& customer, std::int64_t number, const HistoryEntry& entry) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  InsertHistory(*m_db, customer, number, entry);
  transaction.Commit();
}

// Writes the same entry for several messages in one transaction: either all of them get it or none
// does, and there is one commit instead of one per message.
void CMonitoringStore::AddHistory(const std::string& customer, const std::vector<std::int64_t>& numbers,
                                  const HistoryEntry& entry) {
  if (numbers.empty()) return;
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  for (const std::int64_t number : numbers) InsertHistory(*m_db, customer, number, entry);
  transaction.Commit();
}

// Merges the histories of several messages into one list, oldest first, of at most kMaxHistory
// entries. The lock covers only the reading; sorting and cutting work on local rows.
std::vector<HistoryEntry> CMonitoringStore::History(const std::string& customer,
                                                    const std::vector<std::int64_t>& numbers) {
  std::vector<std::pair<std::int64_t, HistoryEntry>> rows;
  {
    std::lock_guard lock(m_mutex);
    CSqliteStatement s(*m_db, "SELECT id, time, station, user, status, note FROM nv_history WHERE customer = ?1 AND "
                              "number = ?2 ORDER BY id DESC LIMIT ?3");
    // The newest kMaxHistory rows of each message are enough, as an older one could not be among
    // the newest of the whole. The prepared statement is rewound and bound anew for each number.
    for (const std::int64_t number : numbers) {
      s.Rewind();
      s.Bind(1, customer).Bind(2, number).Bind(3, static_cast<std::int64_t>(kMaxHistory));
      while (s.Step()) rows.push_back({s.Int(0), {s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)}});
    }
  }
  // Sorted by id, the order of writing, which also settles entries with the same time.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Drops the oldest from the front. Were the limit 3, ids {1, 4, 9} and {2, 3, 8} would merge to
  // 1, 2, 3, 4, 8, 9 and leave 4, 8, 9.
  if (rows.size() > kMaxHistory) rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(kMaxHistory));
  std::vector<HistoryEntry> entries;
  entries.reserve(rows.size());
  for (auto& row : rows) entries.push_back(std::move(row.second));
  return entries;
}

// Needs no limit of its own, since InsertHistory already keeps each message's history within
// kMaxHistory.
std::vector<HistoryEntry> CMonitoringStore::History(const std::string& customer, std::int64_t number) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT time, station, user, status, note FROM nv_history WHERE customer = ?1 AND "
                            "number = ?2 ORDER BY id");
  s.Bind(1, customer).Bind(2, number);
  std::vector<HistoryEntry> entries;
  while (s.Step()) entries.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4)});
  return entries;
}

// Derived from the history, so a station drops out once its last entry for the message has been
// trimmed. Entries made without a station are skipped, as is the station given in except.
std::vector<std::string> CMonitoringStore::StationsHandled(const std::string& customer, std::int64_t number,
                                                          const std::string& except) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT DISTINCT station FROM nv_history WHERE customer = ?1 AND number = ?2 AND "
                            "station <> '' AND station <> ?3 ORDER BY station");
  s.Bind(1, customer).Bind(2, number).Bind(3, except);
  std::vector<std::string> stations;
  while (s.Step()) stations.push_back(s.Text(0));
  return stations;
}

// --- routing ---------------------------------------------------------------------------------

std::vector<MonitoringProfile> CMonitoringStore::Profiles(const std::string& station) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT id, station, user, term, sources FROM nv_profiles WHERE station = ?1 ORDER BY id");
  s.Bind(1, station);
  std::vector<MonitoringProfile> profiles;
  while (s.Step()) profiles.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), SplitSources(s.Text(4))});
  return profiles;
}

// An id of 0 asks for a new profile, another id changes an existing one. Nothing is returned if
// the station is at kMaxProfiles or the id is not one of its profiles.
std::optional<std::int64_t> CMonitoringStore::PutProfile(const MonitoringProfile& profile) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  std::int64_t id = profile.id;
  if (id == 0) {
    // Only a new profile is counted; a station at the limit can still change those it has.
    CSqliteStatement count(*m_db, "SELECT COUNT(*) FROM nv_profiles WHERE station = ?1");
    count.Bind(1, profile.station);
    if (count.Step() && count.Int(0) >= static_cast<std::int64_t>(kMaxProfiles)) return std::nullopt;
    CSqliteStatement put(*m_db, "INSERT INTO nv_profiles(station, user, term, sources) VALUES(?1, ?2, ?3, ?4)");
    put.Bind(1, profile.station).Bind(2, Cut(profile.user)).Bind(3, Cut(profile.term));
    put.Bind(4, Cut(JoinSources(profile.sources)));
    put.Step();
    id = sqlite3_last_insert_rowid(m_db->Handle());
  } else {
    // The station is part of the condition, so an id belonging to another station matches no row
    // and that profile stays unchanged.
    CSqliteStatement set(*m_db, "UPDATE nv_profiles SET user = ?3, term = ?4, sources = ?5 WHERE id = ?1 AND "
                                "station = ?2");
    set.Bind(1, id).Bind(2, profile.station).Bind(3, Cut(profile.user)).Bind(4, Cut(profile.term));
    set.Bind(5, Cut(JoinSources(profile.sources)));
    set.Step();
    // SQLite counts matched rows even if their values stay the same, so 0 means that no such
    // profile exists, not that nothing differed.
    if (sqlite3_changes(m_db->Handle()) == 0) return std::nullopt;
  }
  transaction.Commit();
  return id;
}

// Needs both id and station to match; false means that the station has no such profile.
bool CMonitoringStore::DeleteProfile(const std::string& station, std::int64_t id) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement drop(*m_db, "DELETE FROM nv_profiles WHERE id = ?1 AND station = ?2");
  drop.Bind(1, id).Bind(2, station);
  drop.Step();
  return sqlite3_changes(m_db->Handle()) > 0;
}

// The rowid order is the order in which the filters were first added.
std::vector<AutomaticFilter> CMonitoringStore::Filters(const std::string& station) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT station, name, dest, term, exclude, active FROM nv_filters WHERE station = ?1 "
                            "ORDER BY rowid");
  s.Bind(1, station);
  std::vector<AutomaticFilter> filters;
  while (s.Step()) filters.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4) != 0, s.Int(5) != 0});
  return filters;
}

// Adds a filter or changes the one of the same name. False comes only from the limit, which
// applies to new names.
bool CMonitoringStore::PutFilter(const AutomaticFilter& filter) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement known(*m_db, "SELECT 1 FROM nv_filters WHERE station = ?1 AND name = ?2");
  known.Bind(1, filter.station).Bind(2, filter.name);
  if (!known.Step()) {
    CSqliteStatement count(*m_db, "SELECT COUNT(*) FROM nv_filters WHERE station = ?1");
    count.Bind(1, filter.station);
    if (count.Step() && count.Int(0) >= static_cast<std::int64_t>(kMaxFilters)) return false;
  }
  // Updates in place on a conflict, so a changed filter keeps its rowid and thereby its position
  // in Filters. INSERT OR REPLACE would give it a new rowid and could move it to the end.
  CSqliteStatement put(*m_db, "INSERT INTO nv_filters VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(station, name) "
                              "DO UPDATE SET dest = excluded.dest, term = excluded.term, exclude = excluded.exclude, "
                              "active = excluded.active");
  put.Bind(1, filter.station).Bind(2, Cut(filter.name)).Bind(3, Cut(filter.dest)).Bind(4, Cut(filter.term));
  put.Bind(5, filter.exclude ? 1 : 0).Bind(6, filter.active ? 1 : 0);
  put.Step();
  transaction.Commit();
  return true;
}

bool CMonitoringStore::DeleteFilter(const std::string& station, const std::string& name) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement drop(*m_db, "DELETE FROM nv_filters WHERE station = ?1 AND name = ?2");
  drop.Bind(1, station).Bind(2, name);
  drop.Step();
  return sqlite3_changes(m_db->Handle()) > 0;
}

// No value means that nothing was ever recorded for the station, which callers can tell from a
// recorded 0.
std::optional<std::int64_t> CMonitoringStore::RoutedUpTo(const std::string& station) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT upto FROM nv_routing WHERE station = ?1");
  s.Bind(1, station);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

// Stores the number as given, without comparing it to the earlier one, so a lower number sets the
// mark back.
void CMonitoringStore::SetRoutedUpTo(const std::string& station, std::int64_t number) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement put(*m_db, "INSERT INTO nv_routing VALUES(?1, ?2) ON CONFLICT(station) DO UPDATE SET "
                              "upto = excluded.upto");
  put.Bind(1, station).Bind(2, number);
  put.Step();
}

// --- editorial tasks --------------------------------------------------------------------------

std::int64_t CMonitoringStore::NextTaskChange() {
  // Change numbers run over all tasks together: after a highest of 41 comes 42, and an empty table
  // gives 1. The caller must hold the lock and write the number in the same transaction, otherwise
  // two changes could get the same one.
  CSqliteStatement s(*m_db, "SELECT COALESCE(MAX(change), 0) + 1 FROM nv_tasks");
  return s.Step() ? s.Int(0) : 1;
}

// Takes the task by value because its change number is replaced by a fresh one; what the caller
// put there has no effect.
bool CMonitoringStore::PutTask(EditorialTask task) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement known(*m_db, "SELECT 1 FROM nv_tasks WHERE key = ?1");
  known.Bind(1, task.key);
  if (!known.Step()) {
    // The limit is on the whole table, over all customers and including closed tasks. A known key
    // skips it, so updates still work when the table is full.
    CSqliteStatement count(*m_db, "SELECT COUNT(*) FROM nv_tasks");
    if (count.Step() && count.Int(0) >= static_cast<std::int64_t>(kMaxTasks)) return false;
  }
  task.change = NextTaskChange();
  // Replaces the whole row of a known key, so station, user and the open flag also come from the
  // given task, not from earlier AssignTask or CloseTask calls.
  CSqliteStatement put(*m_db, "INSERT OR REPLACE INTO nv_tasks VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  put.Bind(1, Cut(task.key)).Bind(2, task.customer).Bind(3, task.station).Bind(4, task.user);
  put.Bind(5, task.info ? 1 : 0).Bind(6, task.open ? 1 : 0).Bind(7, Cut(task.title)).Bind(8, Cut(task.text));
  put.Bind(9, task.number).Bind(10, task.created).Bind(11, task.change);
  put.Step();
  transaction.Commit();
  return true;
}

std::optional<EditorialTask> CMonitoringStore::Task(const std::string& key) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, std::string("SELECT ") + kTaskColumns + " FROM nv_tasks WHERE key = ?1");
  s.Bind(1, key);
  if (!s.Step()) return std::nullopt;
  return ReadTask(s);
}

// Lets a client fetch only what is new: it passes the highest change number it knows, say 7, and
// gets tasks from 8 on in order of change. Closed tasks are included, so the client learns of the
// closing.
std::vector<EditorialTask> CMonitoringStore::TasksChangedAfter(const std::vector<std::string>& stations,
                                                               const std::string& user, std::int64_t change) {
  std::lock_guard lock(m_mutex);
  std::vector<EditorialTask> tasks;
  CSqliteStatement s(*m_db, std::string("SELECT ") + kTaskColumns + " FROM nv_tasks WHERE change > ?1 ORDER BY change");
  s.Bind(1, change);
  while (s.Step()) {
    EditorialTask task = ReadTask(s);
    const bool ofStation = std::find(stations.begin(), stations.end(), task.station) != stations.end();
    // Without the check for an empty user, a caller without one would match every task that has no
    // user.
    const bool ofUser = !user.empty() && task.user == user;
    if (ofStation || ofUser) tasks.push_back(std::move(task));
  }
  return tasks;
}

// Returns 0 when there are no tasks. Numbering starts at 1, so TasksChangedAfter with 0 covers
// them all.
std::int64_t CMonitoringStore::LastTaskChange() {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT COALESCE(MAX(change), 0) FROM nv_tasks");
  return s.Step() ? s.Int(0) : 0;
}

// Moves an open task to another station and user. False means that the key is unknown or the task
// already closed.
bool CMonitoringStore::AssignTask(const std::string& key, const std::string& station, const std::string& user) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  // The number is computed from the table, not reserved: if the update matches no row, the next
  // change gets the same one.
  const std::int64_t change = NextTaskChange();
  CSqliteStatement set(*m_db, "UPDATE nv_tasks SET station = ?2, user = ?3, change = ?4 WHERE key = ?1 AND open = 1");
  set.Bind(1, key).Bind(2, station).Bind(3, user).Bind(4, change);
  set.Step();
  const bool done = sqlite3_changes(m_db->Handle()) > 0;
  transaction.Commit();
  return done;
}

// The row stays with open set to 0 and a new change number, which is how TasksChangedAfter comes
// to report the closing. Closing again returns false and does not raise the number.
bool CMonitoringStore::CloseTask(const std::string& key) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  const std::int64_t change = NextTaskChange();
  CSqliteStatement set(*m_db, "UPDATE nv_tasks SET open = 0, change = ?2 WHERE key = ?1 AND open = 1");
  set.Bind(1, key).Bind(2, change);
  set.Step();
  const bool done = sqlite3_changes(m_db->Handle()) > 0;
  transaction.Commit();
  return done;
}

// --- editorial receipts -----------------------------------------------------------------------

void CMonitoringStore::AddEditorialItem(const std::string& folder, std::int64_t number, const std::string& sender,
                                        std::int64_t time) {
  std::lock_guard lock(m_mutex);
  // The table has no unique key on folder and number, so a message sent to the same folder twice
  // is kept twice.
  CSqliteStatement put(*m_db, "INSERT INTO nv_editorial_items(folder, number, sender, time) VALUES(?1, ?2, ?3, ?4)");
  put.Bind(1, Cut(folder)).Bind(2, number).Bind(3, sender).Bind(4, time);
  put.Step();
}

// Lists the numbers in the order they were filed, repeats included.
std::vector<std::int64_t> CMonitoringStore::EditorialItems(const std::string& folder) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, "SELECT number FROM nv_editorial_items WHERE folder = ?1 ORDER BY id");
  s.Bind(1, folder);
  std::vector<std::int64_t> numbers;
  while (s.Step()) numbers.push_back(s.Int(0));
  return numbers;
}

} // namespace zav::server
