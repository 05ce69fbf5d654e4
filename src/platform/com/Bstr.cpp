#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {
// Layout: a 32-bit byte count, the code units, a NUL code unit.
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

BSTR AllocateBytes(const void* source, std::size_t bytes) {
  if (bytes > std::numeric_limits<std::uint32_t>::max() - kPrefix - 2 * sizeof(char16_t)) return nullptr;
  std::size_t units = (bytes + 1) / sizeof(char16_t);
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + (units + 1) * sizeof(char16_t)));
  if (!block) return nullptr;
  auto count = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &count, kPrefix);
  auto* text = reinterpret_cast<char16_t*>(block + kPrefix);
  std::memset(text, 0, (units + 1) * sizeof(char16_t));
  if (source && bytes) std::memcpy(text, source, bytes);
  return text;
}

std::uint32_t ByteCount(BSTR text) {
  std::uint32_t count = 0;
  std::memcpy(&count, reinterpret_cast<unsigned char*>(text) - kPrefix, kPrefix);
  return count;
}
} // namespace

BSTR SysAllocString(const char16_t* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const char16_t* text, UINT len) {
  return AllocateBytes(text, std::size_t(len) * sizeof(char16_t));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT len) { return AllocateBytes(bytes, len); }

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text) { return text ? ByteCount(text) / sizeof(char16_t) : 0; }

UINT SysStringByteLen(BSTR text) { return text ? ByteCount(text) : 0; }

INT SysReAllocStringLen(BSTR* target, const char16_t* text, UINT len) {
  if (!target) return FALSE;
  BSTR copy = SysAllocStringLen(text, len);
  if (!copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

INT SysReAllocString(BSTR* target, const char16_t* text) {
  if (!target) return FALSE;
  if (!text) {
    SysFreeString(*target);
    *target = nullptr;
    return TRUE;
  }
  return SysReAllocStringLen(target, text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

namespace zav::com {
BSTR AllocBstr(std::u16string_view text) {
  BSTR result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!result) throw std::bad_alloc();
  return result;
}
} // namespace zav::com

HRESULT CComBSTR::CopyTo(BSTR* out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!m_str) return S_OK;
  *out = SysAllocStringLen(m_str, Length());
  return *out ? S_OK : E_OUTOFMEMORY;
}
