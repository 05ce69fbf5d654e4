#pragma once
// What the server keeps for the monitoring stations, in tables of the store's
// file: which users a station admits, its day or night mode and its night
// deputy, its storages (the fixed inbox, inbox storage and completed storage,
// and folders of its own) with the messages in them in arrival order, the
// profiles that route arriving messages into its inbox and how far they
// have routed, its automatic filters, the editorial tasks assigned to
// stations, and per customer the status, note and category of a message with
// the status history. Every limit is checked here, so no caller can grow a
// table without bound.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store/SqliteHandle.h"
#include "server/store/UserDataStore.h"

namespace zav::server {

struct StationFolder {
  std::int64_t id = 0;
  std::string station, name;
  std::string kind; // "INBOX", "INBOXABLAGE", "COMPLETE" or "" for a folder of the station's own
};

// One message in a storage, in arrival order.
struct StationItem {
  std::int64_t number = 0;
  std::int64_t arrived = 0;
  std::string origin; // "VERSCHOBEN" or "KOPIE" when a user moved or copied it there
};

struct MessageState {
  std::string status; // the last status word set
  std::string note;
  std::uint16_t category = 0;
};

struct HistoryEntry {
  std::int64_t time = 0;
  std::string station, user, status, note;
};

struct MonitoringProfile {
  std::int64_t id = 0;
  std::string station, user, term;
  std::vector<std::string> sources; // short names; empty: every source
};

struct AutomaticFilter {
  std::string station, name, dest, term;
  bool exclude = false; // moved out of the inbox (else copied)
  bool active = true;
};

struct EditorialTask {
  std::string key;
  std::string customer;
  std::string station;      // the station it is assigned to
  std::string user;         // the editorial user responsible, "" for a station's task
  bool info = false;        // an information task (no responsible)
  bool open = true;
  std::string title, text;
  std::int64_t number = 0;  // the message it concerns, 0 for none
  std::int64_t created = 0;
  std::int64_t change = 0;  // rises with every change of any task
};

class CMonitoringStore {
 public:
  static constexpr std::size_t kMaxOwnFolders = 200;      // per station
  static constexpr std::size_t kMaxFolderNameBytes = 4000; // UTF-8
  static constexpr std::size_t kMaxFolderItems = 20000;   // per storage; the oldest go first
  static constexpr std::size_t kMaxProfiles = 100;        // per station
  static constexpr std::size_t kMaxFilters = 100;         // per station
  static constexpr std::size_t kMaxTextLength = 4000;     // terms, notes, names (bytes)
  static constexpr std::size_t kMaxHistory = 500;         // entries kept per message
  static constexpr std::size_t kMaxTasks = 100000;        // all stations together

  // Opens the tables in the store file (creating them when missing). Throws StoreError.
  explicit CMonitoringStore(const std::string& path);
  ~CMonitoringStore();
  // Its writes take their turns with the other writers of its file (the feed's).
  void ShareWriteGate(std::shared_ptr<CWriteGate> gate);

  // --- stations (the station list itself is the directory's, CUserDataStore)
  void AddMember(const std::string& station, const std::string& user);
  bool IsMember(const std::string& station, const std::string& user);
  // 'D' day or 'N' night; a station that never chose is in day mode.
  char Mode(const std::string& station);
  void SetMode(const std::string& station, char mode);
  // The station that takes over a station's messages in its night mode ("" none).
  void SetDeputy(const std::string& station, const std::string& deputy);
  // The stations whose messages and tasks this one handles now: itself in
  // day mode, and every station in night mode whose deputy it is.
  std::vector<std::string> OwnedStations(const std::string& station);

