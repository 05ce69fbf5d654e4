#include "platform/ProfileCache.h"

#include "platform/AtomicFile.h"
#include "platform/SettingsCheckScope.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace zav {

namespace {

// What tells one version of a file from the next: an atomic replacement gives
// a new inode, an in-place write new times (and usually a new size).
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool Exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// File times come from a coarse clock: a write in the same tick as the read
// before it can leave the same stamp. A file changed this recently is read
// again at its next use, by which time a later write shows in its times.
constexpr long long kRacyNanoseconds = 50'000'000;

bool Racy(const FileStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return ns(now) - ns(stamp.modified) < kRacyNanoseconds;
}

struct Entry {
  FileStamp stamp;
  std::string pendingCopy; // where an in-place rewrite of the file parks its copy
  SharedProfile document;
  // Read while the file's times could still hide a change: kept only for the
  // scope it was read in, never matched by its stamp.
  bool racy = false;
};

// A handful of settings files per process; the bound only guards against a
// caller that walks many files.
constexpr std::size_t kMaxEntries = 64;

std::mutex g_lock;
std::unordered_map<std::string, Entry> g_entries;
std::atomic<std::size_t> g_loads{0};

// False when the copy was not kept (the file changed too recently to tell,
// and no scope is open to keep it for).
bool Put(const std::string& path, const FileStamp& stamp, SharedProfile document) {
  const bool racy = Racy(stamp);
  std::lock_guard guard(g_lock);
  // An older copy must not outlive a newer content that could not be kept.
  if (racy && CurrentScopeId() == 0) {
    g_entries.erase(path);
    return false;
  }
  if (g_entries.size() >= kMaxEntries && !g_entries.contains(path)) g_entries.clear();
  g_entries[path] = Entry{stamp, PendingCopyPathOf(path), std::move(document), racy};
  return true;
}

} // namespace

SharedProfile CachedProfile(const std::string& path, const std::function<std::optional<ProfileDocument>()>& load) {
  if (CheckedInScope(path)) {
    std::lock_guard guard(g_lock);
    const auto found = g_entries.find(path);
    if (found != g_entries.end()) return found->second.document;
  }
  // Taken before the read: a change during the read leaves a stamp that no
  // longer matches, so the next read loads again.
  const std::optional<FileStamp> stamp = StampOf(path);
  if (stamp) {
    std::lock_guard guard(g_lock);
    const auto found = g_entries.find(path);
    if (found != g_entries.end() && !found->second.racy && found->second.stamp == *stamp &&
        !Exists(found->second.pendingCopy)) {
      MarkCheckedInScope(path);
      return found->second.document;
    }
  }
  std::optional<ProfileDocument> loaded = load();
  ++g_loads;
  if (!loaded) {
    std::lock_guard guard(g_lock);
    g_entries.erase(path);
    return nullptr;
  }
  auto document = std::make_shared<const ProfileDocument>(std::move(*loaded));
  // A pending copy is preferred over the file until the next writer settles
  // it: such a read is not kept.
  if (stamp && !Exists(PendingCopyPathOf(path)) && Put(path, *stamp, document)) MarkCheckedInScope(path);
  return document;
}

void StoreProfile(const std::string& path, ProfileDocument written) {
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp || Exists(PendingCopyPathOf(path))) {
    std::lock_guard guard(g_lock);
    g_entries.erase(path);
    return;
  }
  Put(path, *stamp, std::make_shared<const ProfileDocument>(std::move(written)));
}

std::size_t ProfileLoadCount() { return g_loads.load(); }

} // namespace zav
