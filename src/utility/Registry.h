#pragma once
// CRegistry: the settings store of the whole system. A path that begins with
// "HKEY" opens a registry key (with a subkey per user, see SetUser); any other
// path names an INI file. The static functions perform the system-wide INI
// lookup: the external override INI first (a key that exists there wins, even
// with an empty value), then the main INI "Zav.ini", found beside the program
// or in the common application-data folder. Settings are never cached.
#include "platform/CString.h"
#include "platform/WinRegistry.h"
#include "platform/WinTypes.h"

#include <mutex>
#include <shared_mutex>
#include <span>
#include <optional>
#include <string_view>
#include <vector>

class ZAV_EXPORT CRegistry {
 public:
  explicit CRegistry(CString path);
  virtual ~CRegistry();
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // INI mode: selects the section. Registry mode: opens (creates) the user
  // subkey; an empty name returns to the base key. 0 only when the subkey
  // cannot be opened.
  int SetUser(CString name);
  int SetSection(CString name);

  // value holds the default on entry and is replaced only when a value is
  // found. Registry mode: 1 on success or a missing value, 0 on a wrong type
  // or an error. INI mode: always 0 (callers judge by the text).
  int ReadString(const char16_t* name, CString& value);
  // Always 1; value unchanged unless a DWORD is found.
  int ReadDWORD(const char16_t* name, DWORD& value);
  int ReadDWORD(const char16_t* name, unsigned char& value);
  int ReadDWORD(const char16_t* name, int& value);
  int ReadDWORD(const char16_t* name, long& value);
  int ReadDWORD(const char16_t* name, unsigned long& value);

  void WriteString(const char16_t* name, const CString& value);
  void WriteDWORD(const char16_t* name, const DWORD& value);
  // Several values of one subkey ("" for the key itself) in one write.
  void WriteDWORDs(const CString& subKey, const std::vector<std::pair<CString, DWORD>>& values);
  // Reads several DWORD values of one subkey, each as ReadDWORD would; a value
  // that is missing keeps what the caller put in. The key is opened once, and
  // not created when it is missing.
  void ReadDWORDs(const CString& subKey, const std::vector<CString>& names, std::vector<int>& values);
  // ReadDWORDs for several subkeys, with the hive looked at once for all of
  // them: the values of subKeys[g] are values[g * names.size()] on.
  void ReadDWORDGroups(std::span<const CString> subKeys, std::span<const CString> names, std::vector<int>& values);

  virtual int DeleteValue(const char16_t* name);
  virtual int DeleteKey(const char16_t* name);

  // Text dump of the store's key (values, then every subkey by its path).
  CString RecurseEnumKeys();
  CString RecurseEnumKeys(HKEY key, DWORD depth, CString prefix);

  static void SetIniFile(CString name);
  static void SetExtIniFile(CString name);
  // The resolved main INI, then the resolved external INI, each when set.
  static std::vector<CString> GetIniFilePaths();
  // The file beside the program, else in the common application-data
  // folder, else the name as passed.
  static CString GetAbsoluteFileLocation(CString name);
  // The system-wide lookup; flag 1 uses the resolved locations.
  // Settings the override INI may not set: the installation's folders and
  // key, and every key naming a path, file, folder, key, password, TLS or certificate.
  static bool IsLocalOnlySetting(const CString& section, const CString& key);
  // Names are taken as views: most callers pass literals, and a read that the
  // kept settings answer needs no copy of them.
  static CString GetPrivateProfileStringEx(std::u16string_view section, std::u16string_view key,
                                           std::u16string_view defaultValue, int flag = 1);
  // Names what the INI reads of this thread give now: 0 outside a component
  // call; the same number again only while every such read gives what it
  // gave when the number was handed out. What a caller works out from INI
  // settings alone may be kept under it.
  static unsigned long IniReadsVersion();
  static CString GetPrivateProfileStringExFromFile(CString section, CString key, CString defaultValue,
                                                   CString file, int flag);
  static LONG GetPrivateProfileLong(std::u16string_view section, std::u16string_view key, LONG defaultValue);
  static unsigned short GetPrivateProfileUShort(std::u16string_view section, std::u16string_view key,
                                                unsigned short defaultValue);
  // An empty file means the main INI's name as set. Returns the write's success.
  static int UpdatePrivateProfileString(CString section, CString key, CString value, CString file);

 protected:
  CString m_cstrPath;
  CString m_cstrUser;
  // Opened at the first access, created at the first write: a read of a
  // setting nobody wrote yet never writes the settings file.
  HKEY m_hKey = nullptr;
  HKEY m_hUserKey = nullptr;
  HKEY m_hRoot = nullptr;
  int m_bRegistry = 0;
  // Reads of several threads may be the first access together.
  std::mutex m_keysMutex;

 private:
  // The lookup itself: the override INI, then the main one; noFile when no
  // main INI is set.
  static std::optional<CString> ReadIniSetting(std::u16string_view section, std::u16string_view key, int flag,
                                               bool& noFile);
  // The setting's text as the lookup finds it (none when it is missing), kept
  // or read now into `read`; noFile when no main INI is set.
  static std::optional<std::u16string_view> LookUpIniSetting(std::u16string_view section, std::u16string_view key,
                                                             int flag, std::optional<CString>& read, bool& noFile);
  // The key values are read from (create false: null while it does not
  // exist) or written to (create true: made on the way).
  HKEY Parent(bool create);
  HKEY OpenSubKey(CString& name, bool create);
  void CloseSubKey(HKEY key);
  // INI mode: the section and key a value name stands for.
  void SplitIniName(const char16_t* name, CString& section, CString& key) const;

  static CString m_cstrIniFile;
  static CString m_cstrExtIniFile;
  static CString m_cstrAbsExtIniFile;
  static CString m_cstrAbsIniFile;
  // Separates a change of the file names from lookups in other threads.
  static std::shared_mutex s_fileNamesMutex;
};
