#pragma once
// A file-backed registry with the Win32 interface.
//
// Each root key is one hive file: HKEY_CURRENT_USER, HKEY_CLASSES_ROOT and
// HKEY_USERS live in $XDG_CONFIG_HOME/zav/<root name>.reg, HKEY_LOCAL_MACHINE
// in the common application-data folder (see KnownFolders.h), which ordinary
// users can read but usually not write. Key and value names match without
// regard to case; keys and values enumerate in insertion order. As on
// Windows, a key that HKEY_CLASSES_ROOT lacks in the user's hive is opened
// from HKEY_LOCAL_MACHINE\SOFTWARE\Classes (system-wide registrations);
// enumeration shows the user's keys only where the user has the key.
//
// Every change is made under an exclusive lock of the hive (flock on
// <hive>.lock): the file is read again, changed and replaced atomically, so
// two processes never lose each other's writes. Reads need no lock.
//
// Handles name a key by its path; a handle whose key was deleted answers
// ERROR_KEY_DELETED. All functions are thread-safe. The store is process-wide
// state: its functions stay visible (ZAV_EXPORT) so that every module of the
// process binds to one copy of it.
#include "platform/WinError.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

ZAV_EXPORT LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
ZAV_EXPORT LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     REGSAM access, const void* security, PHKEY result, DWORD* disposition);
ZAV_EXPORT LONG RegCloseKey(HKEY key);
// With data null only the size is reported. A buffer too small gives
// ERROR_MORE_DATA with the needed size in *dataSize.
ZAV_EXPORT LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
ZAV_EXPORT LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
ZAV_EXPORT LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
ZAV_EXPORT LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Deletes the subkey with its whole subtree; with subKey null, the values and
// subkeys of key itself.
ZAV_EXPORT LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey);
// Deletes the subkey with its whole subtree.
ZAV_EXPORT LONG SHDeleteKeyW(HKEY key, LPCWSTR subKey);
// nameSize: capacity in characters including the terminator on entry, length
// without it on return.
ZAV_EXPORT LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, DWORD* nameSize, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
ZAV_EXPORT LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD* reserved,
                   LPWSTR keyClass, DWORD* classSize, void* lastWriteTime);

namespace zav {

// Sets several REG_DWORD values of the key in one change of its hive (one
// rewrite of the file, not one per value); values that already hold their
// data are left alone, and nothing is written when none differs.
ZAV_EXPORT LONG RegSetDwordValues(HKEY key, const std::vector<std::pair<std::u16string, DWORD>>& values);

// Reads several REG_DWORD values of key's subKey (key itself when subKey is
// empty) in one look at the hive: values[i] gets names[i]'s value where it is
// a REG_DWORD and keeps what it held otherwise. What it sees is what opening
// the subkey and querying each value would see.
ZAV_EXPORT LONG RegQueryDwordValues(HKEY key, std::u16string_view subKey, std::span<const std::u16string_view> names,
                                    std::span<int> values);

// RegQueryDwordValues for several subkeys of key in one look at the hive: the
// values of subKeys[g] are values[g * names.size()] on, each read as
// RegQueryDwordValues reads it; a group whose subkey cannot be read keeps
// what its values held.
ZAV_EXPORT LONG RegQueryDwordValueGroups(HKEY key, std::span<const std::u16string_view> subKeys,
                                         std::span<const std::u16string_view> names, std::span<int> values);

// Reads one value of key's subKey (key itself when subKey is empty) in one
// look at the hive: what opening the subkey and querying the value would see.
ZAV_EXPORT LONG RegQueryValueOnce(HKEY key, std::u16string_view subKey, std::u16string_view name, DWORD& type,
                                  std::vector<BYTE>& data);

// A value's data as RegKey::QueryString gives it: the text up to its first
// NUL, for REG_SZ and REG_EXPAND_SZ only.
ZAV_EXPORT std::optional<std::u16string> RegStringOf(DWORD type, const std::vector<BYTE>& data);

// While one is alive (on any thread), registry changes are made in memory:
// reads see them at once, and the end of the outermost batch writes each hive
// it changed once (under the hive's lock, on the hive as it is then, so that
// other processes' writes in between are kept), instead of once per change
// with a file and a folder sync each. For a group of changes that belong
// together, such as those of a sign-in. A process that ends before the batch
// does loses the batch's changes.
class ZAV_EXPORT RegistryWriteBatch {
 public:
  RegistryWriteBatch();
  ~RegistryWriteBatch();
  RegistryWriteBatch(const RegistryWriteBatch&) = delete;
  RegistryWriteBatch& operator=(const RegistryWriteBatch&) = delete;
};

// An open registry key that closes itself. Convenience layer over the Reg*
// functions for new code; every call returns a Win32 error code or an
// optional that is empty when the value is missing or of another type.
class RegKey {
 public:
  RegKey() = default;
  explicit RegKey(HKEY key) : m_key(key) {}
  RegKey(RegKey&& other) noexcept : m_key(other.m_key) { other.m_key = nullptr; }
  RegKey& operator=(RegKey&& other) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() { Close(); }

  LONG Open(HKEY parent, std::u16string_view path, REGSAM access = KEY_READ);
  LONG Create(HKEY parent, std::u16string_view path, REGSAM access = KEY_READ | KEY_WRITE);
  void Close();
  HKEY Get() const { return m_key; }
  bool IsOpen() const { return m_key != nullptr; }

  LONG SetString(std::u16string_view name, std::u16string_view value, DWORD type = REG_SZ);
  LONG SetMultiString(std::u16string_view name, const std::vector<std::u16string>& values);
  LONG SetDWORD(std::u16string_view name, DWORD value);
  LONG SetQWORD(std::u16string_view name, ULONGLONG value);
  LONG SetBinary(std::u16string_view name, const std::vector<BYTE>& data, DWORD type = REG_BINARY);

  // REG_SZ or REG_EXPAND_SZ (not expanded), up to the first terminator.
  std::optional<std::u16string> QueryString(std::u16string_view name) const;
  std::optional<std::vector<std::u16string>> QueryMultiString(std::u16string_view name) const;
  std::optional<DWORD> QueryDWORD(std::u16string_view name) const;
  std::optional<ULONGLONG> QueryQWORD(std::u16string_view name) const;
  // Raw data of any type; type receives the value's type.
  std::optional<std::vector<BYTE>> QueryBinary(std::u16string_view name, DWORD* type = nullptr) const;

  std::vector<std::u16string> SubkeyNames() const;
  std::vector<std::u16string> ValueNames() const;
  LONG DeleteValue(std::u16string_view name);
  LONG DeleteTree(std::u16string_view subKey);

 private:
  HKEY m_key = nullptr;
};

} // namespace zav
