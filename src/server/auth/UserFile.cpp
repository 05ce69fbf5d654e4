/*
 * Hands out the users as immutable shared snapshots and swaps in a new one when the user file
 * changes. Current compares the file's stat data with what the last reading saw and calls Read
 * only when they differ; ChangeUser edits the file, or the copy in memory, and replaces the
 * snapshot itself. One mutex covers all of this, so the report and change callbacks run locked and
 * must not call back into the same object.
 */
#include "server/auth/UserFile.h"

#include "platform/AtomicFile.h"

#include <cstring>

namespace zav::server {

namespace {

std::shared_ptr<const UserSnapshot> Snapshot(CUserDirectory users) {
  auto snapshot = std::make_shared<UserSnapshot>();
  // Computed before the move below, after which the contents of users can no longer be relied on.
  snapshot->decoyHash = users.DecoyHash();
  snapshot->users = std::move(users);
  return snapshot;
}

} // namespace

CUserFile::CUserFile(CUserDirectory users) : m_current(Snapshot(std::move(users))) {}

CUserFile::Identity CUserFile::IdentityOf(const struct stat& info) {
  return Identity{info.st_dev, info.st_ino, info.st_size,
                  static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Looked at before the file is read: a change made while it is read shows at the next look.
std::shared_ptr<const UserSnapshot> CUserFile::Read(Identity& identity) {
  struct stat info {};
  if (::stat(m_path.c_str(), &info) == 0) identity = IdentityOf(info);
  auto directory = CUserDirectory::Load(m_path);
  for (const std::string& warning : directory.Warnings()) m_report(warning);
  return Snapshot(std::move(directory));
}

void CUserFile::Follow(const std::string& path, Report report, Reloaded reloaded) {
  std::lock_guard lock(m_mutex);
  m_path = path;
  m_report = report ? std::move(report) : [](const std::string&) {};
  m_reloaded = std::move(reloaded);
  Identity identity;
  m_current = Read(identity);
  m_identity = identity;
  m_lastLook = std::chrono::steady_clock::now();
}

std::shared_ptr<const UserSnapshot> CUserFile::Current(bool look) {
  std::shared_ptr<const UserSnapshot> fresh;
  Reloaded reloaded;
  {
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (m_path.empty() || (!look && now - m_lastLook < std::chrono::seconds(1))) return m_current;
    m_lastLook = now;
    struct stat info {};
    // A file that stat cannot reach gets the default Identity, whose size of -1 matches no real
    // file.
    const Identity seen = ::stat(m_path.c_str(), &info) == 0 ? IdentityOf(info) : Identity{};
    if (seen == m_identity || seen == m_failed) return m_current;
    try {
      Identity identity;
      fresh = Read(identity);
      m_identity = identity;
      m_failed = Identity{};
      m_current = fresh;
      m_report("read the user file " + m_path + " again: " + std::to_string(fresh->users.Size()) + " users");
      reloaded = m_reloaded;
    } catch (const std::exception& e) {
      // Remembering what was seen keeps the same broken file from being read and reported at each
      // look; once its identity changes, it is tried again.
      m_failed = seen;
      m_report(std::string(e.what()) + "; the users stay as they were");
      return m_current;
    }
  }
  // Called after the lock is released, so this callback may use Current itself.
  if (reloaded) reloaded(*fresh);
  return fresh;
}

bool CUserFile::ChangeUser(const std::string& name, const std::function<void(UserRecord&)>& change) {
  std::lock_guard lock(m_mutex);
  if (m_path.empty()) {
    // Readers may still hold the current snapshot, so the change goes into a copy.
    CUserDirectory users = m_current->users;
    auto user = users.Find(name);
    if (!user) return false;
    change(*user);
    users.Put(*user);
    m_current = Snapshot(std::move(users));
    return true;
  }
  zav::FileLock fileLock;
  if (const int error = fileLock.Acquire(m_path, false, 0600))
    throw UserFileError("cannot open the user file " + m_path + ": " + std::strerror(error));
  // Loaded under the file lock instead of taken from m_current, so that changes written since the
  // last reading survive the save.
  CUserDirectory users = CUserDirectory::Load(m_path);
  auto user = users.Find(name);
  if (!user) return false;
  change(*user);
  users.Put(*user);
  users.Save(m_path);
  // The sessions' next look finds the file as this change left it.
  Identity identity;
  m_current = Read(identity);
  m_identity = identity;
  m_failed = Identity{};
  return true;
}

} // namespace zav::server
