#include "platform/WinRegistry.h"

#include "platform/AtomicFile.h"
#include "platform/FileStamp.h"
#include "platform/KnownFolders.h"
#include "platform/RegistryTree.h"
#include "platform/SettingsCheckScope.h"
#include "platform/Utf.h"
#include "platform/UserNotify.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>

using zav::RegistryKey;
using zav::RegistryValue;

namespace {

enum class Root : unsigned { ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2, Users = 3 };
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
constexpr std::uintptr_t kPredefinedBase = 0x80000000u;
constexpr size_t kMaxKeyNameLength = 255;

struct OpenKey {
  Root root;
  std::vector<std::u16string> path;
  REGSAM access;
};

std::string HiveFileNow(Root root) {
  std::string dir = root == Root::LocalMachine ? zav::GetCommonAppDataDir() : zav::GetZavConfigDir();
  if (dir.empty()) return {};
  return dir + "/" + kRootNames[static_cast<unsigned>(root)] + ".reg";
}

// Each value read asks for its hive's file, and working the name out from the
// environment costs more than the look-up in the hive. Within one component
// call the environment stays as it was, so the names are kept for the call.
struct HivePathsOfScope {
  unsigned long scope = 0;
  std::optional<std::string> paths[std::size(kRootNames)];
};
thread_local HivePathsOfScope t_hivePaths;

// The name stays valid until this thread's next HiveFile call.
const std::string& HiveFile(Root root) {
  const unsigned long scope = zav::CurrentScopeId();
  if (scope == 0) {
    thread_local std::string t_now;
    t_now = HiveFileNow(root);
    return t_now;
  }
  if (t_hivePaths.scope != scope) t_hivePaths = HivePathsOfScope{scope, {}};
  std::optional<std::string>& kept = t_hivePaths.paths[static_cast<unsigned>(root)];
  if (!kept) kept = HiveFileNow(root);
  return *kept;
}

// A notice raised under the store's lock waits for the lock's release: the
// notifier may show UI or read settings itself.
thread_local std::optional<std::u16string> t_pendingNotice;

struct DeferredNotice {
  DeferredNotice() = default;
  DeferredNotice(const DeferredNotice&) = delete;
  DeferredNotice& operator=(const DeferredNotice&) = delete;
  ~DeferredNotice() {
    if (!t_pendingNotice) return;
    std::u16string text = std::move(*t_pendingNotice);
    t_pendingNotice.reset();
    zav::NotifyUser(text, u"Zav", MB_OK | MB_ICONWARNING);
  }
};

using zav::FileStamp;
using zav::StampOf;

RegistryKey* Walk(RegistryKey* key, const std::vector<std::u16string>& path) {
  for (const auto& part : path) {
    if (key == nullptr) return nullptr;
    key = key->FindSubkey(part);
  }
  return key;
}

// The process-wide state behind the handles: open keys and the hives last read.
class RegistryStore {
 public:
  static RegistryStore& Instance() {
    static RegistryStore store;
    return store;
  }

  std::mutex& Mutex() { return m_mutex; }

  LONG Resolve(HKEY key, OpenKey& out) const {
    auto id = reinterpret_cast<std::uintptr_t>(key);
    if (id >= kPredefinedBase && id <= kPredefinedBase + 3) {
      out = OpenKey{static_cast<Root>(id - kPredefinedBase), {}, KEY_ALL_ACCESS};
      return ERROR_SUCCESS;
    }
    auto it = m_handles.find(id);
    if (it == m_handles.end()) return ERROR_INVALID_HANDLE;
    out = it->second;
    return ERROR_SUCCESS;
  }

  HKEY AddHandle(OpenKey key) {
    std::uintptr_t id = m_nextHandle;
    m_nextHandle += 4;
    if (m_nextHandle >= kPredefinedBase) m_nextHandle = 0x1000;
    m_handles[id] = std::move(key);
    return reinterpret_cast<HKEY>(id);
  }

  LONG CloseHandle(HKEY key) {
    auto id = reinterpret_cast<std::uintptr_t>(key);
    if (id >= kPredefinedBase && id <= kPredefinedBase + 3) return ERROR_SUCCESS;
    return m_handles.erase(id) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }

