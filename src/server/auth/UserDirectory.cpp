#include "server/auth/UserDirectory.h"

#include "server/auth/PasswordHash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace zav::server {
namespace {

std::vector<std::string> SplitBars(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

bool ValidField(const std::string& text) { return text.find_first_of("|\n\r") == std::string::npos; }

std::int64_t DayNumber(const std::string& yyyymmdd) {
  int y = std::stoi(yyyymmdd.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(yyyymmdd.substr(4, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(yyyymmdd.substr(6, 2)));
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return static_cast<std::int64_t>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

bool IsDate(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

} // namespace

CUserDirectory CUserDirectory::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw UserFileError("cannot read the user file " + path);
  CUserDirectory directory;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto f = SplitBars(line);
    if (f.size() != 6 || f[0].empty() || (f[2] != "-" && !IsDate(f[2])))
      throw UserFileError(path + ", line " + std::to_string(number) + ": expected name|hash|valid until|real name|customer|group");
    directory.m_users[f[0]] = UserRecord{f[0], f[1], f[2] == "-" ? "" : f[2], f[3], f[4], f[5]};
  }
  return directory;
}

bool CUserDirectory::CreateWithDemoUser(const std::string& path, const std::string& name, const std::string& password,
                                        int iterations) {
  if (::access(path.c_str(), F_OK) == 0) return false;
  CUserDirectory directory;
  directory.Put(UserRecord{name, HashPassword(password, iterations), "", "Demo-Benutzer", "4711", "Demo"});
  directory.Save(path);
  return true;
}

std::optional<UserRecord> CUserDirectory::Find(const std::string& name) const {
  const auto it = m_users.find(name);
  if (it == m_users.end()) return std::nullopt;
  return it->second;
}

int CUserDirectory::DaysLeft(const UserRecord& user, std::int64_t now) {
  if (user.validUntil.empty()) return kNoExpiry;
  const std::int64_t left = DayNumber(user.validUntil) - now / 86400;
  if (left <= 0) return 0;
  return left > kNoExpiry ? kNoExpiry : static_cast<int>(left);
}

void CUserDirectory::Save(const std::string& path) const {
  std::ostringstream out;
  out << "# name|password hash|password valid until (YYYYMMDD or -)|real name|customer|group\n";
  for (const auto& [name, u] : m_users) {
    if (!ValidField(u.name) || !ValidField(u.passwordHash) || !ValidField(u.realName) || !ValidField(u.customer) ||
        !ValidField(u.group))
      throw UserFileError("user " + name + " has a field with '|' or a line break");
    out << u.name << '|' << u.passwordHash << '|' << (u.validUntil.empty() ? "-" : u.validUntil) << '|' << u.realName
        << '|' << u.customer << '|' << u.group << '\n';
  }
  const std::string text = out.str();
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw UserFileError("cannot write " + temporary);
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw UserFileError("cannot write " + path);
  }
}

} // namespace zav::server
