#include "utility/Registry.h"

#include "platform/SettingsCheckScope.h"

#include "platform/Environment.h"
#include "platform/KnownFolders.h"
#include "platform/ProfileFile.h"
#include "platform/Utf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;
constexpr size_t kIniValueCapacity = 3000;     // characters, terminator included
constexpr DWORD kRegStringCapacity = 19999;    // bytes
constexpr DWORD kExpandCapacity = 1024;        // characters, terminator included

struct RootPrefix {
  std::u16string_view name;
  HKEY key;
};

HKEY RootOf(const CString& path) {
  const RootPrefix roots[] = {{u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                              {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                              {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                              {u"HKEY_USERS", HKEY_USERS}};
  for (const auto& root : roots)
    if (path.str().starts_with(root.name)) return root.key;
  return nullptr;
}

// An INI value as the 3000-character buffer of the original delivered it.
CString Capped(std::u16string value) {
  if (value.size() > kIniValueCapacity - 1) value.resize(kIniValueCapacity - 1);
  return CString(std::move(value));
}

// The default as the platform's profile read hands it back: cut to the
// buffer, trailing blanks dropped.
CString DefaultAsRead(std::u16string_view given) {
  // Most defaults are short and end in no blank: handed back as they are.
  if (given.size() < kIniValueCapacity && (given.empty() || given.back() != u' ')) return CString(given);
  std::u16string text = Capped(std::u16string(given)).str();
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return CString(std::move(text));
}

std::optional<CString> ReadIniValue(const CString& file, std::u16string_view section, std::u16string_view key) {
  auto value = zav::ReadProfileString(file.str(), section, key);
  if (!value) return std::nullopt;
  return Capped(std::move(*value));
}

// Settings read in earlier component calls of this thread, kept while the
// files they come from are unchanged: a sign-in reads some forty settings,
// and checking the files once a call (a stat each) costs less than reading
// each of them again. What a read finds depends only on the file names and
// their contents, so the kept values hold while both do.
// Look-up keys are compared as bytes: the standard comparison of UTF-16
// strings goes code unit by code unit.
struct SameKey {
  bool operator()(const std::u16string& a, const std::u16string& b) const noexcept {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
  }
};

struct KeptSettings {
  unsigned long scope = 0;  // the scope that last checked the files
  unsigned long writes = 0; // settings writes in the process by then
  std::array<CString, 4> names;
  std::array<std::shared_ptr<const zav::ProfileDocument>, 4> documents;
  std::unordered_map<std::u16string, std::optional<std::u16string>, std::hash<std::u16string>, SameKey> values;
  unsigned long version = 0; // changes with every forgetting of the values
  std::u16string lookupKey;  // the key of the read under way, built in place
};
thread_local KeptSettings t_kept;
constexpr std::size_t kMaxKeptSettings = 4096;

// The thread's kept settings when they may answer reads now (else none);
// checks the files once a scope and again after any settings write. Outside
// a scope nothing is kept.
thread_local unsigned long t_keptVersions = 0;

void ForgetKeptSettings() {
  t_kept.version = ++t_keptVersions;
  t_kept.scope = 0;
  t_kept.values.clear();
  t_kept.names = {};
  t_kept.documents = {};
}

// A change of the file names counts as a settings write: names are asked
// for only when the files are checked.
template <typename Names>
KeptSettings* KeptSettingsHold(const Names& currentNames) {
  KeptSettings& kept = t_kept; // one look-up of the thread's copy
  const unsigned long scope = zav::CurrentScopeId();
  if (scope == 0) return nullptr;
  const unsigned long writes = zav::SettingsWrites();
  if (kept.scope == scope && kept.writes == writes) return &kept;
  const std::array<CString, 4> names = currentNames();
  std::array<std::shared_ptr<const zav::ProfileDocument>, 4> documents;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].IsEmpty()) documents[i] = zav::CurrentProfileDocument(names[i].str());
  if (zav::SettingsWrites() != writes) {
    // A write came while the files were looked at: what they gave may be older.
    ForgetKeptSettings();
    return nullptr;
  }
  if (kept.version == 0 || kept.names != names || kept.documents != documents) {
    kept.version = ++t_keptVersions;
    kept.values.clear();
    kept.names = names;
    kept.documents = std::move(documents);
  }
  kept.scope = scope;
  kept.writes = writes;
  return &kept;
}

bool IsReadableFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO must not block us
  if (fd < 0) return false;
  struct stat st {};
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular;
}

