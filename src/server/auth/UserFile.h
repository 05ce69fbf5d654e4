#pragma once
// The users a running server knows: read from the user file and read again
// when the file changes (another file, size or modification time), so that a
// password set or a user added from the command line counts at once. A
// changed file that cannot be read leaves the users as they were; the reason
// is reported once. Thread-safe.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <sys/stat.h>

#include "server/auth/UserDirectory.h"

namespace zav::server {

struct UserSnapshot {
  CUserDirectory users;
  std::string decoyHash; // what an unknown name is checked against
};

class CUserFile {
 public:
  using Report = std::function<void(const std::string&)>;
  using Reloaded = std::function<void(const UserSnapshot&)>;

  // Without a file: these users, for good.
  explicit CUserFile(CUserDirectory users = {});

  // Reads the file (throws UserFileError) and follows it from now on. Warnings
  // and reload failures go to `report`; `reloaded` learns each later reading.
  void Follow(const std::string& path, Report report, Reloaded reloaded = {});

  // The users now. The file is looked at when `look` is set, else at most
  // once a second.
  std::shared_ptr<const UserSnapshot> Current(bool look = false);

  // Changes one user's record: in the file (changed under its lock and
  // replaced atomically) when there is one, else in memory. False when the
  // user is unknown; throws UserFileError when the file cannot be written.
  bool ChangeUser(const std::string& name, const std::function<void(UserRecord&)>& change);

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modified = 0; // nanoseconds
    bool operator==(const Identity&) const = default;
  };
  static Identity IdentityOf(const struct stat& info);
  std::shared_ptr<const UserSnapshot> Read(Identity& identity);

  std::mutex m_mutex; // guards everything below
  std::string m_path;
  Report m_report;
  Reloaded m_reloaded;
  Identity m_identity;
  Identity m_failed; // the file last found unreadable, reported once
  std::chrono::steady_clock::time_point m_lastLook;
  std::shared_ptr<const UserSnapshot> m_current;
};

} // namespace zav::server
