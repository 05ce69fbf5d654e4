#include "platform/ProfileFile.h"

#include "platform/SettingsCheckScope.h"

#include "platform/AtomicFile.h"
#include "platform/ProfileCache.h"
#include "platform/CString.h"
#include "platform/KnownFolders.h"
#include "platform/Utf.h"
#include "platform/WinError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zav {
namespace {

constexpr std::u16string_view kBlanks = u" \t";

std::u16string_view TrimBlanks(std::u16string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// A name folded as SameName compares it (FoldedNoCase), appended to a buffer
// the caller keeps.
void AppendFolded(std::u16string& out, std::u16string_view text) {
  const size_t start = out.size();
  out.resize(start + text.size());
  char16_t* folded = out.data() + start;
  for (const char16_t ch : text) {
    if (ch < 0x80)
      *folded++ = ch >= 'A' && ch <= 'Z' ? static_cast<char16_t>(ch + 32) : ch;
    else
      *folded++ = ToLower(ch);
  }
}

// Case folding keeps the length, so names of other lengths differ at once.
bool SameName(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

// The section name of a header line "[name]", or nothing for other lines.
std::optional<std::u16string_view> HeaderName(std::u16string_view line) {
  std::u16string_view text = TrimBlanks(line);
  if (text.empty() || text.front() != u'[') return std::nullopt;
  text.remove_prefix(1);
  size_t close = text.find(u']');
  return TrimBlanks(text.substr(0, close));
}

struct KeyLine {
  std::u16string_view key;
  std::u16string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::u16string_view line) {
  std::u16string_view text = TrimBlanks(line);
  if (text.empty() || text.front() == u';' || text.front() == u'[') return std::nullopt;
  size_t equals = text.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  return KeyLine{TrimBlanks(text.substr(0, equals)), TrimBlanks(text.substr(equals + 1))};
}

std::u16string_view StripQuotes(std::u16string_view value) {
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool HasLineBreak(std::u16string_view text) { return text.find_first_of(u"\r\n") != std::u16string_view::npos; }

std::u16string DecodeUtf16Le(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return text;
}

std::string EncodeUtf16Le(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t ch : text) {
    bytes.push_back(static_cast<char>(ch & 0xFF));
    bytes.push_back(static_cast<char>(ch >> 8));
  }
  return bytes;
}

} // namespace

namespace {

using TextEncoding = ProfileDocument::Encoding;

std::u16string Decode(std::string_view bytes, TextEncoding& encoding) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    // A BOM before bytes that are not UTF-8 after all: keep both as they are.
    bool valid = IsValidUtf8(bytes.substr(3));
    encoding = valid ? TextEncoding::Utf8Bom : TextEncoding::Cp1252AfterBom;
    return valid ? Utf8ToUtf16(bytes.substr(3)) : Cp1252ToUtf16(bytes.substr(3));
  }
  if (bytes.starts_with("\xFF\xFE") && bytes.size() % 2 == 0) {
    encoding = TextEncoding::Utf16Le;
    return DecodeUtf16Le(bytes.substr(2));
  }
  if (IsValidUtf8(bytes)) {
    encoding = TextEncoding::Utf8;
    return Utf8ToUtf16(bytes);
  }
  encoding = TextEncoding::Cp1252;
  return Cp1252ToUtf16(bytes);
}

std::string Encode(std::u16string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case TextEncoding::Utf16Le: return "\xFF\xFE" + EncodeUtf16Le(text);
    case TextEncoding::Cp1252: return Utf16ToCp1252(text);
    case TextEncoding::Cp1252AfterBom: return "\xEF\xBB\xBF" + Utf16ToCp1252(text);
    case TextEncoding::Utf8: break;
  }
  return Utf16ToUtf8(text);
}

} // namespace

ProfileDocument ProfileDocument::Parse(std::string_view bytes) {
  ProfileDocument doc;
  std::u16string text = Decode(bytes, doc.m_encoding);
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find(u'\n', start);
    if (newline == std::u16string::npos) {
      // A carriage return alone at the very end ends the last line as CR LF
      // would; it stays its ending, so the value never takes it in.
      const bool bareCr = text.back() == u'\r';
      const size_t end = text.size() - (bareCr ? 1 : 0);
      doc.m_lines.push_back({text.substr(start, end - start), bareCr ? u"\r" : u""});
      break;
    }
    size_t end = newline;
    if (end > start && text[end - 1] == u'\r') --end;
    doc.m_lines.push_back({text.substr(start, end - start), text.substr(end, newline + 1 - end)});
    start = newline + 1;
  }
  doc.BuildIndex();
  return doc;
}