  // The hive as it is on disk now (re-read only when the file changed), or,
  // while a write batch holds changes of it, as those changes left it.
  LONG Load(Root root, RegistryKey*& out) {
    const std::string& path = HiveFile(root); // nothing below asks for a hive's name again
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    Cached& cached = m_cache[path];
    if (cached.root && m_pending.contains(path)) {
      out = cached.root.get();
      return ERROR_SUCCESS;
    }
    if (cached.root && zav::CheckedInScope(path)) {
      out = cached.root.get();
      return ERROR_SUCCESS;
    }
    FileStamp stamp = StampOf(path);
    if (cached.root && cached.stamp == stamp) {
      zav::MarkCheckedInScope(path);
      out = cached.root.get();
      return ERROR_SUCCESS;
    }
    int error = 0;
    auto bytes = stamp.exists ? zav::ReadFileBytes(path, &error) : std::optional<std::string>();
    if (!bytes && stamp.exists && error != ENOENT) {
      cached = {};
      zav::ForgetCheckedInScope(path);
      return zav::ErrnoToWin32(error);
    }
    cached.root = bytes ? zav::ParseHive(*bytes).root : std::make_unique<RegistryKey>();
    cached.stamp = stamp;
    zav::MarkCheckedInScope(path);
    out = cached.root.get();
    return ERROR_SUCCESS;
  }

  using Change = std::function<LONG(RegistryKey&, bool&)>;

  // Runs change on the current content of the hive under its file lock and
  // saves the result when change reports one. While a write batch is open,
  // change runs on the hive as the batch has it so far and replay (a copy of
  // the change that owns all it needs; change itself when none is given) is
  // kept for the batch's end, which runs every kept change of the hive on its
  // content then and writes it once.
  LONG Modify(Root root, const Change& change, const Change& replay = {}) {
    if (m_batchDepth > 0) return ModifyInBatch(root, change, replay ? replay : change);
    return ModifyNow(root, change);
  }

  void BeginBatch() { ++m_batchDepth; }
  // The outermost end writes every hive the batch changed.
  void EndBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    std::map<std::string, Pending> pending = std::move(m_pending);
    m_pending.clear();
    // A named reference, not a structured binding: clang before 16 cannot capture one.
    for (auto& entry : pending) {
      Pending& hive = entry.second;
      ModifyNow(hive.root, [&](RegistryKey& fresh, bool& changed) -> LONG {
        for (const Change& replay : hive.changes) {
          bool one = false;
          replay(fresh, one);  // a change that no longer applies (the key went meanwhile) is left out
          changed = changed || one;
        }
        return ERROR_SUCCESS;
      });
    }
  }

 private:
  struct Pending {
    Root root;
    std::vector<Change> changes;
  };

  LONG ModifyInBatch(Root root, const Change& change, const Change& replay) {
    const std::string path = HiveFile(root);
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    RegistryKey* working = nullptr;
    if (!m_pending.contains(path)) {
      // The first change of the hive in this batch: its content from the disk, as a change would read it.
      int error = 0;
      auto bytes = zav::ReadFileBytes(path, &error);
      if (!bytes && error != ENOENT) return zav::ErrnoToWin32(error);
      Cached& cached = m_cache[path];
      cached.root = zav::ParseHive(bytes ? *bytes : std::string()).root;
      cached.stamp = StampOf(path);
      zav::MarkCheckedInScope(path);
      m_pending[path] = Pending{root, {}};
    }
    working = m_cache[path].root.get();
    bool changed = false;
    const LONG result = change(*working, changed);
    if (result != ERROR_SUCCESS || !changed) return result;
    m_pending[path].changes.push_back(replay);
    return ERROR_SUCCESS;
  }