  // --- storages: the fixed ones are made at the first look
  std::vector<StationFolder> Folders(const std::string& station);
  std::optional<StationFolder> Folder(std::int64_t id);
  std::optional<StationFolder> FolderNamed(const std::string& station, const std::string& name);
  std::optional<StationFolder> FixedFolder(const std::string& station, const std::string& kind);
  // nullopt when the station has a folder of that name or too many folders.
  std::optional<std::int64_t> CreateFolder(const std::string& station, const std::string& name);
  // Only a folder of the station's own. Its messages are never lost with it:
  // in the same transaction they move into the station's inbox storage (one
  // already there stays once). False, and nothing changed, when that would
  // take the inbox storage over its bound.
  bool DeleteFolder(std::int64_t id);
  // False when the station holds a folder of the new name already.
  bool RenameFolder(std::int64_t id, const std::string& name);
  std::vector<StationItem> Items(std::int64_t folder);
  std::int64_t CountItems(std::int64_t folder);
  // Appends the messages not in the storage yet; the oldest go beyond the limit.
  std::size_t AddItems(std::int64_t folder, const std::vector<std::int64_t>& numbers, std::int64_t arrived,
                       const std::string& origin = {});
  // Takes the messages out of the storage: how many were in it.
  std::size_t RemoveNumbers(std::int64_t folder, const std::vector<std::int64_t>& numbers);
  // Messages of the station's storages that arrived before then go.
  std::size_t Cleanup(const std::string& station, std::int64_t before);

  // --- what the customer's stations know of a message
  MessageState State(const std::string& customer, std::int64_t number);
  std::vector<MessageState> States(const std::string& customer, const std::vector<std::int64_t>& numbers);
  void SetStatus(const std::string& customer, std::int64_t number, const HistoryEntry& entry);
  void SetNote(const std::string& customer, std::int64_t number, const std::string& note);
  void SetCategory(const std::string& customer, std::int64_t number, std::uint16_t category);
  void AddHistory(const std::string& customer, std::int64_t number, const HistoryEntry& entry);
  // The same entry for each of the messages, in one write.
  void AddHistory(const std::string& customer, const std::vector<std::int64_t>& numbers, const HistoryEntry& entry);
  std::vector<HistoryEntry> History(const std::string& customer, std::int64_t number);
  // The entries of several messages together, in the order they were
  // written; the newest kMaxHistory when there are more.
  std::vector<HistoryEntry> History(const std::string& customer, const std::vector<std::int64_t>& numbers);
  // The stations that acted on the message, each once, except the one
  // asking: its own work is no reason to warn it.
  std::vector<std::string> StationsHandled(const std::string& customer, std::int64_t number, const std::string& except);

  // --- routing
  std::vector<MonitoringProfile> Profiles(const std::string& station);
  // A new profile (id 0) gets its id; nullopt for an unknown id or too many profiles.
  std::optional<std::int64_t> PutProfile(const MonitoringProfile& profile);
  bool DeleteProfile(const std::string& station, std::int64_t id);
  std::vector<AutomaticFilter> Filters(const std::string& station);
  bool PutFilter(const AutomaticFilter& filter);
  bool DeleteFilter(const std::string& station, const std::string& name);
  // How far the station's profiles have routed (nullopt: never).
  std::optional<std::int64_t> RoutedUpTo(const std::string& station);
  void SetRoutedUpTo(const std::string& station, std::int64_t number);
  // Held while a station's arrivals are routed.
  std::mutex& RoutingMutex() { return m_routing; }

  // --- editorial tasks
  // False when the store holds too many tasks.
  bool PutTask(EditorialTask task);
  std::optional<EditorialTask> Task(const std::string& key);
  // The tasks of the stations (and of the user, when given) that changed after `change`, oldest change first.
  std::vector<EditorialTask> TasksChangedAfter(const std::vector<std::string>& stations, const std::string& user,
                                               std::int64_t change);
  // The highest change of any task (0 without tasks).
  std::int64_t LastTaskChange();
  // Forwards to a station or a user (the task stays open), or closes.
  bool AssignTask(const std::string& key, const std::string& station, const std::string& user);
  bool CloseTask(const std::string& key);

  // --- the editorial system's receipts of sent messages
  void AddEditorialItem(const std::string& folder, std::int64_t number, const std::string& sender, std::int64_t time);
  std::vector<std::int64_t> EditorialItems(const std::string& folder);

 private:
  std::optional<StationFolder> FolderLocked(std::int64_t id);
  void EnsureFixed(const std::string& station);
  std::int64_t NextTaskChange();

  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex;
  std::mutex m_routing;
};

} // namespace zav::server
