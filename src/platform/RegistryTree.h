#pragma once
// The in-memory form of one registry hive and its text file format.
//
// File format (UTF-8, one entry per line, fields separated by TAB; '%', TAB,
// CR, LF and other control characters inside names and texts are written as
// %XX of their UTF-8 bytes):
//   ZAV-REGISTRY 1
//   V <name> <type> <data>      a value of the key named by the last K line
//   K <path>                    a key, path below the hive root with '\'
// Values before the first K line belong to the hive root. Keys are written
// depth first, so the file order is the enumeration (insertion) order. Types:
// sz, expand_sz, link (text), multi_sz (texts separated by TAB), dword and
// qword (unsigned decimal), and hex:<type number> (raw bytes in hex) for any
// data that the readable forms cannot carry exactly.
#include "platform/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zav {

// Keys nest at most this deep below a hive's root, as on Windows; deeper
// key lines of a file are not read (the tree is walked recursively).
constexpr size_t kMaxKeyDepth = 512;

struct RegistryValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Change subkeys and values only through the member functions: they keep the
// lookup by case-folded name, so a hive with many siblings reads in linear time.
struct RegistryKey {
  std::u16string name;
  std::vector<RegistryValue> values;                  // insertion order
  std::vector<std::unique_ptr<RegistryKey>> subkeys;  // insertion order

  RegistryKey* FindSubkey(std::u16string_view name) const;
  RegistryKey* AddSubkey(std::u16string_view name);
  bool RemoveSubkey(std::u16string_view name);
  void RemoveAllSubkeys();
  RegistryValue* FindValue(std::u16string_view name);
  void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::u16string_view name);
  void RemoveAllValues();

 private:
  std::unordered_map<std::u16string, RegistryKey*> m_subkeyIndex; // folded name -> subkey
  std::unordered_map<std::u16string, size_t> m_valueIndex;        // folded name -> position in values
};

struct ParsedHive {
  std::unique_ptr<RegistryKey> root;
  size_t badLines = 0; // lines that could not be read (kept out of the tree)
};

ParsedHive ParseHive(std::string_view text);
std::string SerializeHive(const RegistryKey& root);

// A key path split at its backslashes; empty components are dropped.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path);

} // namespace zav