void ProfileDocument::BuildIndex() {
  m_index.clear();
  std::unordered_map<std::u16string, bool> sectionsSeen;
  bool counting = false;  // inside the first section of its name
  std::u16string section;
  for (const Line& line : m_lines) {
    if (auto name = HeaderName(line.text)) {
      section = FoldedNoCase(*name);
      counting = sectionsSeen.emplace(section, true).second;
      continue;
    }
    if (!counting) continue;
    auto entry = ParseKeyLine(line.text);
    if (!entry) continue;
    std::u16string key = section;
    key += u'\n';
    key += FoldedNoCase(entry->key);
    m_index.emplace(std::move(key), std::u16string(StripQuotes(entry->value)));
  }
}

std::string ProfileDocument::Serialize() const {
  std::u16string text;
  for (const Line& line : m_lines) {
    text += line.text;
    text += line.ending;
  }
  // The file's own encoding, unless the text no longer reads back the same
  // in it (a character cp1252 lacks, bytes that now look like another
  // encoding): then UTF-8, with a BOM where even that would be ambiguous.
  for (TextEncoding encoding :
       {m_encoding, Encoding::Utf8, Encoding::Utf8Bom}) {
    std::string bytes = Encode(text, encoding);
    TextEncoding readAs = TextEncoding::Utf8;
    if (Decode(bytes, readAs) == text) return bytes;
  }
  return Encode(text, TextEncoding::Utf8Bom);
}

// Names are compared, and written, without surrounding blanks, as the file's
// own names are read: a padded name must find the line it wrote.
std::optional<ProfileDocument::SectionRange> ProfileDocument::FindSection(std::u16string_view section) const {
  section = TrimBlanks(section);
  for (size_t i = 0; i < m_lines.size(); ++i) {
    auto name = HeaderName(m_lines[i].text);
    if (!name || !SameName(*name, section)) continue;
    size_t end = i + 1;
    while (end < m_lines.size() && !HeaderName(m_lines[end].text)) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::u16string> ProfileDocument::Get(std::u16string_view section, std::u16string_view key) const {
  // A sign-in reads dozens of settings: the look-up key is folded into a
  // buffer of the thread's instead of new strings each time.
  thread_local std::u16string lookup;
  lookup.clear();
  AppendFolded(lookup, TrimBlanks(section));
  lookup += u'\n';
  AppendFolded(lookup, TrimBlanks(key));
  const auto found = m_index.find(lookup);
  if (found == m_index.end()) return std::nullopt;
  return found->second;
}

std::vector<std::u16string> ProfileDocument::SectionNames() const {
  std::vector<std::u16string> names;
  for (const Line& line : m_lines) {
    auto name = HeaderName(line.text);
    if (!name) continue;
    bool seen = std::any_of(names.begin(), names.end(), [&](const auto& n) { return SameName(n, *name); });
    if (!seen) names.emplace_back(*name);
  }
  return names;
}

std::vector<std::u16string> ProfileDocument::KeyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  auto range = FindSection(section);
  if (!range) return names;
  for (size_t i = range->header + 1; i < range->end; ++i) {
    auto entry = ParseKeyLine(m_lines[i].text);
    if (!entry) continue;
    bool seen = std::any_of(names.begin(), names.end(), [&](const auto& n) { return SameName(n, entry->key); });
    if (!seen) names.emplace_back(entry->key);
  }
  return names;
}

std::u16string ProfileDocument::DefaultEnding() const {
  for (const Line& line : m_lines)
    if (line.ending.ends_with(u'\n')) return line.ending;
  return u"\n";
}

void ProfileDocument::InsertLine(size_t index, std::u16string text) {
  const std::u16string ending = DefaultEnding();
  if (index > 0) {
    // The line before must end in a line feed; a bare CR ending the file keeps its CR.
    std::u16string& before = m_lines[index - 1].ending;
    if (before.empty()) before = ending;
    else if (!before.ends_with(u'\n')) before += u'\n';
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), Line{std::move(text), ending});
}

