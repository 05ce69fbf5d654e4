/*
 * Composes log entries from a time stamp and a message, and turns UTF-16 text into 8-bit text for
 * a file or for memory. An entry begins with its line feed instead of ending with one. Both byte
 * conversions run through WithCrLf, which writes CR LF for a line feed and leaves the text between
 * to the encoder it is given.
 */
#include "utility/LogLine.h"

#include "platform/Format.h"
#include "platform/Utf.h"

#include <array>
#include <ctime>

namespace zav {

LogTime LocalLogTime() {
  // One reading supplies both the seconds and the milliseconds, so the two cannot disagree at the
  // turn of a second.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  LogTime time;
  time.dayOfWeek = static_cast<WORD>(local.tm_wday);
  time.month = static_cast<WORD>(local.tm_mon + 1);
  time.day = static_cast<WORD>(local.tm_mday);
  time.hour = static_cast<WORD>(local.tm_hour);
  time.minute = static_cast<WORD>(local.tm_min);
  time.second = static_cast<WORD>(local.tm_sec);
  // Cut, not rounded: 999,999,999 ns gives 999, so the value never needs a fourth digit.
  time.milliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
  return time;
}

} // namespace zav

namespace zav::log {

namespace {

// Fixed English names: the log reads the same whatever the user's locale.
constexpr std::array<std::u16string_view, 7> kDays = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr std::array<std::u16string_view, 12> kMonths = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The encoder appends to the output itself and never sees a line feed.
template <typename Convert>
std::string WithCrLf(std::u16string_view text, Convert convert) {
  std::string bytes;
  bytes.reserve(text.size() + 16);
  size_t start = 0;
  // The comparison includes the end, so text that ends in a line feed finishes with an empty
  // piece, and empty text yields no bytes.
  while (start <= text.size()) {
    const size_t lf = text.find(u'\n', start);
    const size_t end = lf == std::u16string_view::npos ? text.size() : lf;
    convert(text.substr(start, end - start), bytes);
    if (lf == std::u16string_view::npos) break;
    bytes += "\r\n";
    start = lf + 1;
  }
  return bytes;
}

} // namespace

std::u16string TimeText(const LogTime& time) {
  // A value outside the table gives question marks instead of reading past its end.
  const std::u16string_view day = time.dayOfWeek < kDays.size() ? kDays[time.dayOfWeek] : u"???";
  const std::u16string_view month =
      time.month >= 1 && time.month <= kMonths.size() ? kMonths[time.month - 1] : u"???";
  return Format(u"%s %s %02u %02u:%02u:%02u", day, month, time.day, time.hour, time.minute, time.second);
}

namespace {

// Fills the digits from the right, with leading zeros: 7 in width 2 gives 07. The width may be at
// most 3, and higher digits are dropped, which is why ComposeEntry checks the ranges first.
void AppendDigits(std::u16string& out, unsigned value, int width) {
  char16_t digits[3];
  for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char16_t>(u'0' + value % 10);
  out.append(digits, static_cast<size_t>(width));
}

} // namespace

// Every entry of a log goes through here: laid out by hand, not by the
// formatter, for the usual time (the formatter's form stays for the rest).
std::u16string ComposeEntry(const LogTime& time, std::u16string_view message) {
  if (time.dayOfWeek >= kDays.size() || time.month < 1 || time.month > kMonths.size() || time.day > 99 ||
      time.hour > 99 || time.minute > 99 || time.second > 99 || time.milliseconds > 999)
    return Format(u"\n%.19s.%03hu: %s", TimeText(time), time.milliseconds, message);
  std::u16string entry;
  // The 26 characters are the line feed, 19 for date and time, 4 for the point and milliseconds,
  // and 2 for the colon and space.
  entry.reserve(26 + message.size());
  entry += u'\n';
  entry += kDays[time.dayOfWeek];
  entry += u' ';
  entry += kMonths[time.month - 1];
  entry += u' ';
  AppendDigits(entry, time.day, 2);
  entry += u' ';
  AppendDigits(entry, time.hour, 2);
  entry += u':';
  AppendDigits(entry, time.minute, 2);
  entry += u':';
  AppendDigits(entry, time.second, 2);
  entry += u'.';
  AppendDigits(entry, time.milliseconds, 3);
  entry += u": ";
  entry += message;
  return entry;
}

std::string ToFileBytes(std::u16string_view text) {
  return WithCrLf(text, [](std::u16string_view piece, std::string& out) {
    for (size_t i = 0; i < piece.size(); ++i) {
      const char16_t ch = piece[i];
      // Codes up to 0xFF become the byte of the same value, including 0x80 to 0x9F, where
      // Windows-1252 has other characters.
      if (ch <= 0xFF) {
        out.push_back(static_cast<char>(ch));
      } else if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < piece.size() && piece[i + 1] >= 0xDC00 &&
                 piece[i + 1] <= 0xDFFF) {
        out.push_back('?'); // one character outside the 8-bit range
        // Skips the second half of the pair, which would otherwise be converted as a character of
        // its own.
        ++i;
      } else {
        out += Utf16ToCp1252(piece.substr(i, 1));
      }
    }
  });
}

// Unlike ToFileBytes, hands whole pieces to the Windows-1252 encoder, with no shortcut for codes
// up to 0xFF.
std::string ToMemoryBytes(std::u16string_view text) {
  return WithCrLf(text, [](std::u16string_view piece, std::string& out) { AppendAsCp1252(out, piece); });
}

} // namespace zav::log
