/*
 * Parses mail headers without allocating for the splitting: the block and its lines are views into
 * the caller's bytes, and only finished values are copied. A caller first cuts the header with
 * MailHeaderBlock, takes fields from it with MailHeaderValue, and passes those values on to
 * DecodeEncodedWords or ParseMailDate. Encoded words go through DecodeWord, which picks Base64 or
 * QuotedPrintable and then converts to UTF-8 where needed. The functions share no state, and
 * malformed input gives nullopt or stays as written instead of throwing.
 */
#include "server/mail/MailHeaders.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <vector>

namespace zav::server {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can have for bytes from 0x80 on.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Returns a narrower view of the same characters; it is valid only as long as the caller's buffer.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Collects 6 bits per character and emits a byte once 8 are there. "SGk=" gives 18, 6, 36: after
// two characters 12 bits are held and 1158 >> 4 is 72, "H"; the third brings 10 bits, whose upper
// 8 are 105, "i". The padding sign ends the input, and leftover bits are dropped.
std::optional<std::string> Base64(std::string_view in) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : in) {
    if (c == '=') break;
    const std::size_t at = kAlphabet.find(c);
    // Blanks and line ends are refused too; the caller then leaves the whole word undecoded.
    if (at == std::string_view::npos) return std::nullopt;
    // Bits already emitted are not cleared: they shift out at the top of the unsigned value, and
    // the 0xFF mask below hides the rest.
    bits = (bits << 6) | static_cast<unsigned>(at);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// The header variant of quoted-printable, in which an underscore means a blank. "=E4" becomes 14 *
// 16 + 4 = 228; an equals sign without two hex digits after it refuses the whole word.
std::optional<std::string> QuotedPrintable(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '_') out += ' ';
    else if (in[i] != '=') out += in[i];
    else if (i + 2 < in.size() && HexDigit(in[i + 1]) >= 0 && HexDigit(in[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(in[i + 1]) * 16 + HexDigit(in[i + 2]));
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Latin-1 bytes equal their code points, so two UTF-8 bytes are enough: 0xE4 becomes 0xC0 | 3 =
// 0xC3 and 0x80 | 0x24 = 0xA4.
std::string Latin1ToUtf8(std::string_view in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80) out += static_cast<char>(c);
    else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One encoded word's text, nullopt when it is not one this reader knows.
std::optional<std::string> DecodeWord(std::string_view word) {
  // =?charset?E?text?=
  const std::size_t q1 = word.find('?', 2);
  if (q1 == std::string_view::npos || q1 + 3 >= word.size() || word[q1 + 2] != '?') return std::nullopt;
  std::string_view charset = word.substr(2, q1 - 2);
  // A charset may carry a language after a star, as in "UTF-8*de"; only the part before it names
  // the character set.
  if (const std::size_t star = charset.find('*'); star != std::string_view::npos) charset = charset.substr(0, star);
  const char encoding = static_cast<char>(std::toupper(static_cast<unsigned char>(word[q1 + 1])));
  // Three characters from q1 on come before the text and "?=" follows it, hence 5. In
  // "=?UTF-8?Q?a_b?=" q1 is 7 and the size 15, so 3 characters are taken from position 10.
  const std::string_view text = word.substr(q1 + 3, word.size() - q1 - 5);
  // US-ASCII is a subset of UTF-8, so its bytes can pass through unchanged.
  const bool utf8 = SameLetters(charset, "UTF-8") || SameLetters(charset, "US-ASCII");
  const bool latin1 = SameLetters(charset, "ISO-8859-1") || SameLetters(charset, "ISO-8859-15");
  if (!utf8 && !latin1) return std::nullopt;
  std::optional<std::string> bytes = encoding == 'B' ? Base64(text) : encoding == 'Q' ? QuotedPrintable(text) : std::nullopt;
  if (!bytes) return std::nullopt;
  return latin1 ? Latin1ToUtf8(*bytes) : *bytes;
}

} // namespace

// The empty line itself is not part of the result. A mail without one, or whose last line has no
// line end, counts as header entirely.
std::string_view MailHeaderBlock(std::string_view mail) {
  for (std::size_t at = 0; at < mail.size();) {
    const std::size_t end = mail.find('\n', at);
    if (end == std::string_view::npos) return mail;
    const std::string_view line = mail.substr(at, end - at);
    if (line.empty() || line == "\r") return mail.substr(0, at);
    at = end + 1;
  }
  return mail;
}

std::string MailHeaderValue(std::string_view header, std::string_view name) {
  std::string value;
  bool inField = false;
  for (std::size_t at = 0; at < header.size();) {
    std::size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    const bool continued = !line.empty() && (line.front() == ' ' || line.front() == '\t');
    // A line starting with a blank or tab continues the field above it: "Subject: a" followed by "
    // b" gives "a b". Continuations of other fields are not joined, as inField is still false
    // there.
    if (inField && continued) {
      value += ' ';
      value += Trim(line);
      continue;
    }
    // The first line that is no continuation ends the wanted field, so a second field of the same
    // name is never looked at.
    if (inField) break;
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && SameLetters(Trim(line.substr(0, colon)), name)) {
      inField = true;
      value = Trim(line.substr(colon + 1));
    }
  }
  return value;
}

// Blanks are counted and not written at once, because whether they stay depends on what follows:
// between two decoded words they vanish, next to plain text they are kept. A tab comes out as a
// space.
std::string DecodeEncodedWords(std::string_view value) {
  std::string out;
  std::size_t pendingBlanks = 0; // blanks between two encoded words vanish
  bool lastWasEncoded = false;
  for (std::size_t at = 0; at < value.size();) {
    if (value.compare(at, 2, "=?") == 0) {
      // The word ends at "?=" after its charset and encoding marks.
      const std::size_t q1 = value.find('?', at + 2);
      const std::size_t q2 = q1 == std::string_view::npos ? q1 : value.find('?', q1 + 1);
      // The search starts behind the encoding mark, since the text itself may begin with an equals
      // sign: in "?Q?=E4?=" the "?=" after the Q is not the end.
      const std::size_t end = q2 == std::string_view::npos ? q2 : value.find("?=", q2 + 1);
      if (end != std::string_view::npos) {
        if (std::optional<std::string> decoded = DecodeWord(value.substr(at, end + 2 - at))) {
          if (!lastWasEncoded) out.append(pendingBlanks, ' ');
          pendingBlanks = 0;
          out += *decoded;
          lastWasEncoded = true;
          at = end + 2;
          continue;
        }
      }
    }
    if (value[at] == ' ' || value[at] == '\t') {
      ++pendingBlanks;
      ++at;
      continue;
    }
    // A word that could not be decoded also lands here; its characters are copied one by one, and
    // the blanks around it stay.
    out.append(pendingBlanks, ' ');
    pendingBlanks = 0;
    lastWasEncoded = false;
    out += value[at++];
  }
  out.append(pendingBlanks, ' ');
  return out;
}

std::optional<std::int64_t> ParseMailDate(std::string_view value) {
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  // The weekday is dropped unread, so a wrong one does no harm.
  if (const std::size_t comma = value.find(','); comma != std::string_view::npos) value.remove_prefix(comma + 1);
  std::vector<std::string_view> parts;
  for (std::size_t at = 0; at < value.size();) {
    while (at < value.size() && value[at] == ' ') ++at;
    const std::size_t end = std::min(value.find(' ', at), value.size());
    if (end > at) parts.push_back(value.substr(at, end - at));
    at = end;
  }
  // Day, month, year and time are required; the zone may be absent.
  if (parts.size() < 4) return std::nullopt;
  // The whole piece must be a number, so "10x" is refused although from_chars would read the 10.
  auto number = [](std::string_view s, int& out) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  };
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  int month = -1;
  for (std::size_t m = 0; m < kMonths.size(); ++m)
    if (SameLetters(parts[1], kMonths[m])) month = static_cast<int>(m);
  const std::string_view time = parts[3];
  const bool clock = time.size() >= 5 && number(time.substr(0, 2), hour) && time[2] == ':' &&
                     number(time.substr(3, 2), minute) &&
                     (time.size() == 5 || (time.size() == 8 && time[5] == ':' && number(time.substr(6, 2), second)));
  // Second 60 is let through for leap seconds; timegm carries it into the next minute.
  if (!number(parts[0], day) || month < 0 || !number(parts[2], year) || !clock || day < 1 || day > 31 ||
      year < 1970 || year > 2999 || hour > 23 || minute > 59 || second > 60)
    return std::nullopt;
  int offsetMinutes = 0;
  // A zone in another form, such as GMT, leaves the offset at 0.
  if (parts.size() > 4 && parts[4].size() == 5 && (parts[4][0] == '+' || parts[4][0] == '-')) {
    int hhmm = 0;
    if (!number(parts[4].substr(1), hhmm)) return std::nullopt;
    // "+0530" is read as 530: 5 * 60 + 30 = 330 minutes.
    offsetMinutes = (hhmm / 100 * 60 + hhmm % 100) * (parts[4][0] == '-' ? -1 : 1);
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC whatever the server's own zone. Local time east of UTC is
  // ahead, so the offset is subtracted: 10:00 at +0200 becomes 08:00 UTC.
  return static_cast<std::int64_t>(timegm(&tm)) - offsetMinutes * 60;
}

} // namespace zav::server
