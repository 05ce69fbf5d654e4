/*
 * Turns the text of a registry hive into a tree of keys and back, and keeps the tree's lookups by
 * case-folded name. ParseHive splits the text into lines and fields, follows K lines down from the
 * root with AddSubkey and hands V lines to the key reached last; SerializeHive goes the other way
 * through WriteKey and ValueLine. Both directions share the %XX escaping, and value data is
 * written readably only when ParseValue can rebuild its exact bytes, otherwise as hex. A
 * RegistryKey owns its children and keeps two indexes that must change together with its lists.
 */
#include "platform/RegistryTree.h"

#include "platform/CString.h"
#include "platform/Utf.h"
#include "platform/WinRegistry.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace zav {
namespace {

// ParseHive compares the whole first line with this, so changing it makes files written earlier
// count one bad line.
constexpr std::string_view kHeader = "ZAV-REGISTRY 1";

// Names compare without case (CompareNoCase); this is the key of that equality.
std::u16string Folded(std::u16string_view name) { return FoldedNoCase(name); }

// The folded name for a find: a walk down a key path asks once per part, so
// the thread folds into one buffer of its own instead of a new string each time.
const std::u16string& FoldedForFind(std::u16string_view name) {
  // The returned reference holds only until the next call on the same thread, which overwrites the
  // buffer; code that stores the name uses Folded instead.
  thread_local std::u16string buffer;
  FoldNoCaseInto(name, buffer);
  return buffer;
}

std::string Escape(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: as a signed char, UTF-8 bytes from 0x80 up would be negative and
  // pass the < 0x20 test. A TAB becomes %09 and '%' becomes %25, while non-ASCII text stays as it
  // is.
  for (unsigned char byte : Utf16ToUtf8(text)) {
    if (byte < 0x20 || byte == '%' || byte == 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

std::optional<std::u16string> Unescape(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    // Two digits must follow the '%': "%4" is rejected, "%41" gives 'A'.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexDigit(text[i + 1]);
    int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // Checked after all escapes are decoded, because one character may be spelled as several of
  // them: %C3%A9 is a single letter.
  if (!IsValidUtf8(bytes)) return std::nullopt;
  return Utf8ToUtf16(bytes);
}

// Empty fields are kept and there is at least one field, so a line ending in a TAB has an empty
// last field and fields[0] exists even for an empty line.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::u16string DecodeUnits(const std::vector<BYTE>& data) {
  std::u16string units;
  for (size_t i = 0; i + 1 < data.size(); i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return units;
}

void AppendUnits(std::vector<BYTE>& data, std::u16string_view text) {
  for (char16_t ch : text) {
    data.push_back(static_cast<BYTE>(ch & 0xFF));
    data.push_back(static_cast<BYTE>(ch >> 8));
  }
}

// UTF-8 has no valid form for an unpaired surrogate; data holding one must go out as hex to keep
// its bytes.
bool RoundTrips(std::u16string_view text) { return Utf8ToUtf16(Utf16ToUtf8(text)) == text; }

// Accepts just the shape ParseValue rebuilds: whole UTF-16 units with exactly one NUL, at the end.
// Two zero bytes are a valid empty text; a missing terminator or a NUL in the middle yields null,
// and ValueLine then writes hex.
std::optional<std::string> ReadableText(const std::vector<BYTE>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string units = DecodeUnits(data);
  if (units.back() != 0) return std::nullopt;
  units.pop_back();
  if (units.find(u'\0') != std::u16string::npos || !RoundTrips(units)) return std::nullopt;
  return Escape(units);
}

// The smallest list is one character and two NULs, six bytes. The units a, NUL, b, NUL, NUL lose
// the last two and split into "a" and "b", written with a TAB between them. An empty part, as in
// a, NUL, NUL, NUL, is refused, and so is a list without strings; both go out as hex.
std::optional<std::string> ReadableMulti(const std::vector<BYTE>& data) {
  if (data.size() < 6 || data.size() % 2 != 0) return std::nullopt;
  std::u16string units = DecodeUnits(data);
  if (units[units.size() - 1] != 0 || units[units.size() - 2] != 0) return std::nullopt;
  units.resize(units.size() - 2);
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t end = units.find(u'\0', start);
    std::u16string_view part = std::u16string_view(units).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (part.empty() || !RoundTrips(part)) return std::nullopt;
    if (start > 0) out += '\t';
    out += Escape(part);
    if (end == std::u16string::npos) return out;
    start = end + 1;
  }
}

std::string Hex(const std::vector<BYTE>& data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (BYTE b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

std::uint64_t LittleEndian(const std::vector<BYTE>& data) {
  std::uint64_t value = 0;
  for (size_t i = data.size(); i-- > 0;) value = (value << 8) | data[i];
  return value;
}

std::vector<BYTE> LittleEndianBytes(std::uint64_t value, size_t size) {
  std::vector<BYTE> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<BYTE>(value >> (8 * i));
  return data;
}

std::string ValueLine(const RegistryValue& value) {
  std::string line = "V\t" + Escape(value.name) + "\t";
  std::optional<std::string> readable;
  const char* tag = nullptr;
  switch (value.type) {
    case REG_SZ: tag = "sz"; readable = ReadableText(value.data); break;
    case REG_EXPAND_SZ: tag = "expand_sz"; readable = ReadableText(value.data); break;
    case REG_LINK: tag = "link"; readable = ReadableText(value.data); break;
    case REG_MULTI_SZ: tag = "multi_sz"; readable = ReadableMulti(value.data); break;
    case REG_DWORD:
      tag = "dword";
      if (value.data.size() == 4) readable = std::to_string(LittleEndian(value.data));
      break;
    case REG_QWORD:
      tag = "qword";
      if (value.data.size() == 8) readable = std::to_string(LittleEndian(value.data));
      break;
    default: break;
  }
  if (readable) return line + tag + "\t" + *readable + "\n";
  // Reached by unknown types and by known ones with irregular data, such as a REG_DWORD of three
  // bytes. The type number is kept beside the bytes, so nothing is lost.
  return line + "hex:" + std::to_string(value.type) + "\t" + Hex(value.data) + "\n";
}

// A key's values must come before its subkeys, since a V line belongs to the last K line. The path
// handed down is already escaped, so just the new name is escaped at each level. Keys without
// values get their K line too and so survive a reload.
void WriteKey(const RegistryKey& key, const std::string& path, std::string& out) {
  for (const auto& value : key.values) out += ValueLine(value);
  for (const auto& sub : key.subkeys) {
    std::string subPath = path.empty() ? Escape(sub->name) : path + "\\" + Escape(sub->name);
    out += "K\t" + subPath + "\n";
    WriteKey(*sub, subPath, out);
  }
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters such as "12x", and from_chars itself refuses signs,
  // spaces and numbers beyond 64 bits. For a dword, max also turns away 4294967296.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > max) return std::nullopt;
  return value;
}

std::optional<std::vector<BYTE>> ParseHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<BYTE> data;
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = HexDigit(text[i]);
    int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    data.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return data;
}

std::optional<RegistryValue> ParseValue(const std::vector<std::string_view>& fields) {
  // Even a value without data has four fields, the last one empty.
  if (fields.size() < 4) return std::nullopt;
  auto name = Unescape(fields[1]);
  if (!name) return std::nullopt;
  RegistryValue value{*name, 0, {}};
  std::string_view tag = fields[2];
  if (tag == "sz" || tag == "expand_sz" || tag == "link") {
    if (fields.size() != 4) return std::nullopt;
    auto text = Unescape(fields[3]);
    if (!text) return std::nullopt;
    value.type = tag == "sz" ? REG_SZ : tag == "expand_sz" ? REG_EXPAND_SZ : REG_LINK;
    AppendUnits(value.data, *text);
    // Puts back the terminator that ReadableText took off.
    AppendUnits(value.data, std::u16string(1, u'\0'));
  } else if (tag == "multi_sz") {
    value.type = REG_MULTI_SZ;
    for (size_t i = 3; i < fields.size(); ++i) {
      auto text = Unescape(fields[i]);
      if (!text) return std::nullopt;
      AppendUnits(value.data, *text);
      AppendUnits(value.data, std::u16string(1, u'\0'));
    }
    AppendUnits(value.data, std::u16string(1, u'\0'));
  } else if (tag == "dword" || tag == "qword") {
    if (fields.size() != 4) return std::nullopt;
    bool dword = tag == "dword";
    auto number = ParseUnsigned(fields[3], dword ? 0xFFFFFFFFull : ~0ull);
    if (!number) return std::nullopt;
    value.type = dword ? REG_DWORD : REG_QWORD;
    value.data = LittleEndianBytes(*number, dword ? 4 : 8);
  } else if (tag.starts_with("hex:")) {
    if (fields.size() != 4) return std::nullopt;
    auto type = ParseUnsigned(tag.substr(4), 0xFFFFFFFFull);
    auto data = ParseHex(fields[3]);
    if (!type || !data) return std::nullopt;
    value.type = static_cast<DWORD>(*type);
    value.data = std::move(*data);
  } else {
    return std::nullopt;
  }
  return value;
}

} // namespace

RegistryKey* RegistryKey::FindSubkey(std::u16string_view wanted) const {
  const auto it = m_subkeyIndex.find(FoldedForFind(wanted));
  return it == m_subkeyIndex.end() ? nullptr : it->second;
}

// An existing key is returned with its first spelling. The index may hold raw pointers because the
// subkeys are allocated singly and do not move when the vector grows.
RegistryKey* RegistryKey::AddSubkey(std::u16string_view newName) {
  auto [it, added] = m_subkeyIndex.try_emplace(Folded(newName), nullptr);
  if (!added) return it->second;
  subkeys.push_back(std::make_unique<RegistryKey>());
  subkeys.back()->name = std::u16string(newName);
  it->second = subkeys.back().get();
  return it->second;
}

bool RegistryKey::RemoveSubkey(std::u16string_view wanted) {
  const auto it = m_subkeyIndex.find(Folded(wanted));
  if (it == m_subkeyIndex.end()) return false;
  // Pointers to this key or to anything below it dangle after the erase, which frees the whole
  // subtree.
  const RegistryKey* gone = it->second;
  m_subkeyIndex.erase(it);
  std::erase_if(subkeys, [&](const auto& sub) { return sub.get() == gone; });
  return true;
}

void RegistryKey::RemoveAllSubkeys() {
  subkeys.clear();
  m_subkeyIndex.clear();
}

// The pointer leads into the values vector, so adding or removing a value may invalidate it.
RegistryValue* RegistryKey::FindValue(std::u16string_view wanted) {
  const auto it = m_valueIndex.find(FoldedForFind(wanted));
  return it == m_valueIndex.end() ? nullptr : &values[it->second];
}

void RegistryKey::SetValue(std::u16string_view valueName, DWORD type, std::vector<BYTE> data) {
  // values.size() is the position the new value gets from push_back below. An existing value keeps
  // its place and the spelling of its name.
  auto [it, added] = m_valueIndex.try_emplace(Folded(valueName), values.size());
  if (!added) {
    values[it->second].type = type;
    values[it->second].data = std::move(data);
    return;
  }
  values.push_back(RegistryValue{std::u16string(valueName), type, std::move(data)});
}

bool RegistryKey::RemoveValue(std::u16string_view wanted) {
  const auto it = m_valueIndex.find(Folded(wanted));
  if (it == m_valueIndex.end()) return false;
  const size_t position = it->second;
  m_valueIndex.erase(it);
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(position));
  // Later values moved down one place: after removing position 1 of 0, 1, 2, the index entry 2
  // must become 1.
  for (auto& [folded, index] : m_valueIndex)
    if (index > position) --index;
  return true;
}

void RegistryKey::RemoveAllValues() {
  values.clear();
  m_valueIndex.clear();
}

std::vector<std::u16string> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find(u'\\', start);
    if (slash == std::u16string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

ParsedHive ParseHive(std::string_view text) {
  ParsedHive hive{std::make_unique<RegistryKey>(), 0};
  RegistryKey* current = hive.root.get();
  bool first = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    std::string_view line = text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    // Accepts CRLF files. A carriage return that belongs to a name or text is written as %0D, so
    // none is lost here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      if (line == kHeader) continue;
      ++hive.badLines; // no header: read what we can, but count the file as damaged
    }
    if (line.empty()) continue;
    auto fields = SplitTabs(line);
    if (fields[0] == "K" && fields.size() == 2) {
      auto path = Unescape(fields[1]);
      auto parts = path ? SplitKeyPath(*path) : std::vector<std::u16string>();
      const bool holdsNul = path && path->find(u'\0') != std::u16string::npos;
      if (!path || holdsNul || parts.size() > kMaxKeyDepth) {
        ++hive.badLines;
        continue;
      }
      // A K line carries the full path, so the walk restarts at the root. Missing parents are
      // created on the way, and a repeated path leads back to the same key.
      current = hive.root.get();
      for (const auto& part : parts) current = current->AddSubkey(part);
    } else if (fields[0] == "V") {
      auto value = ParseValue(fields);
      if (!value) {
        ++hive.badLines;
        continue;
      }
      // For a repeated name the last line's type and data win.
      current->SetValue(value->name, value->type, std::move(value->data));
    } else {
      ++hive.badLines;
    }
  }
  return hive;
}

std::string SerializeHive(const RegistryKey& root) {
  std::string out(kHeader);
  out += '\n';
  WriteKey(root, "", out);
  return out;
}

} // namespace zav
