#pragma once
// The server's users, from a text file of one user a line (owner-only access):
//
//   # name|password hash|password valid until (YYYYMMDD or -)|real name|customer|group
//   demo|pbkdf2-sha256$…|-|Demo-Benutzer|4711|Redaktion
//
// Passwords exist only as salted hashes (PasswordHash.h).
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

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
};

class CUserDirectory {
 public:
  // Reads the file; throws UserFileError naming the line of a malformed entry.
  static CUserDirectory Load(const std::string& path);
  // When the file does not exist: writes it with one demo user and returns true.
  static bool CreateWithDemoUser(const std::string& path, const std::string& name, const std::string& password,
                                 int iterations);

  std::optional<UserRecord> Find(const std::string& name) const;
  // Days the password stays valid from `today` (YYYYMMDD), 0 when expired;
  // `noExpiry` for a password without end.
  static constexpr int kNoExpiry = 9999;
  static int DaysLeft(const UserRecord& user, std::int64_t now);

  void Put(const UserRecord& user) { m_users[user.name] = user; }
  // Replaces the file atomically, readable by its owner only.
  void Save(const std::string& path) const;
  std::size_t Size() const { return m_users.size(); }

 private:
  std::map<std::string, UserRecord> m_users;
};

} // namespace zav::server
