#include "middleware/services/DocumentCache.h"

#include "utility/Registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace {

constexpr char16_t kIndexVersion[] = u"6.60";

int Ordinal(const CString& a, const CString& b) {
  const int c = a.str().compare(b.str());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool Wild(const CString& text) { return text == u"*"; }

bool WriteBytes(std::FILE* file, const void* data, std::size_t size) {
  return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool ReadBytes(std::FILE* file, void* data, std::size_t size) {
  return size == 0 || std::fread(data, 1, size, file) == size;
}

// Little-endian numbers and UTF-16LE texts with a 32-bit count in front.
template <class T>
bool WriteNumber(std::FILE* file, T value) {
  unsigned char bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
  return WriteBytes(file, bytes, sizeof bytes);
}

template <class T>
bool ReadNumber(std::FILE* file, T& value) {
  unsigned char bytes[sizeof(T)];
  if (!ReadBytes(file, bytes, sizeof bytes)) return false;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  value = static_cast<T>(v);
  return true;
}

bool WriteUnits(std::FILE* file, const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return WriteBytes(file, bytes.data(), bytes.size());
}

bool WriteText(std::FILE* file, const CString& text) {
  return WriteNumber<std::uint32_t>(file, static_cast<std::uint32_t>(text.str().size())) && WriteUnits(file, text.str());
}

long Remaining(std::FILE* file) {
  const long at = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  const long end = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return end - at;
}

// A count that points beyond the end of the file ends the reading.
bool ReadText(std::FILE* file, CString& text, bool keepPartial = false) {
  std::uint32_t count = 0;
  if (!ReadNumber(file, count)) return false;
  const long left = Remaining(file);
  const bool whole = static_cast<std::uint64_t>(count) * 2 <= static_cast<std::uint64_t>(std::max(left, 0L));
  if (!whole && !keepPartial) return false;
  const std::size_t units = whole ? count : static_cast<std::size_t>(std::max(left, 0L)) / 2;
  std::string bytes(units * 2, '\0');
  if (!ReadBytes(file, bytes.data(), bytes.size())) return false;
  std::u16string out(units, u'\0');
  for (std::size_t i = 0; i < units; ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  text = CString(std::move(out));
  return whole;
}

// The scrambling text as 8-bit characters (Latin-1; others as '?').
std::string ScrambleKey(const CString& text) {
  std::string key;
  for (char16_t c : text.str()) key += c < 256 ? static_cast<char>(c) : '?';
  return key;
}

void Scramble(const std::string& key, unsigned char* bytes, std::size_t size, long position, bool forward) {
  if (key.empty()) return;
  for (std::size_t i = 0; i < size; ++i) {
    const auto k = static_cast<unsigned char>(key[static_cast<std::size_t>(position + static_cast<long>(i)) % key.size()]);
    bytes[i] = static_cast<unsigned char>(forward ? bytes[i] + k : bytes[i] - k);
  }
}

std::string Path(const CString& name) { return name.ToUtf8(); }

} // namespace

// --- keys ----------------------------------------------------------------------

CMemoryKey::CMemoryKey(const CString& messageKey, const CString& context, const CString& format, LONG number,
                       const CString& stamp)
    : m_MessageKey(messageKey), m_Format(format), m_Context(context), m_Stamp(stamp), m_Number(number),
      m_Created(std::time(nullptr)) {
  if (m_Format.IsEmpty()) m_Format = CRegistry::GetPrivateProfileStringEx(u"ZAV", u"VOLLFORMAT", u"ZAV_MELDUNGSTEXT");
}

int CMemoryKey::Compare(const CMemoryKey& other) const {
  if (const int c = Ordinal(m_MessageKey, other.m_MessageKey)) return c;
  if (!Wild(m_Format) && !Wild(other.m_Format))
    if (const int c = Ordinal(m_Format, other.m_Format)) return c;
  if (m_Number != other.m_Number) return m_Number < other.m_Number ? -1 : 1;
  if (!Wild(m_Context) && !Wild(other.m_Context))
    if (const int c = Ordinal(m_Context, other.m_Context)) return c;
  if (!Wild(m_Stamp) && !Wild(other.m_Stamp))
    if (const int c = Ordinal(m_Stamp, other.m_Stamp)) return c;
  return 0;
}

int CMemoryKey::CompareAge(const CMemoryKey& other) const {
  if (m_Created != other.m_Created) return m_Created < other.m_Created ? -1 : 1;
  return Compare(other);
}

bool CPersistentKey::WriteRecord(std::FILE* file) const {
  return WriteText(file, m_MessageKey) && WriteText(file, m_Context) && WriteText(file, m_Format) &&
         WriteNumber<std::int32_t>(file, m_Number) && WriteNumber<std::int64_t>(file, m_Created) &&
         WriteText(file, m_Stamp);
}

bool CPersistentKey::ReadRecord(std::FILE* file) {
  std::int32_t number = 0;
  std::int64_t created = 0;
  if (!ReadText(file, m_MessageKey) || !ReadText(file, m_Context) || !ReadText(file, m_Format) ||
      !ReadNumber(file, number) || !ReadNumber(file, created) || !ReadText(file, m_Stamp))
    return false;
  m_Number = number;
  m_Created = created;
  return true;
}

// --- data records ------------------------------------------------------------------

bool CPersistentData::Open(bool forRead) {
  if (m_File && m_ForRead == forRead) return true;
  if (m_FileName.IsEmpty()) return false;
  Close();
  m_ForRead = forRead;
  m_File = std::fopen(Path(m_FileName).c_str(), forRead ? "rb" : "wb");
  return m_File != nullptr;
}

void CPersistentData::Close() {
  if (m_File) std::fclose(m_File);
  m_File = nullptr;
}

bool CPersistentData::Read(const CString& text, void* buffer, int& byteCount, bool& atEnd) {
  if (!Open(true)) {
    // A file that cannot be read is not trusted again.
    RemoveFile();
    byteCount = 0;
    return false;
  }
  const long position = std::ftell(m_File);
  const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(std::max(byteCount, 0)), m_File);
  if (std::ferror(m_File)) {
    byteCount = 0;
    return false;
  }
  byteCount = static_cast<int>(got);
  Scramble(ScrambleKey(text), static_cast<unsigned char*>(buffer), got, position, false);
  if (Remaining(m_File) <= 0) {
    Close();
    atEnd = true;
  }
  return true;
}

bool CPersistentData::Write(const CString& text, const void* buffer, int& byteCount, bool closeAfter) {
  if (!Open(false)) {
    byteCount = 0;
    return false;
  }
  std::vector<unsigned char> copy(static_cast<const unsigned char*>(buffer),
                                  static_cast<const unsigned char*>(buffer) + std::max(byteCount, 0));
  Scramble(ScrambleKey(text), copy.data(), copy.size(), std::ftell(m_File), true);
  if (!WriteBytes(m_File, copy.data(), copy.size()) || std::fflush(m_File) != 0) {
    byteCount = 0;
    return false;
  }
  if (closeAfter) Close();
  return true;
}

void CPersistentData::RemoveFile() {
  if (m_FileName.IsEmpty()) return;
  Close();
  std::error_code ignored;
  fs::remove(Path(m_FileName), ignored);
  m_FileName.Empty();
}

bool CPersistentData::WriteRecord(std::FILE* file) const { return WriteText(file, m_FileName); }

bool CPersistentData::ReadRecord(std::FILE* file) {
  CString name;
  const bool whole = ReadText(file, name, true);
  m_FileName = name;
  return whole;
}

// --- persistent cache ------------------------------------------------------------------

CPersistentCache::CPersistentCache(const CString& indexPath, const CString& versionSuffix, const CString& folder,
                                   std::uint32_t limit, std::int64_t cutOff)
    : CAgedCache(limit, cutOff), m_IndexPath(indexPath), m_Folder(folder),
      m_Version(CString(kIndexVersion) + versionSuffix) {
  std::lock_guard guard(m_Lock);
  Load();
  WriteIndex();
}

CPersistentCache::~CPersistentCache() {
  std::lock_guard guard(m_Lock);
  WriteIndex();
  m_Entries.clear(); // the data files stay
}

bool CPersistentCache::InFolder(const CString& path) const {
  const fs::path file(Path(path));
  return file.is_absolute() && file.parent_path() == fs::path(Path(m_Folder)) && file.filename() != ".." &&
         file.filename() != "." && !file.filename().empty();
}

void CPersistentCache::Load() {
  std::vector<CString> referenced;
  if (std::FILE* file = std::fopen(Path(m_IndexPath).c_str(), "rb")) {
    std::u16string version;
    std::string bytes(m_Version.str().size() * 2, '\0');
    bool ok = ReadBytes(file, bytes.data(), bytes.size());
    for (std::size_t i = 0; ok && i < m_Version.str().size(); ++i)
      ok = (static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)) ==
           m_Version.str()[i];
    // Another version (or session type) discards the whole index.
    while (ok) {
      CPersistentKey key;
      CPersistentData data;
      if (!key.ReadRecord(file)) break;
      const bool whole = data.ReadRecord(file);
      if (!data.IsEmpty() && !InFolder(data.FileName())) {
        // A name outside the cache folder is never trusted (nor deleted).
        data.SetFileName(CString());
      } else if (key.IsOlderThan(m_CutOff)) {
        data.RemoveFile();
      } else {
        Add(key, data, false);
        if (!data.IsEmpty()) referenced.push_back(data.FileName());
      }
      if (!whole || Remaining(file) <= 0) break;
    }
    std::fclose(file);
    while (m_Count > m_Limit) Erase(GetOldest(), false);
  }
  std::error_code error;
  for (fs::directory_iterator it(Path(m_Folder), error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension != ".tmp") continue;
    const CString name = CString::FromUtf8(it->path().string());
    if (auto found = std::find(referenced.begin(), referenced.end(), name); found != referenced.end())
      referenced.erase(found);
    else
      fs::remove(it->path(), error);
  }
}