bool ProfileDocument::Set(std::u16string_view section, std::u16string_view key,
                          std::optional<std::u16string_view> value) {
  const bool changed = SetLine(section, key, value);
  if (changed) BuildIndex();
  return changed;
}

bool ProfileDocument::SetLine(std::u16string_view section, std::u16string_view key,
                              std::optional<std::u16string_view> value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  auto range = FindSection(section);
  if (!range) {
    if (!value) return false;
    std::u16string header(1, u'[');
    InsertLine(m_lines.size(), header.append(section).append(u"]"));
    InsertLine(m_lines.size(), std::u16string(key) + u"=" + std::u16string(*value));
    return true;
  }
  size_t lastContent = range->header;
  for (size_t i = range->header + 1; i < range->end; ++i) {
    if (!TrimBlanks(m_lines[i].text).empty()) lastContent = i;
    auto entry = ParseKeyLine(m_lines[i].text);
    if (!entry || !SameName(entry->key, key)) continue;
    if (!value) {
      // Every line of the key goes, or a later duplicate would show through.
      const auto first = m_lines.begin() + static_cast<std::ptrdiff_t>(i);
      const auto last = m_lines.begin() + static_cast<std::ptrdiff_t>(range->end);
      m_lines.erase(std::remove_if(first, last,
                                   [&](const Line& line) {
                                     auto other = ParseKeyLine(line.text);
                                     return other && SameName(other->key, key);
                                   }),
                    last);
      return true;
    }
    std::u16string text = std::u16string(key) + u"=" + std::u16string(*value);
    if (text == m_lines[i].text) return false;
    m_lines[i].text = std::move(text);
    return true;
  }
  if (!value) return false;
  InsertLine(lastContent + 1, std::u16string(key) + u"=" + std::u16string(*value));
  return true;
}

bool ProfileDocument::RemoveSection(std::u16string_view section) {
  auto range = FindSection(section);
  if (!range) return false;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
  BuildIndex();
  return true;
}

std::string ResolveProfilePath(std::u16string_view fileName) {
  std::string path = Utf16ToUtf8(fileName);
  if (path.empty() || path.find('/') != std::string::npos) return path;
  std::string dir = GetZavConfigDir();
  return dir.empty() ? path : dir + "/" + path;
}