// Text of UTF-16 registry data up to its first terminator within the bytes read.
CString TextOf(const BYTE* data, DWORD size) {
  std::u16string text;
  for (DWORD i = 0; i + 1 < size; i += 2) {
    char16_t ch = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (ch == 0) break;
    text.push_back(ch);
  }
  return CString(std::move(text));
}

DWORD Dword(const BYTE* data) {
  return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
         (static_cast<DWORD>(data[3]) << 24);
}

// Unsigned decimal the way the C library reads it: leading white space, a
// sign (minus negates in unsigned arithmetic), digits up to the first other
// character (none give 0), and the largest 32-bit value on overflow.
DWORD ParseProfileNumber(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  std::uint64_t number = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    number = number * 10 + static_cast<unsigned>(s[i] - u'0');
    if (number > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  DWORD result = static_cast<DWORD>(number);
  return negative ? 0u - result : result;
}

} // namespace

std::shared_mutex CRegistry::s_fileNamesMutex;
CString CRegistry::m_cstrIniFile = u"Zav.ini";
CString CRegistry::m_cstrExtIniFile;
CString CRegistry::m_cstrAbsExtIniFile;
CString CRegistry::m_cstrAbsIniFile = CRegistry::GetAbsoluteFileLocation(u"Zav.ini");

CRegistry::CRegistry(CString path) : m_cstrPath(std::move(path)) {
  if (!m_cstrPath.str().starts_with(u"HKEY")) return;
  m_bRegistry = 1;
  m_hRoot = RootOf(m_cstrPath);
  int slash = m_cstrPath.Find(u'\\');
  if (slash >= 0) m_cstrPath = m_cstrPath.Mid(slash + 1);
}

CRegistry::~CRegistry() {
  if (m_hUserKey) RegCloseKey(m_hUserKey);
  if (m_hKey) RegCloseKey(m_hKey);
}

int CRegistry::SetUser(CString name) {
  std::lock_guard guard(m_keysMutex);
  if (m_bRegistry && m_hUserKey) {
    RegCloseKey(m_hUserKey);
    m_hUserKey = nullptr;
  }
  m_cstrUser = std::move(name);
  return 1;
}

int CRegistry::SetSection(CString name) { return SetUser(std::move(name)); }

namespace {

// Opens the key below parent, or makes it (and those on its way) when create.
HKEY OpenOrCreate(HKEY parent, const CString& path, bool create) {
  if (parent == nullptr) return nullptr;
  HKEY key = nullptr;
  const LONG status = create ? RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite,
                                               nullptr, &key, nullptr)
                             : RegOpenKeyExW(parent, path.c_str(), 0, kReadWrite, &key);
  return status == ERROR_SUCCESS ? key : nullptr;
}

} // namespace

HKEY CRegistry::Parent(bool create) {
  if (!m_bRegistry) return nullptr;
  std::lock_guard guard(m_keysMutex);
  // A key missing at a read is looked for again at the next access: another
  // part of the program, or another process, may have written it meanwhile.
  if (m_hKey == nullptr) m_hKey = OpenOrCreate(m_hRoot, m_cstrPath, create);
  if (m_hKey == nullptr || m_cstrUser.IsEmpty()) return m_hKey;
  if (m_hUserKey == nullptr) m_hUserKey = OpenOrCreate(m_hKey, m_cstrUser, create);
  return m_hUserKey;
}

