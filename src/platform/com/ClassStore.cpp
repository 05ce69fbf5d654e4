#include "platform/com/ClassStore.h"

#include "platform/WinRegistry.h"

namespace zav::com {
namespace {

// HKEY_CLASSES_ROOT is the current user's classes hive of the file registry.
class RegistryClassStore final : public ClassStore {
 public:
  std::optional<std::u16string> ReadString(std::u16string_view key, std::u16string_view name) override {
    RegKey k;
    if (k.Open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS) return std::nullopt;
    return k.QueryString(name);
  }
  bool KeyExists(std::u16string_view key) override {
    RegKey k;
    return k.Open(HKEY_CLASSES_ROOT, key, KEY_READ) == ERROR_SUCCESS;
  }
  bool CreateKey(std::u16string_view key) override {
    RegKey k;
    return k.Create(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS;
  }
  bool WriteString(std::u16string_view key, std::u16string_view name, std::u16string_view value) override {
    RegKey k;
    return k.Create(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS && k.SetString(name, value) == ERROR_SUCCESS;
  }
  bool DeleteTree(std::u16string_view key) override {
    const std::u16string path(key);
    LONG rc = SHDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
};

} // namespace

ClassStore& ClassesRoot() {
  static RegistryClassStore store;
  return store;
}

} // namespace zav::com