namespace {

// Within one component call the same file names come again and again and the
// folder a bare name lies in does not move: the last name's path is kept.
struct ResolvedOfScope {
  unsigned long scope = 0;
  std::u16string name;
  std::string path;
};
thread_local ResolvedOfScope t_resolved;

// The reference holds until the next call on this thread.
const std::string& ResolvedProfilePath(std::u16string_view file) {
  thread_local std::string outsideScope;
  const unsigned long scope = CurrentScopeId();
  if (scope == 0) return outsideScope = ResolveProfilePath(file);
  if (t_resolved.scope != scope || t_resolved.name != file) {
    t_resolved.path = ResolveProfilePath(file);
    t_resolved.name.assign(file);
    t_resolved.scope = scope;
  }
  return t_resolved.path;
}

SharedProfile LoadDocument(std::u16string_view file) {
  if (file.empty()) return nullptr;
  const std::string& path = ResolvedProfilePath(file);
  return CachedProfile(path, [&]() -> std::optional<ProfileDocument> {
    auto bytes = ReadSettledFileBytes(path);
    if (!bytes) return std::nullopt;
    return ProfileDocument::Parse(*bytes);
  });
}

// Read, change and replace the file under its lock, so that concurrent
// writers of other keys never lose each other's changes.
template <typename Change>
bool UpdateProfile(std::u16string_view file, bool createWhenMissing, Change change) {
  if (file.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::string path = ResolveProfilePath(file);
  if (access(path.c_str(), F_OK) != 0) {
    if (!createWhenMissing) return true; // nothing to delete
    if (path.find('/') != std::string::npos && Utf16ToUtf8(file).find('/') == std::string::npos)
      CreateDirectories(path.substr(0, path.rfind('/')), 0700);
  }
  FileLock lock;
  int error = lock.Acquire(path, createWhenMissing);
  if (error == ENOENT && !createWhenMissing) return true;
  if (error != 0) {
    SetLastError(ErrnoToWin32(error));
    return false;
  }
  RemoveStaleSaves(path);
  error = FinishPendingOverwrite(path);
  auto bytes = error == 0 ? ReadFileBytes(path, &error) : std::nullopt;
  if (!bytes) {
    SetLastError(ErrnoToWin32(error));
    return false;
  }
  ProfileDocument doc = ProfileDocument::Parse(*bytes);
  if (!change(doc)) return true;
  const std::string bytesOut = doc.Serialize();
  error = WriteFileAtomically(path, bytesOut);
  // A writable file in a folder we may not create files in (beside the
  // program, say): rewrite it in place rather than fail.
  if ((error == EACCES || error == EPERM) && access(path.c_str(), W_OK) == 0) error = OverwriteFile(path, bytesOut);
  if (error != 0) {
    NoteSettingsWritten(); // an in-place rewrite may have got part of the way
    SetLastError(ErrnoToWin32(error));
    return false;
  }
  StoreProfile(path, std::move(doc)); // still under the lock: no writer of ours can come between
  // Only now: a read that began before this point must not be remembered.
  NoteSettingsWritten();
  return true;
}

bool IsValidSectionName(std::u16string_view section) {
  return !HasLineBreak(section) && section.find(u']') == std::u16string_view::npos;
}

bool IsValidKeyName(std::u16string_view key) {
  std::u16string_view trimmed = TrimBlanks(key);
  return !trimmed.empty() && !HasLineBreak(key) && key.find(u'=') == std::u16string_view::npos &&
         trimmed.front() != u'[' && trimmed.front() != u';';
}

} // namespace

std::shared_ptr<const ProfileDocument> CurrentProfileDocument(std::u16string_view file) { return LoadDocument(file); }

std::optional<std::u16string> ReadProfileString(std::u16string_view file, std::u16string_view section,
                                                std::u16string_view key) {
  auto doc = LoadDocument(file);
  return doc ? doc->Get(section, key) : std::nullopt;
}

std::vector<std::u16string> ReadProfileSectionNames(std::u16string_view file) {
  auto doc = LoadDocument(file);
  return doc ? doc->SectionNames() : std::vector<std::u16string>{};
}

std::vector<std::u16string> ReadProfileKeyNames(std::u16string_view file, std::u16string_view section) {
  auto doc = LoadDocument(file);
  return doc ? doc->KeyNames(section) : std::vector<std::u16string>{};
}

bool WriteProfileString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                        std::optional<std::u16string_view> value) {
  if (!IsValidSectionName(section) || !IsValidKeyName(key) || (value && HasLineBreak(*value))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return UpdateProfile(file, value.has_value(),
                       [&](ProfileDocument& doc) { return doc.Set(section, TrimBlanks(key), value); });
}

bool DeleteProfileSection(std::u16string_view file, std::u16string_view section) {
  return UpdateProfile(file, false, [&](ProfileDocument& doc) { return doc.RemoveSection(section); });
}

} // namespace zav

namespace {

// Copies a list of names, each NUL-terminated plus a final NUL, truncated as
// Windows does (result size - 2 when it does not fit).
DWORD CopyNameList(const std::vector<std::u16string>& names, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  std::u16string list;
  for (const auto& name : names) {
    list += name;
    list.push_back(0);
  }
  if (list.size() + 1 <= size) {
    std::copy(list.begin(), list.end(), buffer);
    buffer[list.size()] = 0;
    return static_cast<DWORD>(list.size());
  }
  std::copy_n(list.begin(), size - 2, buffer);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

DWORD CopyText(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t count = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return static_cast<DWORD>(count);
}

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR file) {
  if (section == nullptr) return CopyNameList(zav::ReadProfileSectionNames(View(file)), buffer, size);
  if (key == nullptr) return CopyNameList(zav::ReadProfileKeyNames(View(file), section), buffer, size);
  auto value = zav::ReadProfileString(View(file), section, key);
  if (value) return CopyText(*value, buffer, size);
  // Windows drops trailing blanks of the default.
  std::u16string_view fallback = View(defaultValue);
  size_t end = fallback.find_last_not_of(u' ');
  fallback = end == std::u16string_view::npos ? std::u16string_view() : fallback.substr(0, end + 1);
  return CopyText(fallback, buffer, size);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (key == nullptr) return zav::DeleteProfileSection(View(file), section) ? TRUE : FALSE;
  std::optional<std::u16string_view> newValue;
  if (value) newValue = std::u16string_view(value);
  return zav::WriteProfileString(View(file), section, key, newValue) ? TRUE : FALSE;
}
