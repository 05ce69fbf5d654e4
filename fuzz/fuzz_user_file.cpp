// The server's user file, as an operator (or a tool) left it: read into the
// users, or refused with a UserFileError naming the line. What is read is
// written out and read back the same, and every user's password time is
// worked out without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"

using namespace zav::server;

namespace {

struct Folder {
  Folder() {
    char pattern[] = "/tmp/zavfuzz-users-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    path = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  CUserDirectory users;
  try {
    users = CUserDirectory::Parse(std::string(reinterpret_cast<const char*>(data), size), "users.txt");
  } catch (const UserFileError&) {
    return 0;
  }
  for (const auto& [name, user] : users.Users()) {
    const int days = CUserDirectory::DaysLeft(user, 1700000000);
    if (days < 0 || days > CUserDirectory::kNoExpiry) __builtin_trap();
    (void)HashIterations(user.passwordHash);
  }
  const std::string file = folder.path + "/users.txt";
  try {
    users.Save(file);
  } catch (const UserFileError&) {
    return 0; // a record the file form cannot hold is refused, never written broken
  }
  const CUserDirectory again = CUserDirectory::Load(file);
  if (again.Size() != users.Size()) __builtin_trap();
  for (const auto& [name, user] : users.Users()) {
    const auto back = again.Find(name);
    if (!back || back->passwordHash != user.passwordHash || back->realName != user.realName ||
        back->validUntil != user.validUntil || back->group != user.group || back->customer != user.customer)
      __builtin_trap();
  }
  return 0;
}
