/*
 * Keeps server resources as files in a local folder, together with a list of their names, types
 * and versions. SetFolder reads the list or confirms the one in memory; the Get methods then offer
 * the cached versions to the server and store whatever it sends back; Save writes the list.
 * m_entries is the list in memory, m_onDisk the bytes last read or written, and m_keptStamp the
 * state of the list file at that moment. With an empty folder nothing is cached, and resources
 * come from the server alone.
 */
#include "middleware/services/ResourceStore.h"

#include "platform/AtomicFile.h"
#include "platform/Utf.h"
#include "utility/Registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

constexpr DWORD kMaxTextLength = 1000;
constexpr const char16_t* kResourceFile = u"Zavresources.zav";

std::string Path8(const CString& path) { return zav::Utf16ToUtf8(path.str()); }

bool FileExists(const CString& path) {
  struct stat info {};
  return ::stat(Path8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One level, as the system creates its folders; failure shows at the write.
void CreateFolder(const CString& path) {
  // Trailing slashes are cut off for mkdir, but a lone "/" is kept.
  std::string folder = Path8(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  ::mkdir(folder.c_str(), 0700);
}

// Lowest byte first, whatever the machine's byte order: 1000 is stored as E8 03 00 00.
void PutU32(std::string& bytes, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool GetU32(const std::string& bytes, std::size_t& offset, DWORD& value) {
  // If offset lies beyond the end, the unsigned subtraction wraps to a huge number, and only the
  // second test catches it. On failure offset does not move.
  if (bytes.size() - offset < 4 || offset > bytes.size()) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<DWORD>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  offset += 4;
  return true;
}

// The length counts UTF-16 units, not bytes: "PDF" is stored as the number 3 and six bytes, ten in
// all.
void PutText(std::string& bytes, std::u16string_view text) {
  PutU32(bytes, static_cast<DWORD>(text.size()));
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
}

// A text of 1 to 1000 units; a short read gives a shorter text.
bool GetText(const std::string& bytes, std::size_t& offset, CString& text) {
  DWORD length = 0;
  if (!GetU32(bytes, offset, length) || length == 0 || length > kMaxTextLength) return false;
  std::u16string units;
  for (DWORD i = 0; i < length && offset + 1 < bytes.size(); ++i, offset += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[offset]) |
                                          (static_cast<unsigned char>(bytes[offset + 1]) << 8)));
  // Moving to the end discards a leftover odd byte and makes the next GetU32 fail, so an entry cut
  // off inside a text is rejected by Read.
  if (units.size() < length) offset = bytes.size();
  text = CString(units);
  return true;
}

bool EndsWithSeparator(const CString& text) {
  return !text.IsEmpty() && (text.str().back() == u'/' || text.str().back() == u'\\');
}

std::string Utf16Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Counterpart of Utf16Bytes, with neither length nor byte order mark; a single odd byte at the end
// is dropped.
CString FromUtf16Bytes(const std::string& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return CString(units);
}

} // namespace

// Makes one element per name in the given order, which matters because the answers are matched to
// the names by position. A name without a version gets 0, which the callers use to ask for the
// full data.
zavnet::CXResourceNameList ResourceRequest(const std::vector<CString>& names, const std::vector<DWORD>& versions) {
  zavnet::CXResourceNameList request;
  for (std::size_t i = 0; i < names.size(); ++i) {
    zavnet::CXResourceNameListElement element;
    element.Name = names[i];
    element.Number = i < versions.size() ? static_cast<std::int32_t>(versions[i]) : 0;
    request.push_back(element);
  }
  return request;
}

// The extension is not stored in the list but derived from the type each time. Changing a mapping
// makes files already cached under the old extension count as missing.
CString ResourceExtension(const CString& type) {
  if (type == u"PDF") return u".pdf";
  if (type == u"INI" || type == u"CLIENT_SETTINGS") return u".ini";
  if (type == u"HTML_STYLES") return u".css";
  if (type == u"HTML_TEMPLATE") return u".html";
  return u".bmp";
}

// The type doubles as the folder name: "PDF" gives the folder "PDF/". An empty type gives an empty
// folder without a separator.
CResourceEntry::CResourceEntry(const CString& type, const CString& name, DWORD version)
    : m_Name(name), m_Type(type), m_Folder(type), m_Version(version), m_Present(true) {
  if (!m_Folder.IsEmpty() && !EndsWithSeparator(m_Folder)) m_Folder += u"/";
}

void CResourceEntry::Write(std::string& bytes) const {
  PutText(bytes, m_Name.str());
  PutText(bytes, m_Type.str());
  std::u16string_view folder = m_Folder.str();
  if (!folder.empty()) folder.remove_suffix(1); // stored without its separator
  PutText(bytes, folder);
  PutU32(bytes, m_Version);
}

bool CResourceEntry::Read(const std::string& bytes, std::size_t& offset) {
  // The order has to match Write: name, type, folder, version. An empty or overlong text fails the
  // whole entry.
  if (!GetText(bytes, offset, m_Name) || !GetText(bytes, offset, m_Type) || !GetText(bytes, offset, m_Folder))
    return false;
  // Write removed the separator; GetFilePath needs it again to join folder and name.
  if (!EndsWithSeparator(m_Folder)) m_Folder += u"/";
  return GetU32(bytes, offset, m_Version);
}

CString CResourceEntry::GetFilePath(const CString& resourceFolder) const {
  return GetFolderPath(resourceFolder) + m_Name + ResourceExtension(m_Type);
}

bool CResourceEntry::CheckFile(const CString& resourceFolder) {
  m_Present = FileExists(GetFilePath(resourceFolder));
  return m_Present;
}

// Type and name become parts of a file path, so an empty part, a dot name or one with a separator
// or colon is refused. "../x" fails because of its slash, while "INI/" passes as the type "INI".
bool CResourceEntry::IsCacheable(const CString& type, const CString& name) {
  auto fit = [](const CString& part) {
    const std::u16string& text = part.str();
    if (text.empty() || text == u"." || text == u"..") return false;
    return text.find_first_of(u"\\/:") == std::u16string::npos;
  };
  // The folder read back from the list still holds its separator.
  CString bareType = type;
  if (EndsWithSeparator(bareType)) bareType = bareType.Left(bareType.GetLength() - 1);
  return fit(bareType) && fit(name);
}

// Can be called again for the same folder: the list is read anew only if the file or the entries
// in memory have changed since they last agreed. The result is true even if the list cannot be
// read; the cache then starts empty or with the entries read so far.
bool CResourceStore::SetFolder(const CString& folder) {
  CString normal = folder;
  if (!normal.IsEmpty() && !EndsWithSeparator(normal)) normal += u"/";
  // Without a stamp the shortcut below cannot apply, so a new folder is read from disk even if its
  // list looks the same.
  if (normal != m_folder) {
    m_keptStamp.reset();
    m_folder = std::move(normal);
    m_listPath = Path8(m_folder + kResourceFile);
  }
  if (m_folder.IsEmpty()) return true;
  // Compares the entries as they would be written with the bytes last known on disk. If there was
  // no file, an empty list counts as unchanged.
  const bool unchangedHere = m_onDisk ? ListBytes() == *m_onDisk : m_entries.empty();
  if (unchangedHere && m_keptStamp && *m_keptStamp == zav::StampOf(m_listPath)) {
    // What a fresh read would do besides reading: drop entries whose files
    // went, and hand the cached client settings to the settings lookup.
    std::erase_if(m_entries, [this](CResourceEntry& entry) { return !entry.CheckFile(m_folder); });
    for (const CResourceEntry& entry : m_entries)
      if (entry.m_Name == u"zav_client") CRegistry::SetExtIniFile(entry.GetFilePath(m_folder));
    return true;
  }
  Load();
  return true;
}

// Replaces the entries in memory with those of the list file. False means that the file is missing
// or an entry is damaged; entries before the damaged one are kept, those after it are lost.
bool CResourceStore::Load() {
  m_entries.clear();
  // Taken before the read: a change while reading shows at the next check.
  const zav::FileStamp stamp = zav::StampOf(m_listPath);
  const std::optional<std::string> bytes = zav::ReadFileBytes(m_listPath);
  // These are the bytes as read, including entries skipped below. The next Save therefore sees a
  // difference and writes the shortened list.
  m_onDisk = bytes;
  m_keptStamp = stamp;
  if (!bytes) return false;
  std::size_t offset = 0;
  DWORD count = 0;
  if (!GetU32(*bytes, offset, count)) return true;
  bool complete = true;
  for (DWORD i = 0; i < count; ++i) {
    CResourceEntry entry;
    if (!entry.Read(*bytes, offset)) {
      complete = false;
      break;
    }
    // A skipped entry is no error; the resource is simply fetched again when it is wanted.
    if (!CResourceEntry::IsCacheable(entry.m_Folder, entry.m_Name) || !entry.CheckFile(m_folder)) continue;
    m_entries.push_back(entry);
    // The cached client settings take part in every settings lookup.
    if (entry.m_Name == u"zav_client" && entry.CheckFile(m_folder)) CRegistry::SetExtIniFile(entry.GetFilePath(m_folder));
  }
  return complete;
}

// The order of the entries counts: a resource stored anew moves to the end and makes the bytes
// differ, even if its version is the same.
std::string CResourceStore::ListBytes() const {
  std::string bytes;
  PutU32(bytes, static_cast<DWORD>(m_entries.size()));
  for (const CResourceEntry& entry : m_entries) entry.Write(bytes);
  return bytes;
}

bool CResourceStore::Save() {
  if (!m_connection || m_folder.IsEmpty()) return false;
  if (!m_unsynced.empty()) {
    // The resource files must reach the disk before the list that names them; otherwise a crash
    // could leave a list pointing to files whose content was lost. If syncing fails, the names
    // stay in m_unsynced for the next Save.
    if (zav::SyncWrittenFiles(m_unsynced) != 0) return false;
    m_unsynced.clear();
  }
  std::string bytes = ListBytes();
  // When no list has been read or written, m_onDisk is empty and equals no byte string, so even an
  // empty list is written.
  if (bytes == m_onDisk) return true;
  // Dropped before writing, so that after a failed write the next SetFolder reads the file again
  // instead of relying on the old stamp.
  m_keptStamp.reset();
  if (zav::WriteFileAtomically(m_listPath, bytes, 0600) != 0) return false;
  m_onDisk = std::move(bytes);
  m_keptStamp = zav::StampOf(m_listPath);
  return true;
}

int CResourceStore::WriteResourceFile(const CString& path, std::string_view bytes) {
  // A copy of the server's: the sign-in does not wait for the disk, the list's
  // save does (Save).
  const std::string file = Path8(path);
  const int result = zav::WriteFileAtomically(file, bytes, 0600, zav::FileDurability::RebuildableCache);
  // A file written several times is listed once, so Save syncs it once.
  if (result == 0 && std::find(m_unsynced.begin(), m_unsynced.end(), file) == m_unsynced.end())
    m_unsynced.push_back(file);
  return result;
}

// The callers probe with version 0 and take the stored version from the hit, so the version must
// not take part in the comparison. The pointer leads into m_entries and is no longer valid once
// Remember has changed the vector.
CResourceEntry* CResourceStore::Find(const CResourceEntry& probe) {
  for (CResourceEntry& entry : m_entries)
    if (entry == probe) return &entry;
  return nullptr;
}

// Replaces any equal entry and creates the folder, which has to exist before WriteResourceFile is
// called with the returned path.
CString CResourceStore::Remember(const CResourceEntry& entry) {
  std::erase(m_entries, entry);
  m_entries.push_back(entry);
  CreateFolder(entry.GetFolderPath(m_folder));
  return entry.GetFilePath(m_folder);
}

// Works in two passes. The first loads what the cache holds and notes its versions; the second
// asks the server for all names at once and takes over what it sent. A null or missing picture
// means the caller wants only the path of the file.
bool CResourceStore::GetBinaryResources(const CString& type, const std::vector<CString>& names,
                                        const std::vector<CDIBitmap*>& pictures, std::vector<CString>& paths,
                                        bool reportErrors) {
  if (!m_connection) return false;
  const std::size_t n = names.size();
  std::vector<DWORD> versions(n, 0);
  paths.assign(n, CString());
  bool result = false;
  auto picture = [&](std::size_t i) { return i < pictures.size() ? pictures[i] : nullptr; };
  for (std::size_t i = 0; i < n; ++i) {
    // The version stays 0 and the path empty, so the resource is requested in full.
    if (m_folder.IsEmpty() || !CResourceEntry::IsCacheable(type, names[i])) continue;
    CResourceEntry* entry = Find(CResourceEntry(type, names[i], 0));
    if (!entry || !entry->CheckFile(m_folder)) continue;
    versions[i] = entry->m_Version;
    paths[i] = entry->GetFilePath(m_folder);
    if (CDIBitmap* bitmap = picture(i)) {
      result = bitmap->LoadFromFile(paths[i].c_str()) != FALSE;
      // A cached file that no longer loads must not be announced as present. With stored version
      // 7, the request says 7 if the picture loaded and 0 if not.
      if (!result) versions[i] = 0;
    } else {
      versions[i] = 0; // the caller wants the data itself: ask for all of it
    }
  }
  const zavnet::CXResourceNameList request = ResourceRequest(names, versions);
  zavnet::CXBinaryResourceList received;
  if (!m_connection->r_GetBinaryResource(type, request, 0, reportErrors, &received)) return false;
  std::size_t i = 0;
  // The nth answer belongs to the nth name; surplus answers are ignored.
  for (auto element = received.begin(); element != received.end() && i < n; ++element, ++i) {
    const zavnet::COvBlob& data = element->Data;
    // An empty answer leaves the picture and path from the cache in place.
    if (data.GetSize() == 0) continue;
    const bool cacheable = !m_folder.IsEmpty() && CResourceEntry::IsCacheable(type, names[i]);
    const CResourceEntry entry(type, names[i], static_cast<DWORD>(element->Number));
    if (CDIBitmap* bitmap = picture(i)) {
      result = bitmap->LoadFromMem(data.GetData(), data.GetSize()) != FALSE;
      if (!result || !cacheable) continue;
      paths[i] = Remember(entry);
      std::ostringstream file;
      // The file gets the picture as Save writes it, not the received bytes; without a picture,
      // the branch below stores those unchanged.
      if (bitmap->Save(file)) WriteResourceFile(paths[i], file.str());
    } else if (cacheable) {
      paths[i] = Remember(entry);
      WriteResourceFile(paths[i], std::string_view(reinterpret_cast<const char*>(data.GetData()), data.GetSize()));
    }
  }
  return result;
}

bool CResourceStore::GetBinaryResource(const CString& type, const CString& name, CDIBitmap* picture, CString& path,
                                       bool reportErrors) {
  std::vector<CString> paths;
  // The list holds exactly one picture, which may be null. On failure the caller's path is not
  // touched.
  if (!GetBinaryResources(type, {name}, {picture}, paths, reportErrors)) return false;
  path = paths.empty() ? CString() : paths[0];
  return true;
}

// Follows the same two passes for texts. The size of texts on entry matters: only names with a
// slot there are filled from the cache, and the others are requested in full.
bool CResourceStore::GetTextResources(const CString& type, const std::vector<CString>& names,
                                      std::vector<CString>& texts, std::vector<CString>& paths, bool reportErrors,
                                      bool utf16) {
  if (!m_connection) return false;
  const std::size_t n = names.size();
  std::vector<DWORD> versions(n, 0);
  paths.assign(n, CString());
  for (std::size_t i = 0; i < n; ++i) {
    if (m_folder.IsEmpty() || !CResourceEntry::IsCacheable(type, names[i])) continue;
    CResourceEntry* entry = Find(CResourceEntry(type, names[i], 0));
    if (!entry || !entry->CheckFile(m_folder)) continue;
    versions[i] = entry->m_Version;
    paths[i] = entry->GetFilePath(m_folder);
    if (i >= texts.size()) {
      versions[i] = 0;
      continue;
    }
    const std::optional<std::string> bytes = zav::ReadFileBytes(Path8(paths[i]));
    // An unreadable file is treated like a missing one: version 0 makes the server send the text
    // again.
    if (!bytes) {
      versions[i] = 0;
      continue;
    }
    // utf16 has to be the same as when the file was written, since the file does not record its
    // encoding.
    texts[i] = utf16 ? FromUtf16Bytes(*bytes) : CString(zav::Cp1252ToUtf16(*bytes));
  }
  const zavnet::CXResourceNameList request = ResourceRequest(names, versions);
  zavnet::CXTextResourceList received;
  if (!m_connection->r_GetTextResource(type, request, 0, reportErrors, &received)) return false;
  bool result = true;
  std::size_t i = 0;
  for (auto element = received.begin(); element != received.end() && i < n; ++element, ++i) {
    if (element->Text.IsEmpty()) continue;
    // Slots are added only when text arrives, so texts may end up shorter than names.
    if (i >= texts.size()) texts.resize(i + 1);
    texts[i] = element->Text;
    if (m_folder.IsEmpty() || !CResourceEntry::IsCacheable(type, names[i])) continue;
    paths[i] = Remember(CResourceEntry(type, names[i], static_cast<DWORD>(element->Number)));
    const std::string bytes = utf16 ? Utf16Bytes(element->Text.str()) : zav::Utf16ToCp1252(element->Text.str());
    // The text already stands in texts. A failed write turns the result false, but the remaining
    // answers are still processed.
    if (WriteResourceFile(paths[i], bytes) != 0) {
      result = false;
      continue;
    }
    // Client settings fetched at the sign-in are in force for the rest of
    // the session, not only from the next start: the monitoring station
    // started after the sign-in reads its standard notes from them.
    if (names[i] == u"zav_client") CRegistry::SetExtIniFile(paths[i]);
  }
  return result;
}

bool CResourceStore::GetTextResource(const CString& type, const CString& name, CString& text, CString& path,
                                     bool reportErrors, bool utf16) {
  // The caller's text fills the one slot, so the cache is consulted, and it stays as it is if
  // neither cache nor server supplies a text. On failure, text and path are left untouched.
  std::vector<CString> texts{text};
  std::vector<CString> paths;
  if (!GetTextResources(type, {name}, texts, paths, reportErrors, utf16)) return false;
  text = texts[0];
  path = paths[0];
  return true;
}
