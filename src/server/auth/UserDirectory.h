#pragma once
// The server's users, from a text file of one user a line (owner-only access):
//
//   # name|password hash|password valid until (YYYYMMDD or -)|real name|customer|group[|inactive since]
//   demo|pbkdf2-sha256$…|-|Demo-Benutzer|4711|Redaktion
//   kollege|pbkdf2-sha256$…|-|Kollege|4711|Redaktion|20260301
//
// The last field is optional: the day from which the usage reports list the
// user as inactive (YYYYMMDD, from 1970 on).
// Passwords exist only as salted hashes (PasswordHash.h). A file that others
// may change, or that names a user twice, is refused; one that others may
// read, that starts with a byte order mark or holds weak or unreadable
// hashes is taken with a warning.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zav::server {

class UserFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UserRecord {
  std::string name;
  std::string passwordHash;
  std::string validUntil; // YYYYMMDD, empty = never expires
  std::string realName;
  std::string customer;
  std::string group;
  std::string inactiveSince = {}; // YYYYMMDD, empty = active
};

// A day YYYYMMDD that exists, from 1970 on.
bool IsInactivityDate(const std::string& day);

class CUserDirectory {
 public:
  // Reads the file; throws UserFileError naming the line of a malformed entry.
  static CUserDirectory Load(const std::string& path);
  // The same for the file's text (`path` names the file in the messages).
  static CUserDirectory Parse(std::string content, const std::string& path);
  // When the file does not exist: writes it with one demo user and returns true.
  static bool CreateWithDemoUser(const std::string& path, const std::string& name, const std::string& password,
                                 int iterations);

  // What the last Load found questionable, one text each (file and line named).
  const std::vector<std::string>& Warnings() const { return m_warnings; }

  std::optional<UserRecord> Find(const std::string& name) const;
  // Days the password stays valid from `today` (YYYYMMDD), 0 when expired;
  // `noExpiry` for a password without end.
  static constexpr int kNoExpiry = 9999;
  static int DaysLeft(const UserRecord& user, std::int64_t now);

  void Put(const UserRecord& user) { m_users[user.name] = user; }
  // Replaces the file atomically (a fresh temporary file beside it), readable
  // by its owner only.
  void Save(const std::string& path) const;
  std::size_t Size() const { return m_users.size(); }
  const std::map<std::string, UserRecord>& Users() const { return m_users; }
  // A hash of a random password with the iteration count most users' hashes
  // have: an unknown user name costs the same work as a known one.
  std::string DecoyHash() const;

 private:
  std::map<std::string, UserRecord> m_users;
  std::vector<std::string> m_warnings;
};

} // namespace zav::server