HKEY CRegistry::OpenSubKey(CString& name, bool create) {
  HKEY parent = Parent(create);
  if (parent == nullptr) return nullptr;
  int slash = name.ReverseFind(u'\\');
  if (slash < 0) return parent;
  HKEY subKey = OpenOrCreate(parent, name.Left(slash), create);
  if (subKey == nullptr) return nullptr;
  name = name.Mid(slash + 1);
  return subKey;
}

void CRegistry::CloseSubKey(HKEY key) {
  if (key == nullptr) return;
  {
    std::lock_guard guard(m_keysMutex);
    if (key == m_hKey || key == m_hUserKey) return;
  }
  RegCloseKey(key);
}

void CRegistry::SplitIniName(const char16_t* name, CString& section, CString& key) const {
  key = CString(name);
  if (!m_cstrUser.IsEmpty()) {
    section = m_cstrUser;
    return;
  }
  int slash = key.Find(u'\\');
  if (slash < 0) {
    section.Empty();
    return;
  }
  section = key.Left(slash);
  key = key.Mid(slash + 1);
}

int CRegistry::ReadString(const char16_t* name, CString& value) {
  if (!m_bRegistry) {
    CString section, key;
    SplitIniName(name, section, key);
    value = GetPrivateProfileStringEx(section, key, value, 1);
    return 0;
  }
  CString valueName(name);
  HKEY key = OpenSubKey(valueName, false);
  if (key == nullptr) return m_hRoot ? 1 : 0; // not written yet: the default stands
  // The value's size first: most values are short, and a buffer of the whole
  // capacity would be allocated and zeroed for every read.
  DWORD type = REG_NONE;
  DWORD size = 0;
  LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size);
  std::vector<BYTE> buffer;
  if (status == ERROR_SUCCESS) {
    if (size > kRegStringCapacity) status = ERROR_MORE_DATA;
    buffer.resize(size);
    if (status == ERROR_SUCCESS) status = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, buffer.data(), &size);
  }
  CloseSubKey(key);
  if (status == ERROR_FILE_NOT_FOUND) return 1;
  if (status != ERROR_SUCCESS) return 0;
  if (type == REG_SZ) {
    value = TextOf(buffer.data(), size);
    return 1;
  }
  if (type != REG_EXPAND_SZ) return 0;
  CString raw = TextOf(buffer.data(), size);
  std::u16string expanded(kExpandCapacity, u'\0');
  DWORD needed = ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), kExpandCapacity);
  if (needed == 0) return 0;
  if (needed > kExpandCapacity) {
    // Longer than the fixed buffer: expand in full rather than fail.
    expanded.assign(needed, u'\0');
    needed = ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), needed);
    if (needed == 0 || needed > expanded.size()) return 0;
  }
  expanded.resize(needed - 1);
  value = CString(std::move(expanded));
  return 1;
}

int CRegistry::ReadDWORD(const char16_t* name, DWORD& value) {
  if (!m_bRegistry) {
    CString section, key;
    SplitIniName(name, section, key);
    value = static_cast<DWORD>(GetPrivateProfileLong(section, key, static_cast<LONG>(value)));
    return 1;
  }
  CString valueName(name);
  HKEY key = OpenSubKey(valueName, false);
  if (key == nullptr) return 1;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  DWORD type = REG_NONE;
  LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data, &size);
  CloseSubKey(key);
  if (status == ERROR_SUCCESS && type == REG_DWORD && size == 4) value = Dword(data);
  return 1;
}

int CRegistry::ReadDWORD(const char16_t* name, unsigned char& value) {
  DWORD wide = value;
  int result = ReadDWORD(name, wide);
  value = static_cast<unsigned char>(wide & 0xFF);
  return result;
}

int CRegistry::ReadDWORD(const char16_t* name, int& value) {
  DWORD wide = static_cast<DWORD>(value);
  int result = ReadDWORD(name, wide);
  value = static_cast<int>(wide);
  return result;
}

