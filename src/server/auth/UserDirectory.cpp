/*
 * Reads the user file into a map by name, answers questions about its users and writes it back.
 * Load checks the file's permissions and leaves the text to Parse, which either returns a whole
 * directory or throws; a password hash that is weak or unreadable only adds a warning. Save writes
 * the format Parse reads, with "-" for an empty expiry date and the last field left out for a user
 * who is not inactive. Dates stay YYYYMMDD text and become day numbers only in DaysLeft.
 */
#include "server/auth/UserDirectory.h"

#include "server/auth/PasswordHash.h"

#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <tuple>
#include <vector>

namespace zav::server {
namespace {

// Empty fields are kept, so n bars give n + 1 fields: "a||b" gives "a", "" and "b". Parse relies
// on this to count them.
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

// Days since 1970-01-01 in the Gregorian calendar. Expects eight digits, as IsDate checks;
// std::stoi would throw on other text.
std::int64_t DayNumber(const std::string& yyyymmdd) {
  int y = std::stoi(yyyymmdd.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(yyyymmdd.substr(4, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(yyyymmdd.substr(6, 2)));
  // The year is taken to start in March, which puts the leap day at its end; January and February
  // belong to the year before.
  y -= m <= 2;
  // Rounds down for a negative year too: January of year 0000 gives y = -1 and era -1, where plain
  // division would give 0 and yoe would wrap.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 0 for 1 March, 305 for 31 December, 306 for 1 January. Adding -3 to the
  // unsigned month wraps around to the right value.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // For 19700101, era is 4, yoe 369 and doy 306: 584388 + 134685 + 92 - 3 + 306 - 719468 = 0.
  return static_cast<std::int64_t>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

bool IsDate(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

} // namespace

// Stricter than IsDate: the day must exist in the calendar and be no earlier than 1970. 20000229
// passes, 21000229 does not, since 2100 is no leap year.
bool IsInactivityDate(const std::string& day) {
  if (!IsDate(day)) return false;
  const int year = std::stoi(day.substr(0, 4));
  const int month = std::stoi(day.substr(4, 2));
  const int date = std::stoi(day.substr(6, 2));
  if (year < 1970 || month < 1 || month > 12 || date < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return date <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

CUserDirectory CUserDirectory::Load(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw UserFileError("cannot read the user file " + path + ": " + std::strerror(errno));
  struct stat info {};
  // Asks the open descriptor and not the path, so the permissions judged below belong to the very
  // file that is read, even if the path is replaced meanwhile.
  const bool statted = ::fstat(fd, &info) == 0;
  std::string content;
  char buffer[8192];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  // n is 0 at the end of the file and negative after a failed read, so a partly read file is never
  // parsed.
  if (n < 0 || !statted) throw UserFileError("cannot read the user file " + path);
  // Whoever can write the file can give any user a new password hash, so this stops the load;
  // being readable by others only warns.
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    throw UserFileError("the user file " + path + " may be changed by other users; make it the owner's alone (chmod 600 " +
                        path + ")");

  CUserDirectory directory = Parse(std::move(content), path);
  if (info.st_mode & (S_IRGRP | S_IROTH))
    directory.m_warnings.insert(directory.m_warnings.begin(),
                                "the user file " + path + " is readable by other users (chmod 600 " + path + ")");
  return directory;
}

CUserDirectory CUserDirectory::Parse(std::string content, const std::string& path) {
  CUserDirectory directory;
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    // Left in place, the mark would become part of the first user's name or hide the '#' of a
    // leading comment.
    content.erase(0, 3);
    directory.m_warnings.push_back(path + " starts with a byte order mark; it is ignored");
  }
  std::map<std::string, int> lineOf;
  std::istringstream in(content);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // std::getline keeps the '\r' of a CRLF line, which would end up in the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto f = SplitBars(line);
    const std::string where = path + ", line " + std::to_string(number);
    if (f.size() < 6 || f.size() > 7 || f[0].empty() || (f[2] != "-" && !IsDate(f[2])) ||
        (f.size() == 7 && f[6] != "-" && !IsInactivityDate(f[6])))
      throw UserFileError(where + ": expected name|hash|valid until|real name|customer|group[|inactive since]");
    // emplace leaves an existing entry as it is, so `earlier` still holds the line of the first
    // definition.
    if (const auto [earlier, added] = lineOf.emplace(f[0], number); !added)
      throw UserFileError(where + ": the user \"" + f[0] + "\" is already defined in line " +
                          std::to_string(earlier->second));
    const int iterations = HashIterations(f[1]);
    if (iterations == 0)
      directory.m_warnings.push_back(where + ": the password hash of \"" + f[0] + "\" cannot be read; the user " +
                                     "cannot sign in until the password is set again");
    else if (iterations < kMinSafeHashIterations)
      directory.m_warnings.push_back(where + ": the password hash of \"" + f[0] + "\" is weak (" +
                                     std::to_string(iterations) + " iterations); set the password again");
    // A missing seventh field and "-" mean the same and are both kept as an empty string.
    const std::string inactive = f.size() == 7 && f[6] != "-" ? f[6] : "";
    directory.m_users[f[0]] = UserRecord{f[0], f[1], f[2] == "-" ? "" : f[2], f[3], f[4], f[5], inactive};
  }
  return directory;
}

// The hash of a random password that is not kept, with the iteration count most common among the
// users, so that checking against it takes about as long as checking a typical user's hash.
std::string CUserDirectory::DecoyHash() const {
  std::map<int, int> counts;
  for (const auto& [name, user] : m_users)
    if (const int iterations = HashIterations(user.passwordHash)) ++counts[iterations];
  int iterations = kDefaultHashIterations;
  int most = 0;
  // The map runs from low to high and only a larger count wins, so a tie goes to fewer iterations:
  // two users at 50000 and two at 100000 give 50000. With no readable hash the default stays.
  for (const auto& [value, count] : counts)
    if (count > most) std::tie(iterations, most) = std::pair(value, count);
  return HashPassword(RandomHex(16), iterations);
}

// Returns false and leaves the file alone when the path already exists.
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
  // Whole UTC days. 19700103 is day 2: at now 100000, in day 1, one day is left; from 172800 on
  // there is none.
  const std::int64_t left = DayNumber(user.validUntil) - now / 86400;
  if (left <= 0) return 0;
  return left > kNoExpiry ? kNoExpiry : static_cast<int>(left);
}

// The whole text is built in memory first, so a field that is refused throws before the existing
// file is touched.
void CUserDirectory::Save(const std::string& path) const {
  std::ostringstream out;
  out << "# name|password hash|password valid until (YYYYMMDD or -)|real name|customer|group[|inactive since]\n";
  for (const auto& [name, u] : m_users) {
    // A '|' would shift the fields after it and a line break would start another record when the
    // file is next parsed.
    if (!ValidField(u.name) || !ValidField(u.passwordHash) || !ValidField(u.realName) || !ValidField(u.customer) ||
        !ValidField(u.group))
      throw UserFileError("user " + name + " has a field with '|' or a line break");
    out << u.name << '|' << u.passwordHash << '|' << (u.validUntil.empty() ? "-" : u.validUntil) << '|' << u.realName
        << '|' << u.customer << '|' << u.group;
    if (!u.inactiveSince.empty()) {
      // Parse refuses a whole file over one bad inactivity date, so none may be written.
      if (!IsInactivityDate(u.inactiveSince)) throw UserFileError("user " + name + " has no valid inactivity date");
      out << '|' << u.inactiveSince;
    }
    out << '\n';
  }
  // Group or world bits of an older file go first: the new content is never theirs to read.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077)) ::chmod(path.c_str(), info.st_mode & 0700);
  if (const int error = zav::WriteFileAtomically(path, out.str(), 0600))
    throw UserFileError("cannot write " + path + ": " + std::strerror(error));
}

} // namespace zav::server
