#pragma once
// Type-safe printf with the Windows rules the system's texts are written in:
// in a UTF-16 format "%s" is UTF-16 text and "%hs"/"%S" 8-bit text; in an 8-bit
// format "%s" is 8-bit text and "%ls"/"%S" UTF-16 text. Length modifiers
// (h, hh, l, ll, I32, I64, I, z, j, t) truncate integers as printf would.
// Malformed directives and directives without an argument are copied
// literally, so a stray '%' in a text is harmless. "%n" writes nothing.
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zav {

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Double, Pointer, Text8, Text16 };

  template <std::integral T>
  FormatArg(T value) { // NOLINT(google-explicit-constructor)
    if constexpr (std::is_same_v<T, bool>) {
      m_kind = Kind::Signed;
      m_signed = value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> ||
                         std::is_same_v<T, char8_t>) {
      m_kind = Kind::Unsigned;
      m_unsigned = static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_signed_v<T>) {
      m_kind = Kind::Signed;
      m_signed = value;
    } else {
      m_kind = Kind::Unsigned;
      m_unsigned = value;
    }
  }
  template <typename E>
    requires std::is_enum_v<E>
  FormatArg(E value) : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}
  FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
  FormatArg(float value) : m_kind(Kind::Double), m_double(value) {}
  FormatArg(const char* text) : m_kind(Kind::Text8), m_text8(text ? text : "(null)") {}
  FormatArg(std::string_view text) : m_kind(Kind::Text8), m_text8(text) {}
  FormatArg(const std::string& text) : m_kind(Kind::Text8), m_text8(text) {}
  FormatArg(const char16_t* text) : m_kind(Kind::Text16), m_text16(text ? text : u"(null)") {}
  FormatArg(std::u16string_view text) : m_kind(Kind::Text16), m_text16(text) {}
  FormatArg(const std::u16string& text) : m_kind(Kind::Text16), m_text16(text) {}
  FormatArg(const void* pointer)
      : m_kind(Kind::Pointer), m_unsigned(reinterpret_cast<std::uintptr_t>(pointer)) {}
  FormatArg(std::nullptr_t) : m_kind(Kind::Pointer), m_unsigned(0) {}

  Kind kind() const { return m_kind; }
  std::int64_t AsSigned() const;
  std::uint64_t AsUnsigned() const;
  double AsDouble() const;
  std::string_view Text8() const { return m_text8; }
  std::u16string_view Text16() const { return m_text16; }

 private:
  Kind m_kind;
  std::int64_t m_signed = 0;
  std::uint64_t m_unsigned = 0;
  double m_double = 0;
  std::string_view m_text8;
  std::u16string_view m_text16;
};

std::u16string FormatV(std::u16string_view format, std::span<const FormatArg> args);
std::string FormatV(std::string_view format, std::span<const FormatArg> args);

// Appends value in decimal, as "%lld" would give it, without the format engine.
inline void AppendDecimal(std::u16string& text, long long value) {
  char16_t digits[20];
  char16_t* first = digits + std::size(digits);
  const auto magnitude = static_cast<unsigned long long>(value);
  unsigned long long rest = value < 0 ? 0ull - magnitude : magnitude;
  do *--first = static_cast<char16_t>(u'0' + rest % 10);
  while ((rest /= 10) != 0);
  if (value < 0) *--first = u'-';
  text.append(first, digits + std::size(digits));
}

template <typename... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatV(format, std::span<const FormatArg>(list));
}

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatV(format, std::span<const FormatArg>(list));
}

} // namespace zav
