#pragma once
// The system's text type: UTF-16 code units (char16_t), with the string
// operations its code is written against. Case changes and comparisons work
// code unit by code unit. Positions are zero-based; out-of-range arguments are
// clamped rather than undefined.
#include "platform/Format.h"

#include <compare>
#include <string>
#include <string_view>

class CString {
 public:
  CString() = default;
  CString(const char16_t* text) : m_str(text ? text : u"") {} // NOLINT(google-explicit-constructor)
  CString(const char16_t* text, int length);
  CString(std::u16string text) : m_str(std::move(text)) {} // NOLINT(google-explicit-constructor)
  CString(std::u16string_view text) : m_str(text) {} // NOLINT(google-explicit-constructor)
  CString(char16_t ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}

  static CString FromUtf8(std::string_view utf8);
  // 8-bit text of unknown origin: UTF-8 when valid, else Windows-1252.
  static CString FromBytes(std::string_view bytes);
  std::string ToUtf8() const;

  template <typename... Args>
  static CString Formatted(std::u16string_view format, const Args&... args) {
    return CString(zav::Format(format, args...));
  }
  template <typename... Args>
  void Format(std::u16string_view format, const Args&... args) {
    m_str = zav::Format(format, args...);
  }
  template <typename... Args>
  void AppendFormat(std::u16string_view format, const Args&... args) {
    m_str += zav::Format(format, args...);
  }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char16_t GetAt(int index) const;
  void SetAt(int index, char16_t ch);
  char16_t operator[](int index) const { return GetAt(index); }
  const char16_t* GetString() const { return m_str.c_str(); }
  const char16_t* c_str() const { return m_str.c_str(); }
  const std::u16string& str() const { return m_str; }
  std::u16string& str() { return m_str; }
  operator std::u16string_view() const { return m_str; } // NOLINT(google-explicit-constructor)

  int Find(char16_t ch, int start = 0) const;
  int Find(std::u16string_view sub, int start = 0) const;
  int ReverseFind(char16_t ch) const;
  int FindOneOf(std::u16string_view set) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(std::u16string_view set) const;
  CString SpanExcluding(std::u16string_view set) const;

  CString& Trim();
  CString& Trim(char16_t ch);
  CString& Trim(std::u16string_view set);
  CString& TrimLeft();
  CString& TrimLeft(char16_t ch);
  CString& TrimLeft(std::u16string_view set);
  CString& TrimRight();
  CString& TrimRight(char16_t ch);
  CString& TrimRight(std::u16string_view set);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  int Replace(char16_t from, char16_t to);
  int Replace(std::u16string_view from, std::u16string_view to);
  int Remove(char16_t ch);
  int Insert(int index, char16_t ch);
  int Insert(int index, std::u16string_view text);
  int Delete(int index, int count = 1);

  // Token after position pos, skipping leading delimiters; pos moves past the
  // token. At the end it returns an empty text and sets pos to -1.
  CString Tokenize(std::u16string_view delimiters, int& pos) const;

  int Compare(std::u16string_view other) const;
  int CompareNoCase(std::u16string_view other) const;

  CString& operator+=(std::u16string_view other) { m_str += other; return *this; }
  CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
  CString& operator+=(const char16_t* other) { if (other) m_str += other; return *this; }
  CString& operator+=(char16_t ch) { m_str += ch; return *this; }

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.m_str == (b ? b : u""); }
  friend bool operator==(const CString& a, std::u16string_view b) { return a.m_str == b; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }
  friend CString operator+(CString a, const CString& b) { a += b; return a; }
  friend CString operator+(CString a, const char16_t* b) { a += b; return a; }
  friend CString operator+(CString a, char16_t b) { a += b; return a; }
  friend CString operator+(const char16_t* a, const CString& b) { CString r(a); r += b; return r; }

 private:
  std::u16string m_str;
};

namespace zav {
// Case mapping of one UTF-16 code unit (surrogates unchanged).
char16_t ToUpper(char16_t ch);
char16_t ToLower(char16_t ch);
// The text with every unit lowered as CompareNoCase lowers it: the key of that
// equality, for lookups by name.
std::u16string FoldedNoCase(std::u16string_view text);
// The same into a buffer the caller keeps, so a look-up allocates nothing once
// the buffer has grown.
void FoldNoCaseInto(std::u16string_view text, std::u16string& into);
// Comparison ignoring case, code unit by code unit: <0, 0, >0.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
} // namespace zav

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