// long was 32 bits where these settings come from: the value is sign-extended.
int CRegistry::ReadDWORD(const char16_t* name, long& value) {
  DWORD wide = static_cast<DWORD>(value);
  int result = ReadDWORD(name, wide);
  value = static_cast<LONG>(wide);
  return result;
}

int CRegistry::ReadDWORD(const char16_t* name, unsigned long& value) {
  DWORD wide = static_cast<DWORD>(value);
  int result = ReadDWORD(name, wide);
  value = wide;
  return result;
}

void CRegistry::WriteString(const char16_t* name, const CString& value) {
  if (!m_bRegistry) {
    CString section, key;
    SplitIniName(name, section, key);
    UpdatePrivateProfileString(section, key, value, m_cstrPath);
    return;
  }
  CString valueName(name);
  HKEY key = OpenSubKey(valueName, true);
  if (key == nullptr) return;
  std::vector<BYTE> data;
  for (char16_t ch : value.str()) {
    data.push_back(static_cast<BYTE>(ch & 0xFF));
    data.push_back(static_cast<BYTE>(ch >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
  CloseSubKey(key);
}

void CRegistry::WriteDWORD(const char16_t* name, const DWORD& value) {
  if (!m_bRegistry) {
    CString section, key;
    SplitIniName(name, section, key);
    UpdatePrivateProfileString(section, key, CString::Formatted(u"%u", value), m_cstrPath);
    return;
  }
  CString valueName(name);
  HKEY key = OpenSubKey(valueName, true);
  if (key == nullptr) return;
  const BYTE data[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                        static_cast<BYTE>(value >> 24)};
  RegSetValueExW(key, valueName.c_str(), 0, REG_DWORD, data, 4);
  CloseSubKey(key);
}

void CRegistry::WriteDWORDs(const CString& subKey, const std::vector<std::pair<CString, DWORD>>& values) {
  if (values.empty()) return;
  const CString prefix = subKey.IsEmpty() ? CString() : subKey + u"\\";
  if (!m_bRegistry) {
    for (const auto& [name, value] : values) WriteDWORD((prefix + name).c_str(), value);
    return;
  }
  CString valueName = prefix + values.front().first;
  HKEY key = OpenSubKey(valueName, true);
  if (key == nullptr) return;
  std::vector<std::pair<std::u16string, DWORD>> plain;
  plain.reserve(values.size());
  for (const auto& [name, value] : values) plain.emplace_back(name.str(), value);
  zav::RegSetDwordValues(key, plain);
  CloseSubKey(key);
}

void CRegistry::ReadDWORDs(const CString& subKey, const std::vector<CString>& names, std::vector<int>& values) {
  values.resize(std::max(values.size(), names.size()));
  const CString prefix = subKey.IsEmpty() ? CString() : subKey + u"\\";
  if (!m_bRegistry) {
    for (std::size_t i = 0; i < names.size(); ++i) ReadDWORD((prefix + names[i]).c_str(), values[i]);
    return;
  }
  HKEY parent = Parent(false);
  if (parent == nullptr) return;
  // One look at the hive for the whole group: no handle, no per-value lock.
  std::vector<std::u16string_view> plain;
  plain.reserve(names.size());
  for (const CString& name : names) plain.emplace_back(name.c_str());
  zav::RegQueryDwordValues(parent, subKey.c_str(), plain, values);
}

void CRegistry::ReadDWORDGroups(std::span<const CString> subKeys, std::span<const CString> names,
                                std::vector<int>& values) {
  values.resize(std::max(values.size(), subKeys.size() * names.size()));
  HKEY parent = Parent(false);
  if (m_bRegistry && parent == nullptr) return; // nothing written yet: the defaults stand
  if (!m_bRegistry) {
    // Group by group, as ReadDWORDs reads each.
    const std::vector<CString> allNames(names.begin(), names.end());
    std::vector<int> group;
    for (std::size_t g = 0; g < subKeys.size(); ++g) {
      const auto first = values.begin() + static_cast<std::ptrdiff_t>(g * names.size());
      group.assign(first, first + static_cast<std::ptrdiff_t>(names.size()));
      ReadDWORDs(subKeys[g], allNames, group);
      std::copy(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(names.size()), first);
    }
    return;
  }
  // Names up to their first terminator, as ReadDWORDs hands them on.
  std::vector<std::u16string_view> plainKeys, plainNames;
  plainKeys.reserve(subKeys.size());
  plainNames.reserve(names.size());
  for (const CString& key : subKeys) plainKeys.emplace_back(key.c_str());
  for (const CString& name : names) plainNames.emplace_back(name.c_str());
  zav::RegQueryDwordValueGroups(parent, plainKeys, plainNames, values);
}

int CRegistry::DeleteValue(const char16_t* name) {
  if (!m_bRegistry) {
    CString section, key;
    SplitIniName(name, section, key);
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, m_cstrPath.c_str());
  }
  CString valueName(name);
  HKEY key = OpenSubKey(valueName, false);
  if (key == nullptr) return 0;
  RegDeleteValueW(key, valueName.c_str());
  CloseSubKey(key);
  return 0;
}

int CRegistry::DeleteKey(const char16_t* name) {
  if (!m_bRegistry) return 1;
  CString keyName(name);
  {
    std::lock_guard guard(m_keysMutex);
    if (!m_cstrUser.IsEmpty() && keyName.CompareNoCase(m_cstrUser) == 0) {
      if (m_hUserKey) RegCloseKey(m_hUserKey);
      m_hUserKey = nullptr;
      m_cstrUser.Empty();
    }
  }
  if (HKEY parent = Parent(false)) SHDeleteKeyW(parent, keyName.c_str());
  return 1;
}

CString CRegistry::RecurseEnumKeys() {
  HKEY base = nullptr;
  {
    std::lock_guard guard(m_keysMutex);
    if (m_hKey == nullptr && m_bRegistry) m_hKey = OpenOrCreate(m_hRoot, m_cstrPath, false);
    base = m_hKey;
  }
  return base ? RecurseEnumKeys(base, 0, CString()) : CString();
}

CString CRegistry::RecurseEnumKeys(HKEY key, DWORD depth, CString prefix) {
  constexpr DWORD kNameCapacity = 1024;
  constexpr DWORD kDataCapacity = 1024;
  CString dump;
  std::u16string name(kNameCapacity, u'\0');
  BYTE data[kDataCapacity];
  for (DWORD index = 0;; ++index) {
    DWORD nameSize = kNameCapacity;
    DWORD dataSize = kDataCapacity;
    DWORD type = REG_NONE;
    std::fill(std::begin(data), std::end(data), BYTE{0});
    if (RegEnumValueW(key, index, name.data(), &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    dump += u'\t';
    dump += std::u16string_view(name.data(), nameSize);
    dump += u'\t';
    switch (type) {
      case REG_NONE: dump += u"REG_NONE\t"; break;
      case REG_SZ: dump += u"REG_SZ\t" + TextOf(data, dataSize); break;
      case REG_EXPAND_SZ: dump += u"REG_EXPAND_SZ\t" + TextOf(data, dataSize); break;
      case REG_BINARY: dump.AppendFormat(u"REG_BINARY\t%u", static_cast<unsigned>(data[0])); break;
      case REG_DWORD: dump.AppendFormat(u"REG_DWORD\t%d", static_cast<LONG>(Dword(data))); break;
      case REG_LINK: dump += u"REG_LINK\t" + TextOf(data, dataSize); break;
      case REG_MULTI_SZ: dump += u"REG_MULTI_SZ\t" + TextOf(data, dataSize); break;
      case REG_QWORD: dump.AppendFormat(u"REG_QWORD\t%d", static_cast<LONG>(Dword(data))); break;
      default: dump += u"unknown type"; break;
    }
    dump += u'\n';
  }
  for (DWORD index = 0;; ++index) {
    DWORD nameSize = kNameCapacity;
    if (RegEnumKeyExW(key, index, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    CString subName(std::u16string_view(name.data(), nameSize));
    CString path = prefix + u"\\" + subName;
    dump += path + u"\n";
    HKEY subKey = nullptr;
    if (RegOpenKeyExW(key, subName.c_str(), 0, KEY_READ, &subKey) == ERROR_SUCCESS) {
      dump += RecurseEnumKeys(subKey, depth + 1, path);
      RegCloseKey(subKey);
    } else {
      dump += u"\n";
    }
  }
  return dump;
}

void CRegistry::SetIniFile(CString name) {
  CString resolved = GetAbsoluteFileLocation(name);
  {
    std::unique_lock guard(s_fileNamesMutex);
    m_cstrIniFile = std::move(name);
    m_cstrAbsIniFile = std::move(resolved);
  }
  zav::NoteSettingsWritten(); // what a read finds may have changed
}

void CRegistry::SetExtIniFile(CString name) {
  CString resolved = GetAbsoluteFileLocation(name);
  {
    std::unique_lock guard(s_fileNamesMutex);
    m_cstrExtIniFile = std::move(name);
    m_cstrAbsExtIniFile = std::move(resolved);
  }
  zav::NoteSettingsWritten();
}

std::vector<CString> CRegistry::GetIniFilePaths() {
  std::shared_lock guard(s_fileNamesMutex);
  std::vector<CString> paths;
  if (!m_cstrAbsIniFile.IsEmpty()) paths.push_back(m_cstrAbsIniFile);
  if (!m_cstrAbsExtIniFile.IsEmpty()) paths.push_back(m_cstrAbsExtIniFile);
  return paths;
}

CString CRegistry::GetAbsoluteFileLocation(CString name) {
  std::string exe = zav::GetExecutablePath();
  std::string exeDir = exe.substr(0, exe.rfind('/') == std::string::npos ? 0 : exe.rfind('/'));
  int separator = std::max(name.ReverseFind(u'/'), name.ReverseFind(u'\\'));
  CString fileName = name.Mid(separator + 1);
  if (fileName.IsEmpty()) fileName = name;
  const std::string file = fileName.ToUtf8();
  if (!exe.empty()) {
    std::string besideProgram = exeDir + "/" + file;
    if (IsReadableFile(besideProgram)) return CString::FromUtf8(besideProgram);
  }
  std::string common = zav::GetCommonAppDataDir() + "/" + file;
  if (IsReadableFile(common)) return CString::FromUtf8(common);
  return name;
}

bool CRegistry::IsLocalOnlySetting(const CString& section, const CString& key) {
  CString s = section, k = key;
  s.MakeUpper();
  k.MakeUpper();
  // Folders of the installation and its key; every entry of [PATH] names a local file.
  if (s == u"NETINI" || s == u"INSTALL" || s == u"PATH") return true;
  // A process name decides which running program is taken for the editorial
  // program and raised: the server must not choose it either.
  for (const char16_t* word : {u"PATH", u"DIR", u"FILE", u"FOLDER", u"KEY", u"PASSWORD", u"PASSWORT", u"SSL", u"CERT",
                               u"PROCESS"})
    if (k.Find(word) >= 0) return true;
  return false;
}

unsigned long CRegistry::IniReadsVersion() {
  const KeptSettings* kept = KeptSettingsHold([] {
    std::shared_lock guard(s_fileNamesMutex);
    return std::array<CString, 4>{m_cstrExtIniFile, m_cstrIniFile, m_cstrAbsExtIniFile, m_cstrAbsIniFile};
  });
  return kept ? kept->version : 0;
}

std::optional<std::u16string_view> CRegistry::LookUpIniSetting(std::u16string_view section, std::u16string_view key,
                                                               int flag, std::optional<CString>& read, bool& noFile) {
  // Components read the same settings again and again (every client they
  // open asks for the network settings): within a call, and from call to call
  // while the files are unchanged, a setting read once is kept.
  KeptSettings* const kept = IniReadsVersion() != 0 ? &t_kept : nullptr;
  if (kept) {
    // The key is written in place: four appends cost more than the look-up.
    std::u16string& lookupKey = kept->lookupKey;
    lookupKey.resize(section.size() + key.size() + 2);
    char16_t* out = lookupKey.data();
    *out++ = flag ? u'1' : u'0';
    out = std::copy(section.begin(), section.end(), out);
    *out++ = u'\n';
    std::copy(key.begin(), key.end(), out);
    if (const auto found = kept->values.find(lookupKey); found != kept->values.end()) {
      if (!found->second) return std::nullopt;
      return std::u16string_view(*found->second);
    }
  }
  const unsigned long writes = zav::SettingsWrites();
  read = ReadIniSetting(section, key, flag, noFile);
  if (noFile) return std::nullopt;
  // A value read across a write may be older than the write.
  if (kept && kept->writes == writes && zav::SettingsWrites() == writes && kept->values.size() < kMaxKeptSettings)
    kept->values.emplace(kept->lookupKey, read ? std::optional<std::u16string>(read->str()) : std::nullopt);
  if (!read) return std::nullopt;
  return std::u16string_view(read->str());
}

CString CRegistry::GetPrivateProfileStringEx(std::u16string_view section, std::u16string_view key,
                                             std::u16string_view defaultValue, int flag) {
  std::optional<CString> read;
  bool noFile = false;
  const std::optional<std::u16string_view> found = LookUpIniSetting(section, key, flag, read, noFile);
  if (noFile) return CString(defaultValue);
  if (!found) return DefaultAsRead(defaultValue);
  if (read) return std::move(*read);
  return CString(*found);
}

std::optional<CString> CRegistry::ReadIniSetting(std::u16string_view section, std::u16string_view key, int flag,
                                                 bool& noFile) {
  CString extFile, mainFile;
  {
    std::shared_lock guard(s_fileNamesMutex);
    extFile = flag ? m_cstrAbsExtIniFile : m_cstrExtIniFile;
    mainFile = flag ? m_cstrAbsIniFile : m_cstrIniFile;
  }
  // The override INI comes from the server: paths and security keys are the
  // installation's own.
  if (!extFile.IsEmpty() && !IsLocalOnlySetting(CString(section), CString(key))) {
    if (auto value = ReadIniValue(extFile, section, key)) return value;
  }
  noFile = mainFile.IsEmpty();
  if (noFile) return std::nullopt;
  return ReadIniValue(mainFile, section, key);
}

CString CRegistry::GetPrivateProfileStringExFromFile(CString section, CString key, CString defaultValue,
                                                     CString file, int flag) {
  if (flag) file = GetAbsoluteFileLocation(file);
  auto value = ReadIniValue(file, section, key);
  return value ? *value : DefaultAsRead(defaultValue);
}

// A number setting that is missing or empty gives the default.
LONG CRegistry::GetPrivateProfileLong(std::u16string_view section, std::u16string_view key, LONG defaultValue) {
  std::optional<CString> read;
  bool noFile = false;
  const std::optional<std::u16string_view> text = LookUpIniSetting(section, key, 1, read, noFile);
  return !text || text->empty() ? defaultValue : static_cast<LONG>(ParseProfileNumber(*text));
}

unsigned short CRegistry::GetPrivateProfileUShort(std::u16string_view section, std::u16string_view key,
                                                  unsigned short defaultValue) {
  std::optional<CString> read;
  bool noFile = false;
  const std::optional<std::u16string_view> text = LookUpIniSetting(section, key, 1, read, noFile);
  return !text || text->empty() ? defaultValue : static_cast<unsigned short>(ParseProfileNumber(*text) & 0xFFFF);
}

int CRegistry::UpdatePrivateProfileString(CString section, CString key, CString value, CString file) {
  if (file.IsEmpty()) {
    std::shared_lock guard(s_fileNamesMutex);
    file = m_cstrIniFile;
  }
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}
