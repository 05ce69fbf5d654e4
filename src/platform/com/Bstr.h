#pragma once
// BSTR: a length-prefixed, NUL-terminated UTF-16 string handed across
// component boundaries. A null BSTR is a valid empty string. Ownership follows
// the usual rules: an [in] BSTR is borrowed for the call, an [out] BSTR
// belongs to the caller, who frees it with SysFreeString.
#include "platform/CString.h"
#include "platform/com/ComTypes.h"

#include <string_view>
#include <utility>

using BSTR = char16_t*;

BSTR SysAllocString(const char16_t* text);
// Copies len code units of text (embedded NULs kept); null text gives a
// zero-filled string of that length.
BSTR SysAllocStringLen(const char16_t* text, UINT len);
// A BSTR of len bytes (rounded up to whole code units for the terminator).
BSTR SysAllocStringByteLen(const char* bytes, UINT len);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
// Replace *target with a copy of text; FALSE (target untouched) when out of memory.
INT SysReAllocString(BSTR* target, const char16_t* text);
INT SysReAllocStringLen(BSTR* target, const char16_t* text, UINT len);

namespace zav::com {
inline std::u16string_view BstrView(const char16_t* text) {
  return text ? std::u16string_view(text, SysStringLen(const_cast<BSTR>(text))) : std::u16string_view();
}
// A new BSTR or throws std::bad_alloc.
BSTR AllocBstr(std::u16string_view text);
} // namespace zav::com

// Owns one BSTR.
class CComBSTR {
 public:
  CComBSTR() = default;
  CComBSTR(const char16_t* text) : m_str(text ? zav::com::AllocBstr(text) : nullptr) {} // NOLINT
  CComBSTR(std::u16string_view text) : m_str(zav::com::AllocBstr(text)) {}             // NOLINT
  CComBSTR(const CString& text) : CComBSTR(std::u16string_view(text)) {}               // NOLINT
  CComBSTR(const CComBSTR& other) : m_str(other.m_str ? zav::com::AllocBstr(other.view()) : nullptr) {}
  CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
  CComBSTR& operator=(const CComBSTR& other) {
    if (this != &other) CComBSTR(other).swap(*this);
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& other) noexcept {
    CComBSTR(std::move(other)).swap(*this);
    return *this;
  }
  CComBSTR& operator=(std::u16string_view text) {
    CComBSTR(text).swap(*this);
    return *this;
  }
  ~CComBSTR() { SysFreeString(m_str); }

  void swap(CComBSTR& other) noexcept { std::swap(m_str, other.m_str); }
  operator BSTR() const { return m_str; } // NOLINT(google-explicit-constructor)
  // For [out] parameters: frees the string held so far.
  BSTR* operator&() {
    Empty();
    return &m_str;
  }
  BSTR* GetAddress() { return operator&(); }
  void Attach(BSTR text) {
    if (text != m_str) SysFreeString(m_str);
    m_str = text;
  }
  [[nodiscard]] BSTR Detach() { return std::exchange(m_str, nullptr); }
  // A new copy for an [out] parameter; throws std::bad_alloc.
  [[nodiscard]] BSTR Copy() const { return m_str ? zav::com::AllocBstr(view()) : nullptr; }
  HRESULT CopyTo(BSTR* out) const;
  void Empty() {
    SysFreeString(m_str);
    m_str = nullptr;
  }
  unsigned Length() const { return SysStringLen(m_str); }
  std::u16string_view view() const { return zav::com::BstrView(m_str); }
  CString ToString() const { return CString(view()); }
  bool operator!() const { return m_str == nullptr; }
  friend bool operator==(const CComBSTR& a, std::u16string_view b) { return a.view() == b; }
  friend bool operator==(const CComBSTR& a, const char16_t* b) { return a.view() == std::u16string_view(b ? b : u""); }

  BSTR m_str = nullptr;
};
