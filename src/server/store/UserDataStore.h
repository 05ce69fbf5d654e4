#pragma once
// What the server keeps per user besides options and templates, in tables of
// the store's file: the storage folders with their hits (own ones, and those
// other users sent, waiting for approval), cost centres, the chosen group and
// shortcut; and the directory data every user sees: the users of the
// editorial system, the monitoring stations and the editorial folder tree.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store/SqliteHandle.h"

namespace zav::server {

struct StoredFolder {
  std::int64_t id = 0;
  std::string owner;
  std::string name;
  bool received = false; // sent by another user, not yet approved
  std::string sender;
  std::string note;
  std::int64_t hits = 0;
};

// The editorial system is each customer's own: its users and folders carry
// the customer they belong to.
struct EditorialUser {
  std::string name, shortcut, firstName, lastName, team;
  bool loggedIn = false;
  std::string customer = {};
};

struct MonitoringStation {
  std::string code, description, user, customer;
  bool online = false;
  std::string modes; // "D", "N" or "DN"
};

struct EditorialFolder {
  std::string id, parent, name; // parent "" for a folder directly under the root
  bool readOnly = false;
  std::string customer = {};
};

class CUserDataStore {
 public:
  static constexpr std::size_t kMaxFolders = 500;         // own (and approved) ones, per user
  // Received folders waiting for approval count apart from a user's own, so
  // that senders cannot fill them: at most this many per receiver, and of
  // those this many from one sender.
  static constexpr std::size_t kMaxPendingReceived = 100;
  static constexpr std::size_t kMaxPendingFromOneSender = 10;
  static constexpr std::size_t kMaxFolderHits = 1000;     // per folder
  static constexpr std::size_t kMaxCostCentres = 200;     // per user
  static constexpr std::size_t kMaxNameLength = 200;      // folder and cost-centre names, in bytes

  // Opens the tables in the store file (creating them when missing). Throws StoreError.
  explicit CUserDataStore(const std::string& path);
  ~CUserDataStore();

  // --- storage folders: own ones first, then received ones, each by name
  std::vector<StoredFolder> Folders(const std::string& owner);
  std::optional<StoredFolder> Folder(const std::string& owner, const std::string& name);
  std::optional<StoredFolder> FolderById(std::int64_t id);
  // False when the owner holds a folder of that name or too many own folders.
  bool CreateFolder(const std::string& owner, const std::string& name);
  void DeleteFolder(std::int64_t id);
  // False when the owner holds a folder of the new name already.
  bool RenameFolder(std::int64_t id, const std::string& newName);
  // Adds the numbers not in the folder yet, up to its limit; how many went in.
  std::size_t AddHits(std::int64_t id, const std::vector<std::int64_t>& numbers);
  std::size_t RemoveHits(std::int64_t id, const std::vector<std::int64_t>& numbers);
  std::vector<std::int64_t> Hits(std::int64_t id);
  // A copy of the folder with its hits among each receiver's folders, waiting
  // for approval, under a name the receiver does not use yet; all receivers
  // or none (`refusedBy` names the first that cannot take it).
  enum class Sending { Sent, NoFolder, ReceiverFull, TooManyFromSender };
  struct SendResult {
    Sending outcome = Sending::Sent;
    std::string refusedBy;
  };
  SendResult SendFolder(std::int64_t id, const std::vector<std::string>& receivers, const std::string& note);
  // Approval makes a received folder the receiver's own (under newName when
  // given).
  enum class Approval { Approved, NoFolder, NameTaken, TooManyFolders };
  Approval ApproveFolder(std::int64_t id, const std::string& newName);

  // --- cost centres, group, shortcut
  std::vector<std::string> CostCentres(const std::string& user);
  // False when the list is full.
  bool AddCostCentre(const std::string& user, const std::string& name);
  bool DeleteCostCentre(const std::string& user, const std::string& name);
  std::optional<std::string> ChosenGroup(const std::string& user);
  void ChooseGroup(const std::string& user, const std::string& group);
  std::vector<std::string> Groups();
  void PutGroup(const std::string& group);
  std::string Shortcut(const std::string& user);
  void PutShortcut(const std::string& user, const std::string& shortcut);

  // --- directory data
  // The customer's editorial users and folders.
  std::vector<EditorialUser> EditorialUsers(const std::string& customer);
  void PutEditorialUser(const EditorialUser& user);
  std::vector<MonitoringStation> Stations(const std::string& customer);
  void PutStation(const MonitoringStation& station);
  std::vector<EditorialFolder> EditorialFolders(const std::string& customer);
  void PutEditorialFolder(const EditorialFolder& folder);

 private:
  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex;
};

} // namespace zav::server