  LONG ModifyNow(Root root, const Change& change) {
    const std::string path = HiveFile(root);
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    if (root != Root::LocalMachine) zav::CreateDirectories(path.substr(0, path.rfind('/')), 0700);
    zav::FileLock lock;
    int error = lock.Acquire(path + ".lock", true, 0600);
    if (error != 0) return zav::ErrnoToWin32(error);
    zav::RemoveStaleSaves(path);
    auto bytes = zav::ReadFileBytes(path, &error);
    if (!bytes && error != ENOENT) return zav::ErrnoToWin32(error);
    zav::ParsedHive hive = zav::ParseHive(bytes ? *bytes : std::string());
    bool changed = false;
    LONG result = change(*hive.root, changed);
    if (result != ERROR_SUCCESS || !changed) return result;
    if (hive.badLines > 0 && bytes) KeepDamagedCopy(path, *bytes);
    error = zav::WriteFileAtomically(path, zav::SerializeHive(*hive.root), 0600);
    if (error != 0) return zav::ErrnoToWin32(error);
    Cached& cached = m_cache[path];
    cached.root = std::move(hive.root);
    cached.stamp = StampOf(path);
    return ERROR_SUCCESS;
  }

  struct Cached {
    FileStamp stamp;
    std::unique_ptr<RegistryKey> root;
  };

  // Lines we could not read would vanish with the next save: keep the old file.
  static void KeepDamagedCopy(const std::string& path, const std::string& bytes) {
    const std::string copy = path + ".bak";
    if (zav::WriteFileAtomically(copy, bytes, 0600) != 0) return;
    t_pendingNotice = zav::Utf8ToUtf16("The settings file " + path +
                                       " was damaged. Readable settings were kept; the old file was saved as " +
                                       copy + ".");
  }

  std::mutex m_mutex;
  std::map<std::uintptr_t, OpenKey> m_handles;
  std::uintptr_t m_nextHandle = 0x1000;
  std::map<std::string, Cached> m_cache;
  int m_batchDepth = 0;
  std::map<std::string, Pending> m_pending;  // hives a batch changed, by file
};

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

bool ValidKeyPath(const std::vector<std::u16string>& parts) {
  return std::all_of(parts.begin(), parts.end(), [](const auto& p) { return p.size() <= kMaxKeyNameLength; });
}

