/*
 * Formats printf-style text for UTF-16 and 8-bit output from one template. FormatImpl walks the
 * format, parses each directive into a Spec, takes the next argument and converts it according to
 * the argument's own kind, so a mismatched directive cannot misread memory. Numbers become ASCII
 * digits first and pass through AppendNumber, which adds sign, prefix and zeros; AppendPadded
 * applies the width last. FormatArg holds views of its text, so the strings must outlive the call.
 */
#include "platform/Format.h"

#include "platform/Utf.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zav {

// Gives an integer for whatever kind is stored. Text, NaN and infinities become 0, and a double
// loses its fraction.
std::int64_t FormatArg::AsSigned() const {
  switch (m_kind) {
    case Kind::Signed: return m_signed;
    case Kind::Unsigned:
    case Kind::Pointer: return static_cast<std::int64_t>(m_unsigned);
    case Kind::Double: {
      // Out-of-range conversions are undefined: clamp to the 64-bit range.
      constexpr double kTwo63 = 9223372036854775808.0;
      if (!std::isfinite(m_double)) return 0;
      // INT64_MAX has no exact double, so the comparison is with 2^63, the first value that no
      // longer fits.
      if (m_double >= kTwo63) return INT64_MAX;
      if (m_double <= -kTwo63) return INT64_MIN;
      return static_cast<std::int64_t>(m_double);
    }
    default: return 0;
  }
}

// Signed values and doubles go through AsSigned, so negatives wrap: -1 becomes 2^64 - 1. Doubles
// from 2^63 up stop at INT64_MAX.
std::uint64_t FormatArg::AsUnsigned() const {
  return m_kind == Kind::Unsigned || m_kind == Kind::Pointer ? m_unsigned
                                                             : static_cast<std::uint64_t>(AsSigned());
}

// Pointers and text count as 0 here.
double FormatArg::AsDouble() const {
  switch (m_kind) {
    case Kind::Double: return m_double;
    case Kind::Signed: return static_cast<double>(m_signed);
    case Kind::Unsigned: return static_cast<double>(m_unsigned);
    default: return 0;
  }
}

namespace {

// The largest width or precision honoured, whether written as digits or taken by '*'.
constexpr int kMaxWidth = 100000;

// One parsed directive, from the flags to the conversion letter.
struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  // -1 means no precision was given, which differs from 0: zero prints no digits for an integer 0
  // and no fraction for 'f'.
  int precision = -1;
  enum class Len { Default, Short, Char, Long, LongLong, Size } len = Len::Default;
  // This flag and the next affect only 'c' and 'C' in 8-bit formats; 's' goes by the kind of the
  // argument.
  bool wideText = false;   // text argument explicitly UTF-16 (l, w)
  bool narrowText = false; // text argument explicitly 8-bit (h)
  char conv = 0;
};

// 8-bit text is copied unchanged into 8-bit output. For UTF-16 it is read as UTF-8 if the whole
// piece is valid, otherwise as code page 1252.
template <typename CharT>
void AppendText8(std::basic_string<CharT>& out, std::string_view text) {
  if constexpr (std::is_same_v<CharT, char>) out.append(text);
  else out.append(IsValidUtf8(text) ? Utf8ToUtf16(text) : Cp1252ToUtf16(text));
}

template <typename CharT>
void AppendText16(std::basic_string<CharT>& out, std::u16string_view text) {
  if constexpr (std::is_same_v<CharT, char>) out.append(Utf16ToUtf8(text));
  else out.append(text);
}

template <typename CharT>
void AppendAscii(std::basic_string<CharT>& out, std::string_view ascii) {
  for (char c : ascii) out.push_back(static_cast<CharT>(static_cast<unsigned char>(c)));
}

template <typename CharT>
void Pad(std::basic_string<CharT>& out, size_t count, CharT fill) {
  out.append(count, fill);
}

// Writes body (already converted) with width and alignment.
template <typename CharT>
void AppendPadded(std::basic_string<CharT>& out, const std::basic_string<CharT>& body, const Spec& s) {
  // Width counts code units of the converted output, not characters, so an accented letter in
  // UTF-8 uses up two.
  const size_t width = s.width > 0 ? static_cast<size_t>(s.width) : 0;
  if (body.size() >= width) {
    out.append(body);
  } else if (s.left) {
    out.append(body);
    Pad(out, width - body.size(), static_cast<CharT>(' '));
  } else {
    Pad(out, width - body.size(), static_cast<CharT>(' '));
    out.append(body);
  }
}

