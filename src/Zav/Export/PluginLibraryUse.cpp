#include "Export/PluginLibraryUse.h"

#include <QDir>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace {

struct LibraryUses {
  std::mutex mutex;
  std::condition_variable freed;
  std::set<QString> held;
  std::map<QString, int> waiting;
};

LibraryUses& Uses() {
  static LibraryUses uses;
  return uses;
}

// The same file under another spelling is the same library.
QString KeyOf(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

} // namespace

std::unique_ptr<CPluginLibraryUse> CPluginLibraryUse::Acquire(const QString& path, std::chrono::milliseconds wait) {
  QString key = KeyOf(path);
  LibraryUses& uses = Uses();
  std::unique_lock lock(uses.mutex);
  ++uses.waiting[key];
  const bool free = uses.freed.wait_for(lock, wait, [&] { return !uses.held.contains(key); });
  if (--uses.waiting[key] == 0) uses.waiting.erase(key);
  if (!free) return nullptr;
  uses.held.insert(key);
  return std::unique_ptr<CPluginLibraryUse>(new CPluginLibraryUse(std::move(key)));
}

int CPluginLibraryUse::Waiting(const QString& path) {
  LibraryUses& uses = Uses();
  std::lock_guard lock(uses.mutex);
  const auto found = uses.waiting.find(KeyOf(path));
  return found == uses.waiting.end() ? 0 : found->second;
}

CPluginLibraryUse::~CPluginLibraryUse() {
  LibraryUses& uses = Uses();
  {
    std::lock_guard lock(uses.mutex);
    uses.held.erase(m_key);
  }
  uses.freed.notify_all();
}