// Opens the handle's key for reading; result in key.
LONG ReadKey(RegistryStore& store, HKEY handle, REGSAM needed, OpenKey& open, RegistryKey*& key) {
  LONG result = store.Resolve(handle, open);
  if (result != ERROR_SUCCESS) return result;
  if ((open.access & needed & 0xFFFF) != (needed & 0xFFFF)) return ERROR_ACCESS_DENIED;
  RegistryKey* root = nullptr;
  result = store.Load(open.root, root);
  if (result != ERROR_SUCCESS) return result;
  key = Walk(root, open.path);
  return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// The existing key at parts below base. Keys of HKEY_CLASSES_ROOT that the
// user's hive lacks are looked up among the machine's classes
// (HKEY_LOCAL_MACHINE\SOFTWARE\Classes), as Windows merges the two; a
// handle found there refers to the machine's key.
// With node, the key found too (valid while the caller holds the lock).
bool FindExisting(RegistryStore& store, const OpenKey& base, const std::vector<std::u16string>& parts,
                  OpenKey& out, RegistryKey** node = nullptr) {
  auto lookup = [&](OpenKey from) {
    RegistryKey* root = nullptr;
    if (store.Load(from.root, root) != ERROR_SUCCESS) return false;
    RegistryKey* current = Walk(root, from.path);
    for (const auto& part : parts) {
      if (current == nullptr) break;
      current = current->FindSubkey(part);
      if (current) from.path.push_back(current->name);
    }
    if (current == nullptr) return false;
    out = std::move(from);
    if (node) *node = current;
    return true;
  };
  if (lookup(base)) return true;
  if (base.root != Root::ClassesRoot) return false;
  OpenKey machine{Root::LocalMachine, {u"SOFTWARE", u"Classes"}, base.access};
  machine.path.insert(machine.path.end(), base.path.begin(), base.path.end());
  return lookup(std::move(machine));
}

// The key at the parts of subKey below key (none when one is missing).
RegistryKey* WalkParts(RegistryKey* key, std::u16string_view subKey) {
  for (std::size_t start = 0; key && start <= subKey.size();) {
    std::size_t slash = subKey.find(u'\\', start);
    if (slash == std::u16string_view::npos) slash = subKey.size();
    if (slash > start) key = key->FindSubkey(subKey.substr(start, slash - start));
    start = slash + 1;
  }
  return key;
}

bool NamesNoSubkey(std::u16string_view subKey) { return subKey.find_first_not_of(u'\\') == std::u16string_view::npos; }

// The key at subKey (which names one) below base, the key of open: the key
// FindExisting finds, without making its path.
LONG SubkeyOf(RegistryStore& store, const OpenKey& open, RegistryKey* base, std::u16string_view subKey,
              RegistryKey*& node) {
  if ((node = WalkParts(base, subKey))) return ERROR_SUCCESS;
  if (open.root == Root::ClassesRoot) {
    RegistryKey* machine = nullptr;
    if (store.Load(Root::LocalMachine, machine) == ERROR_SUCCESS) {
      machine = WalkParts(machine, u"SOFTWARE\\Classes");
      node = WalkParts(Walk(machine, open.path), subKey);
      if (node) return ERROR_SUCCESS;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

// For a read of key's subKey in one look (key itself when subKey is empty).
LONG ReadSubkey(RegistryStore& store, HKEY key, std::u16string_view subKey, RegistryKey*& node) {
  const bool none = NamesNoSubkey(subKey);
  OpenKey open;
  const LONG status = ReadKey(store, key, none ? KEY_QUERY_VALUE : 0, open, node);
  if (status != ERROR_SUCCESS || none) return status;
  return SubkeyOf(store, open, node, subKey, node);
}

void ReadDwords(RegistryKey& node, std::span<const std::u16string_view> names, std::span<int> values) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const RegistryValue* value = node.FindValue(names[i]);
    if (value && value->type == REG_DWORD && value->data.size() == 4)
      values[i] = static_cast<int>(static_cast<DWORD>(value->data[0]) | static_cast<DWORD>(value->data[1]) << 8 |
                                   static_cast<DWORD>(value->data[2]) << 16 | static_cast<DWORD>(value->data[3]) << 24);
  }
}

LONG CopyName(std::u16string_view name, LPWSTR buffer, DWORD* size) {
  if (buffer == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
  if (*size < name.size() + 1) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG CopyData(const std::vector<BYTE>& data, BYTE* buffer, DWORD* size) {
  if (buffer == nullptr) {
    if (size) *size = static_cast<DWORD>(data.size());
    return ERROR_SUCCESS;
  }
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (*size < data.size()) {
    *size = static_cast<DWORD>(data.size());
    return ERROR_MORE_DATA;
  }
  std::copy(data.begin(), data.end(), buffer);
  *size = static_cast<DWORD>(data.size());
  return ERROR_SUCCESS;
}

// Changes the key behind the handle under the registry lock. The notice of a
// damaged hive is shown only after the lock is released.
// change must own what it uses (capture by value): a write batch runs it again later.
template <typename Change>
LONG ModifyOpenKey(HKEY handle, REGSAM needed, Change change) {
  auto& store = RegistryStore::Instance();
  DeferredNotice notice; // declared first: runs after the guard is gone
  std::lock_guard guard(store.Mutex());
  OpenKey open;
  const LONG status = store.Resolve(handle, open);
  if (status != ERROR_SUCCESS) return status;
  if ((open.access & needed) != needed) return ERROR_ACCESS_DENIED;
  return store.Modify(open.root, [path = open.path, change](RegistryKey& root, bool& changed) -> LONG {
    RegistryKey* node = Walk(&root, path);
    if (node == nullptr) return ERROR_KEY_DELETED;
    return change(*node, changed);
  });
}

LONG DeleteSubtree(HKEY handle, LPCWSTR subKey, bool onlyLeaf) {
  const auto path = zav::SplitKeyPath(View(subKey));
  if (path.empty()) return ERROR_INVALID_PARAMETER;
  return ModifyOpenKey(handle, 0, [path, onlyLeaf](RegistryKey& base, bool& changed) -> LONG {
    auto parts = path;
    const std::u16string leaf = parts.back();
    parts.pop_back();
    RegistryKey* parent = Walk(&base, parts);
    RegistryKey* target = parent ? parent->FindSubkey(leaf) : nullptr;
    if (target == nullptr) return ERROR_FILE_NOT_FOUND;
    if (onlyLeaf && !target->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->RemoveSubkey(leaf);
    changed = true;
    return ERROR_SUCCESS;
  });
}

} // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parts = zav::SplitKeyPath(View(subKey));
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  OpenKey open;
  RegistryKey* base = nullptr;
  LONG status = ReadKey(store, key, 0, open, base);
  if (status != ERROR_SUCCESS) return status;
  OpenKey found;
  if (!FindExisting(store, open, parts, found)) return ERROR_FILE_NOT_FOUND;
  found.access = access;
  *result = store.AddHandle(std::move(found));
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*keyClass*/, DWORD /*options*/,
                     REGSAM access, const void* /*security*/, PHKEY result, DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parts = zav::SplitKeyPath(View(subKey));
  if (!ValidKeyPath(parts)) return ERROR_INVALID_PARAMETER;
  auto& store = RegistryStore::Instance();
  DeferredNotice notice; // declared first: runs after the guard is gone
  std::lock_guard guard(store.Mutex());
  OpenKey open;
  RegistryKey* base = nullptr;
  LONG status = ReadKey(store, key, 0, open, base);
  if (status != ERROR_SUCCESS) return status;
  if (open.path.size() + parts.size() > zav::kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  OpenKey created = open;
  created.access = access;
  if (OpenKey found; FindExisting(store, open, parts, found)) {
    // Already there: no write, so read-only hives open fine.
    found.access = access;
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    *result = store.AddHandle(std::move(found));
    return ERROR_SUCCESS;
  }
  if ((open.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
  bool isNew = false;
  const auto create = [base = open.path, parts](RegistryKey& root, bool& changed,
                                                std::vector<std::u16string>* path) -> LONG {
    RegistryKey* current = Walk(&root, base);
    if (current == nullptr) return ERROR_KEY_DELETED;
    if (path) *path = base;
    for (const auto& part : parts) {
      RegistryKey* next = current->FindSubkey(part);
      if (next == nullptr) {
        next = current->AddSubkey(part);
        changed = true;
      }
      if (path) path->push_back(next->name);
      current = next;
    }
    return ERROR_SUCCESS;
  };
  status = store.Modify(
      open.root,
      [&](RegistryKey& root, bool& changed) -> LONG {
        const LONG result = create(root, changed, &created.path);
        isNew = changed;
        return result;
      },
      [create](RegistryKey& root, bool& changed) { return create(root, changed, nullptr); });
  if (status != ERROR_SUCCESS) return status;
  if (disposition) *disposition = isNew ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = store.AddHandle(std::move(created));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  return store.CloseHandle(key);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  OpenKey open;
  RegistryKey* node = nullptr;
  LONG status = ReadKey(store, key, KEY_QUERY_VALUE, open, node);
  if (status != ERROR_SUCCESS) return status;
  const RegistryValue* value = node->FindValue(View(valueName));
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  return CopyData(value->data, data, dataSize);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD dataSize) {
  if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes(data, data + dataSize);
  return ModifyOpenKey(key, KEY_SET_VALUE,
                       [name = std::u16string(View(valueName)), type, bytes](RegistryKey& node, bool& changed) -> LONG {
                         RegistryValue* existing = node.FindValue(name);
                         if (existing && existing->type == type && existing->data == bytes) return ERROR_SUCCESS;
                         node.SetValue(name, type, bytes);
                         changed = true;
                         return ERROR_SUCCESS;
                       });
}

LONG zav::RegQueryDwordValues(HKEY key, std::u16string_view subKey, std::span<const std::u16string_view> names,
                              std::span<int> values) {
  if (values.size() < names.size()) return ERROR_INVALID_PARAMETER;
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  RegistryKey* node = nullptr;
  if (const LONG status = ReadSubkey(store, key, subKey, node); status != ERROR_SUCCESS) return status;
  ReadDwords(*node, names, values);
  return ERROR_SUCCESS;
}

LONG zav::RegQueryDwordValueGroups(HKEY key, std::span<const std::u16string_view> subKeys,
                                   std::span<const std::u16string_view> names, std::span<int> values) {
  if (values.size() < subKeys.size() * names.size()) return ERROR_INVALID_PARAMETER;
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  // The handle and its hive are looked at once for all the groups.
  OpenKey open;
  RegistryKey* base = nullptr;
  if (const LONG status = ReadKey(store, key, 0, open, base); status != ERROR_SUCCESS) return status;
  for (std::size_t group = 0; group < subKeys.size(); ++group) {
    RegistryKey* node = base;
    if (NamesNoSubkey(subKeys[group]) ? (open.access & KEY_QUERY_VALUE) == KEY_QUERY_VALUE
                                      : SubkeyOf(store, open, base, subKeys[group], node) == ERROR_SUCCESS)
      ReadDwords(*node, names, values.subspan(group * names.size(), names.size()));
  }
  return ERROR_SUCCESS;
}

LONG zav::RegQueryValueOnce(HKEY key, std::u16string_view subKey, std::u16string_view name, DWORD& type,
                            std::vector<BYTE>& data) {
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  RegistryKey* node = nullptr;
  if (const LONG status = ReadSubkey(store, key, subKey, node); status != ERROR_SUCCESS) return status;
  const RegistryValue* value = node->FindValue(name);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  type = value->type;
  data = value->data;
  return ERROR_SUCCESS;
}

LONG zav::RegSetDwordValues(HKEY key, const std::vector<std::pair<std::u16string, DWORD>>& values) {
  return ModifyOpenKey(key, KEY_SET_VALUE, [values](RegistryKey& node, bool& changed) -> LONG {
    for (const auto& [name, value] : values) {
      std::vector<BYTE> bytes{static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                              static_cast<BYTE>(value >> 24)};
      RegistryValue* existing = node.FindValue(name);
      if (existing && existing->type == REG_DWORD && existing->data == bytes) continue;
      node.SetValue(name, REG_DWORD, std::move(bytes));
      changed = true;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  return ModifyOpenKey(key, KEY_SET_VALUE, [name = std::u16string(View(valueName))](RegistryKey& node, bool& changed) -> LONG {
    if (!node.RemoveValue(name)) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return DeleteSubtree(key, subKey, true); }

LONG SHDeleteKeyW(HKEY key, LPCWSTR subKey) { return DeleteSubtree(key, subKey, false); }

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  if (!zav::SplitKeyPath(View(subKey)).empty()) return DeleteSubtree(key, subKey, false);
  return ModifyOpenKey(key, 0, [](RegistryKey& node, bool& changed) -> LONG {
    changed = !node.values.empty() || !node.subkeys.empty();
    node.RemoveAllValues();
    node.RemoveAllSubkeys();
    return ERROR_SUCCESS;
  });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, DWORD* nameSize, DWORD* /*reserved*/,
                   DWORD* type, BYTE* data, DWORD* dataSize) {
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  OpenKey open;
  RegistryKey* node = nullptr;
  LONG status = ReadKey(store, key, KEY_QUERY_VALUE, open, node);
  if (status != ERROR_SUCCESS) return status;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const RegistryValue& value = node->values[index];
  status = CopyName(value.name, valueName, nameSize);
  if (status != ERROR_SUCCESS) return status;
  if (type) *type = value.type;
  return CopyData(value.data, data, dataSize);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD* /*reserved*/, LPWSTR keyClass,
                   DWORD* classSize, void* /*lastWriteTime*/) {
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  OpenKey open;
  RegistryKey* node = nullptr;
  LONG status = ReadKey(store, key, KEY_ENUMERATE_SUB_KEYS, open, node);
  if (status != ERROR_SUCCESS) return status;
  if (index >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  status = CopyName(node->subkeys[index]->name, name, nameSize);
  if (status != ERROR_SUCCESS) return status;
  if (keyClass && classSize && *classSize > 0) {
    keyClass[0] = 0;
    *classSize = 0;
  }
  return ERROR_SUCCESS;
}

zav::RegistryWriteBatch::RegistryWriteBatch() {
  auto& store = RegistryStore::Instance();
  std::lock_guard guard(store.Mutex());
  store.BeginBatch();
}

zav::RegistryWriteBatch::~RegistryWriteBatch() {
  auto& store = RegistryStore::Instance();
  DeferredNotice notice; // declared first: runs after the guard is gone
  std::lock_guard guard(store.Mutex());
  store.EndBatch();
}