void CPersistentCache::Clear() {
  std::lock_guard guard(m_Lock);
  std::error_code error;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(Path(m_Folder), error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error)) files.push_back(it->path());
  for (const fs::path& file : files) fs::remove(file, error);
  m_Entries.clear();
  m_AgeList.clear();
  m_Count = 0;
  WriteIndex();
}

CString CPersistentCache::NewDataFile() {
  std::string pattern = Path(m_Folder) + "/XXXXXX.TMP";
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) return CString();
  ::close(fd);
  return CString::FromUtf8(pattern);
}

bool CPersistentCache::WriteIndex() {
  const std::string target = Path(m_IndexPath);
  const std::string fresh = target + ".new";
  std::FILE* file = std::fopen(fresh.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteUnits(file, m_Version.str());
  for (auto it = m_Entries.begin(); ok && it != m_Entries.end(); ++it)
    ok = it->first.WriteRecord(file) && it->second.WriteRecord(file);
  // No sync: after a crash the index may be cut short, and the next load
  // keeps what it can read of it (the entries are a cache, not data).
  ok = std::fflush(file) == 0 && ok;
  std::fclose(file);
  std::error_code error;
  if (!ok) {
    fs::remove(fresh, error);
    return false;
  }
  fs::rename(fresh, target, error);
  return !error;
}

CString MessageCacheFolder(const CString& cacheName) {
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path root = cacheHome && *cacheHome ? fs::path(cacheHome) : fs::path(home ? home : ".") / ".cache";
  // The cache name comes from the settings or the login: one safe path component.
  std::string name = cacheName.ToUtf8();
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  const fs::path folder = root / "ZAV60" / "ZAVCache" / name;
  std::error_code error;
  fs::create_directories(folder, error);
  return CString::FromUtf8(folder.string());
}
