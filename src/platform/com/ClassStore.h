#pragma once
// The class registrations under HKEY_CLASSES_ROOT, on the file-backed
// registry. Key paths are relative to HKEY_CLASSES_ROOT and use '\\'.
#include <optional>
#include <string>
#include <string_view>

namespace zav::com {

class ClassStore {
 public:
  virtual ~ClassStore() = default;
  // A string value; an empty name reads the key's default value.
  virtual std::optional<std::u16string> ReadString(std::u16string_view key, std::u16string_view name) = 0;
  virtual bool KeyExists(std::u16string_view key) = 0;
  virtual bool CreateKey(std::u16string_view key) = 0;
  virtual bool WriteString(std::u16string_view key, std::u16string_view name, std::u16string_view value) = 0;
  // Removes the key with everything below it; true also when it did not exist.
  virtual bool DeleteTree(std::u16string_view key) = 0;
};

// HKEY_CLASSES_ROOT of the current user's registry.
ClassStore& ClassesRoot();

} // namespace zav::com
