// The RAII convenience layer over the Reg* functions.
#include "platform/WinRegistry.h"

#include <cstring>

namespace zav {
namespace {

// The views passed in need not end in a NUL, which the W functions require. The copy is a
// temporary that lives until the end of the calling expression, so its c_str() stays valid for
// that call.
std::u16string Terminated(std::u16string_view name) { return std::u16string(name); }

// Low byte first whatever the host's byte order: U+20AC becomes AC 20. No terminator is added
// here; the string setters append theirs beforehand.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> data;
  data.reserve(text.size() * 2);
  for (char16_t ch : text) {
    data.push_back(static_cast<BYTE>(ch & 0xFF));
    data.push_back(static_cast<BYTE>(ch >> 8));
  }
  return data;
}

std::u16string Utf16Text(const std::vector<BYTE>& data) {
  std::u16string text;
  for (size_t i = 0; i + 1 < data.size(); i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

} // namespace

// The handle has one owner, so the source is nulled after the transfer. Without the self check,
// Close would throw away the very handle being assigned.
RegKey& RegKey::operator=(RegKey&& other) noexcept {
  if (this != &other) {
    Close();
    m_key = other.m_key;
    other.m_key = nullptr;
  }
  return *this;
}

// The old key is closed before the new one is opened, so parent must not be the handle this object
// already holds.
LONG RegKey::Open(HKEY parent, std::u16string_view path, REGSAM access) {
  Close();
  return RegOpenKeyExW(parent, Terminated(path).c_str(), 0, access, &m_key);
}

LONG RegKey::Create(HKEY parent, std::u16string_view path, REGSAM access) {
  Close();
  return RegCreateKeyExW(parent, Terminated(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                         &m_key, nullptr);
}

void RegKey::Close() {
  if (m_key) RegCloseKey(m_key);
  m_key = nullptr;
}

// The terminator counts as part of the stored data: "A" is written as the four bytes 41 00 00 00.
LONG RegKey::SetString(std::u16string_view name, std::u16string_view value, DWORD type) {
  std::u16string text(value);
  text.push_back(u'\0');
  return SetBinary(name, Utf16Bytes(text), type);
}

// "a" and "b" become a, NUL, b, NUL, NUL, ten bytes in all; an empty list is a single NUL. The
// values must not be empty strings, because QueryMultiString takes an empty string as the end of
// the list.
LONG RegKey::SetMultiString(std::u16string_view name, const std::vector<std::u16string>& values) {
  std::u16string text;
  for (const auto& value : values) {
    text += value;
    text.push_back(u'\0');
  }
  text.push_back(u'\0');
  return SetBinary(name, Utf16Bytes(text), REG_MULTI_SZ);
}

LONG RegKey::SetDWORD(std::u16string_view name, DWORD value) {
  std::vector<BYTE> data(4);
  // Shifting gives little-endian bytes on any host: 0x12345678 is stored as 78 56 34 12.
  for (size_t i = 0; i < 4; ++i) data[i] = static_cast<BYTE>(value >> (8 * i));
  return SetBinary(name, data, REG_DWORD);
}

LONG RegKey::SetQWORD(std::u16string_view name, ULONGLONG value) {
  std::vector<BYTE> data(8);
  for (size_t i = 0; i < 8; ++i) data[i] = static_cast<BYTE>(value >> (8 * i));
  return SetBinary(name, data, REG_QWORD);
}

LONG RegKey::SetBinary(std::u16string_view name, const std::vector<BYTE>& data, DWORD type) {
  return RegSetValueExW(m_key, Terminated(name).c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

std::optional<std::vector<BYTE>> RegKey::QueryBinary(std::u16string_view name, DWORD* type) const {
  const std::u16string valueName = Terminated(name);
  // The first query asks for the size and the second for the data; another writer may change the
  // value between the two.
  for (;;) {
    DWORD size = 0;
    if (RegQueryValueExW(m_key, valueName.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::vector<BYTE> data(size);
    DWORD valueType = 0;
    LONG status = RegQueryValueExW(m_key, valueName.c_str(), nullptr, &valueType, data.data(), &size);
    if (status == ERROR_MORE_DATA) continue; // grew in between
    if (status != ERROR_SUCCESS) return std::nullopt;
    // The value may also have shrunk, so the buffer is cut to the size the second query reported.
    data.resize(size);
    if (type) *type = valueType;
    return data;
  }
}

std::optional<std::u16string> RegKey::QueryString(std::u16string_view name) const {
  DWORD type = 0;
  auto data = QueryBinary(name, &type);
  if (!data) return std::nullopt;
  return zav::RegStringOf(type, *data);
}

// Text is cut at its first NUL; with no NUL, find gives npos and substr keeps the whole text.
// Variables in a REG_EXPAND_SZ stay unexpanded.
std::optional<std::u16string> RegStringOf(DWORD type, const std::vector<BYTE>& data) {
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::u16string text = Utf16Text(data);
  return text.substr(0, text.find(u'\0'));
}

std::optional<std::vector<std::u16string>> RegKey::QueryMultiString(std::u16string_view name) const {
  DWORD type = 0;
  auto data = QueryBinary(name, &type);
  if (!data || type != REG_MULTI_SZ) return std::nullopt;
  std::vector<std::u16string> values;
  std::u16string text = Utf16Text(*data);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\0', start);
    if (end == std::u16string::npos) end = text.size();
    if (end == start) break; // the empty string ends the list
    values.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

std::optional<DWORD> RegKey::QueryDWORD(std::u16string_view name) const {
  DWORD type = 0;
  auto data = QueryBinary(name, &type);
  if (!data || type != REG_DWORD || data->size() != 4) return std::nullopt;
  DWORD value = 0;
  // Starts at the highest byte: 78 56 34 12 builds up 0x12, 0x1234, 0x123456, 0x12345678.
  for (size_t i = 4; i-- > 0;) value = (value << 8) | (*data)[i];
  return value;
}

std::optional<ULONGLONG> RegKey::QueryQWORD(std::u16string_view name) const {
  DWORD type = 0;
  auto data = QueryBinary(name, &type);
  if (!data || type != REG_QWORD || data->size() != 8) return std::nullopt;
  ULONGLONG value = 0;
  for (size_t i = 8; i-- > 0;) value = (value << 8) | (*data)[i];
  return value;
}

std::vector<std::u16string> RegKey::SubkeyNames() const {
  std::vector<std::u16string> names;
  char16_t buffer[256];
  for (DWORD index = 0;; ++index) {
    // Goes in as the buffer's capacity and comes back as the name's length without its NUL, so it
    // is reset on each turn. Key names on Windows have at most 255 units, which leaves room for
    // the NUL.
    DWORD size = 256;
    if (RegEnumKeyExW(m_key, index, buffer, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(buffer, size);
  }
  return names;
}

std::vector<std::u16string> RegKey::ValueNames() const {
  std::vector<std::u16string> names;
  // Value names on Windows can have 16383 units plus the NUL, hence one heap buffer reused for the
  // whole list.
  std::u16string buffer(16384, u'\0');
  for (DWORD index = 0;; ++index) {
    DWORD size = static_cast<DWORD>(buffer.size());
    if (RegEnumValueW(m_key, index, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(buffer.data(), size);
  }
  return names;
}

LONG RegKey::DeleteValue(std::u16string_view name) { return RegDeleteValueW(m_key, Terminated(name).c_str()); }

LONG RegKey::DeleteTree(std::u16string_view subKey) { return SHDeleteKeyW(m_key, Terminated(subKey).c_str()); }

} // namespace zav