// Number with sign/prefix, zero padding and precision handled as printf does.
template <typename CharT>
void AppendNumber(std::basic_string<CharT>& out, std::string digits, std::string_view prefix, const Spec& s,
                  bool allowPrecision) {
  if (allowPrecision && s.precision >= 0) {
    // As in printf, "%.0d" of 0 prints no digits at all.
    if (s.precision == 0 && digits == "0") digits.clear();
    if (digits.size() < static_cast<size_t>(s.precision)) digits.insert(0, s.precision - digits.size(), '0');
  }
  std::string body(prefix);
  // Zero padding gives way to '-' and, for integers, to a precision: "%08.3d" of 42 is five spaces
  // and "042". Doubles and pointers pass allowPrecision as false, so a precision does not switch
  // it off for them.
  const bool zeroPad = s.zero && !s.left && (!allowPrecision || s.precision < 0);
  if (zeroPad && s.width > 0 && body.size() + digits.size() < static_cast<size_t>(s.width)) {
    // The zeros go between prefix and digits: "%#08x" of 255 gives "0x0000ff".
    digits.insert(0, static_cast<size_t>(s.width) - body.size() - digits.size(), '0');
  }
  body += digits;
  std::basic_string<CharT> converted;
  AppendAscii(converted, body);
  AppendPadded(out, converted, s);
}

std::string ToDigits(std::uint64_t value, int base, bool upper) {
  char buf[72];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value, base);
  std::string text(buf, end);
  if (upper)
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Default and Long are both 32 bits wide, as on Windows, so "%d" and "%ld" of 4294967297 print 1.
// Wider values need ll, I64 or one of the size modifiers.
std::int64_t TruncateSigned(std::int64_t v, Spec::Len len) {
  switch (len) {
    case Spec::Len::Short: return static_cast<std::int16_t>(v);
    case Spec::Len::Char: return static_cast<std::int8_t>(v);
    case Spec::Len::Default:
    case Spec::Len::Long: return static_cast<std::int32_t>(v);
    default: return v;
  }
}

std::uint64_t TruncateUnsigned(std::uint64_t v, Spec::Len len) {
  switch (len) {
    case Spec::Len::Short: return static_cast<std::uint16_t>(v);
    case Spec::Len::Char: return static_cast<std::uint8_t>(v);
    case Spec::Len::Default:
    case Spec::Len::Long: return static_cast<std::uint32_t>(v);
    default: return v;
  }
}

// Returns the magnitude only; FormatImpl works out the sign and passes it on as a prefix, so that
// zero padding can go after it.
std::string FormatDouble(double value, const Spec& s) {
  if (std::isnan(value)) return s.conv >= 'A' && s.conv <= 'Z' ? "NAN" : "nan";
  if (std::isinf(value)) return s.conv >= 'A' && s.conv <= 'Z' ? "INF" : "inf";
  const int precision = s.precision < 0 ? 6 : s.precision;
  // Room for the widest fixed form (309 integer digits below 1e300 is the
  // switch point, sign aside) plus every requested fraction digit.
  std::vector<char> storage(static_cast<size_t>(precision) + 400);
  char* const buf = storage.data();
  const size_t size = storage.size();
  std::to_chars_result r{};
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(s.conv)));
  const double magnitude = std::fabs(value);
  if (lower == 'f') {
    // From 1e300 up, 'f' switches to scientific form, which bounds the number of integer digits.
    r = magnitude < 1e300 ? std::to_chars(buf, buf + size, magnitude, std::chars_format::fixed, precision)
                          : std::to_chars(buf, buf + size, magnitude, std::chars_format::scientific, precision);
  } else if (lower == 'e') {
    r = std::to_chars(buf, buf + size, magnitude, std::chars_format::scientific, precision);
  } else if (lower == 'a') {
    r = std::to_chars(buf, buf + size, magnitude, std::chars_format::hex);
  } else {
    r = std::to_chars(buf, buf + size, magnitude, std::chars_format::general, precision == 0 ? 1 : precision);
  }
  if (r.ec != std::errc()) return "?"; // cannot happen with the room above; never show stale bytes
  std::string text(buf, r.ptr);
  if (s.alt && lower == 'f' && text.find('.') == std::string::npos) text += '.';
  // std::to_chars writes hex without "0x". It is added before the upper-casing below, so "%A"
  // gives "0X".
  if (lower == 'a') text.insert(0, "0x");
  if (s.conv >= 'A' && s.conv <= 'Z')
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Arguments are used strictly in order through next, with '*' taking its value before the
// converted argument. A directive that is unknown or has run out of arguments is copied to the
// output as text and parsing resumes after the copied part.
template <typename CharT>
std::basic_string<CharT> FormatImpl(std::basic_string_view<CharT> fmt, std::span<const FormatArg> args) {
  std::basic_string<CharT> out;
  out.reserve(fmt.size() + 16 * args.size());
  size_t next = 0;
  size_t i = 0;
  const bool wideFormat = !std::is_same_v<CharT, char>;
  while (i < fmt.size()) {
    const CharT c = fmt[i];
    if (c != static_cast<CharT>('%')) {
      out.push_back(c);
      ++i;
      continue;
    }
    // start keeps the position of the '%', so that a rejected directive can be copied from there.
    const size_t start = i++;
    if (i < fmt.size() && fmt[i] == static_cast<CharT>('%')) {
      out.push_back(c);
      ++i;
      continue;
    }
    Spec s;
    // Yields NUL past the end, so the parser can look ahead without bounds checks. In UTF-16
    // formats it also does so for units above 127: U+0164 would otherwise narrow to 'd'.
    auto at = [&](size_t k) -> char {
      return k < fmt.size() && fmt[k] < 128 ? static_cast<char>(fmt[k]) : '\0';
    };
    for (;; ++i) {
      const char f = at(i);
      if (f == '-') s.left = true;
      else if (f == '+') s.plus = true;
      else if (f == ' ') s.space = true;
      else if (f == '0') s.zero = true;
      else if (f == '#') s.alt = true;
      else break;
    }
    bool missing = false;
    // Running out of arguments only sets missing; parsing carries on to the end of the directive,
    // which is then copied whole.
    auto takeInt = [&]() -> std::int64_t {
      if (next >= args.size()) {
        missing = true;
        return 0;
      }
      return args[next++].AsSigned();
    };
    if (at(i) == '*') {
      std::int64_t width = takeInt();
      if (width < 0) {
        s.left = true;
        // INT64_MIN cannot be negated without overflow. The cap below cuts the substitute down
        // anyway.
        width = width == INT64_MIN ? INT64_MAX : -width;
      }
      s.width = static_cast<int>(std::min<std::int64_t>(width, kMaxWidth));
      ++i;
    } else {
      // Capping after each digit keeps the product within int, however long the digit run.
      while (at(i) >= '0' && at(i) <= '9') { s.width = std::min(s.width * 10 + (at(i) - '0'), kMaxWidth); ++i; }
    }
    if (at(i) == '.') {
      ++i;
      s.precision = 0;
      if (at(i) == '*') {
        const std::int64_t precision = takeInt();
        // A negative '*' precision counts as none given, as in printf.
        s.precision = precision < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(precision, kMaxWidth));
        ++i;
      } else {
        while (at(i) >= '0' && at(i) <= '9') { s.precision = std::min(s.precision * 10 + (at(i) - '0'), kMaxWidth); ++i; }
      }
    }
    // Length modifiers.
    if (at(i) == 'h') {
      // The conversion letter is not known yet, so the modifier is recorded for both text and
      // integers.
      ++i;
      s.narrowText = true;
      s.len = Spec::Len::Short;
      if (at(i) == 'h') { s.len = Spec::Len::Char; ++i; }
    } else if (at(i) == 'l') {
      ++i;
      s.wideText = true;
      s.len = Spec::Len::Long;
      if (at(i) == 'l') { s.len = Spec::Len::LongLong; ++i; }
    } else if (at(i) == 'w') {
      ++i;
      s.wideText = true;
    } else if (at(i) == 'L') {
      ++i;
    } else if (at(i) == 'I') {
      // I64 and I32 must be tested before a bare I, which would leave their digits to be read as
      // the conversion letter.
      if (at(i + 1) == '6' && at(i + 2) == '4') { s.len = Spec::Len::LongLong; i += 3; }
      else if (at(i + 1) == '3' && at(i + 2) == '2') { s.len = Spec::Len::Long; i += 3; }
      else { s.len = Spec::Len::Size; ++i; }
    } else if (at(i) == 'z' || at(i) == 'j' || at(i) == 't') {
      s.len = Spec::Len::Size;
      ++i;
    }
    s.conv = at(i);
    const bool known = s.conv != '\0' && std::string_view("diouxXcCsSeEfgGaApn").find(s.conv) != std::string_view::npos;
    if (!known || missing || (s.conv != 'n' && next >= args.size())) {
      // Not a directive we can honour: copy it literally, argument untouched.
      const size_t end = known ? i + 1 : i;
      out.append(fmt.substr(start, std::max(end, start + 1) - start));
      i = std::max(end, start + 1);
      continue;
    }
    ++i;
    // Takes no argument and writes nothing, so next stays where it is.
    if (s.conv == 'n') continue;
    const FormatArg& a = args[next++];
    switch (s.conv) {
      case 'd':
      case 'i': {
        const std::int64_t v = TruncateSigned(a.AsSigned(), s.len);
        // Negating as unsigned gives the right magnitude even for INT64_MIN, whose positive value
        // does not fit in 64 signed bits.
        const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        const char* sign = v < 0 ? "-" : s.plus ? "+" : s.space ? " " : "";
        AppendNumber(out, ToDigits(mag, 10, false), sign, s, true);
        break;
      }
      case 'u':
        AppendNumber(out, ToDigits(TruncateUnsigned(a.AsUnsigned(), s.len), 10, false), "", s, true);
        break;
      case 'o': {
        std::string d = ToDigits(TruncateUnsigned(a.AsUnsigned(), s.len), 8, false);
        // The zero joins the digits instead of the prefix, so it counts toward the precision:
        // "%#.4o" of 8 gives "0010".
        if (s.alt && d != "0") d = "0" + d;
        AppendNumber(out, d, "", s, true);
        break;
      }
      case 'x':
      case 'X': {
        const std::uint64_t v = TruncateUnsigned(a.AsUnsigned(), s.len);
        // Zero gets no prefix, as in printf.
        const char* prefix = s.alt && v != 0 ? (s.conv == 'x' ? "0x" : "0X") : "";
        AppendNumber(out, ToDigits(v, 16, s.conv == 'X'), prefix, s, true);
        break;
      }
      case 'p': {
        std::string d = ToDigits(a.AsUnsigned(), 16, true);
        // Filled to the full pointer size without "0x": 16 upper-case digits on a 64-bit system.
        // Any further width is made up with spaces.
        d.insert(0, sizeof(void*) * 2 - std::min(d.size(), sizeof(void*) * 2), '0');
        Spec plain = s;
        plain.zero = false;
        AppendNumber(out, d, "", plain, false);
        break;
      }
      case 'c':
      case 'C': {
        std::basic_string<CharT> body;
        const std::uint64_t code = a.AsUnsigned();
        if constexpr (std::is_same_v<CharT, char>) {
          // ASCII codes, 'h' and a plain 'c' write the raw byte. With "%lc" or "%C" the code is
          // one UTF-16 unit and is converted, so 0xE9 becomes two UTF-8 bytes.
          if (code < 0x80 || s.narrowText || (!s.wideText && s.conv == 'c')) body.push_back(static_cast<char>(code));
          else body = Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code)));
        } else {
          body.push_back(static_cast<CharT>(code & 0xFFFF));
        }
        AppendPadded(out, body, s);
        break;
      }
      case 's':
      case 'S': {
        std::basic_string<CharT> body;
        // The argument's kind decides how its text is read, so "%s" and "%S" give the same result
        // for the same argument.
        if (a.kind() == FormatArg::Kind::Text8) {
          std::string_view t = a.Text8();
          // Precision counts units of the source text and is applied before conversion, whereas
          // width is applied after it.
          if (s.precision >= 0 && t.size() > static_cast<size_t>(s.precision)) t = t.substr(0, s.precision);
          AppendText8(body, t);
        } else if (a.kind() == FormatArg::Kind::Text16) {
          std::u16string_view t = a.Text16();
          if (s.precision >= 0 && t.size() > static_cast<size_t>(s.precision)) t = t.substr(0, s.precision);
          AppendText16(body, t);
        } else {
          // A number where text was asked for: show it, never read memory.
          AppendAscii(body, a.kind() == FormatArg::Kind::Signed ? std::to_string(a.AsSigned())
                                                                 : std::to_string(a.AsUnsigned()));
        }
        (void)wideFormat;
        AppendPadded(out, body, s);
        break;
      }
      default: { // e E f g G a A
        const double v = a.AsDouble();
        // signbit also sees the sign of negative zero, so -0.0 prints as "-0.000000". NaN never
        // gets a minus.
        const char* sign = std::signbit(v) && !std::isnan(v) ? "-" : s.plus ? "+" : s.space ? " " : "";
        Spec spec = s;
        // Keeps "inf" and "nan" from being padded with zeros; they get spaces instead.
        if (!std::isfinite(v)) spec.zero = false;
        // The precision is already used up in FormatDouble, so AppendNumber must not apply it
        // again as a minimum digit count.
        AppendNumber(out, FormatDouble(v, s), sign, spec, false);
        break;
      }
    }
  }
  return out;
}

} // namespace

std::u16string FormatV(std::u16string_view format, std::span<const FormatArg> args) {
  return FormatImpl<char16_t>(format, args);
}

std::string FormatV(std::string_view format, std::span<const FormatArg> args) {
  return FormatImpl<char>(format, args);
}

} // namespace zav
