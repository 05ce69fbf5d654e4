/*
 * Takes apart query strings, form bodies and Cookie headers by cutting a string_view piece by
 * piece from the front, and encodes text for URLs and HTML. Form fields are split first and
 * decoded afterwards, so an escaped & or = stays part of its name or value.
 */
#include "server/http/FormFields.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace zav::server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Decoded(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '+') {
      out += ' ';
    } else if (raw[i] == '%') {
      // An escape cut short by the end of the text counts as a bad digit: "%4" is refused, while
      // "%2F" gives 2 * 16 + 15 = 47, a slash.
      const int high = i + 1 < raw.size() ? HexValue(raw[i + 1]) : -1;
      const int low = i + 2 < raw.size() ? HexValue(raw[i + 2]) : -1;
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += raw[i];
    }
  }
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

} // namespace

std::optional<FormFields> ParseFormFields(std::string_view text, std::size_t maxFields, std::size_t maxBytes) {
  if (text.size() > maxBytes) return std::nullopt;
  FormFields fields;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('&'), text.size());
    const std::string_view pair = text.substr(0, end);
    // Without a further & end is the text's size, and the clamp keeps end + 1 from reaching past
    // it.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const auto name = Decoded(pair.substr(0, equals));
    const auto value = Decoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    // Checked before the insert, so with maxFields at 32 the 33rd field refuses the whole text.
    if (!name || !value || name->empty() || fields.size() >= maxFields) return std::nullopt;
    // Names are compared after decoding: "a=1&%61=2" gives a twice.
    if (!fields.emplace(*name, *value).second) return std::nullopt;
  }
  return fields;
}

std::string FieldOf(const FormFields& fields, const std::string& name) {
  const auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

bool IsFormBody(std::string_view contentType) {
  const std::string_view type = Trimmed(contentType.substr(0, contentType.find(';')));
  static constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  // The sizes are compared first because strncasecmp stops at kForm's length and would accept a
  // longer type that begins with it.
  return type.size() == kForm.size() && strncasecmp(type.data(), kForm.data(), kForm.size()) == 0;
}

// The first cookie of that name wins, matched by exact case; its value is returned as sent,
// without decoding.
std::string CookieOf(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = std::min(header.find(';'), header.size());
    const std::string_view pair = Trimmed(header.substr(0, end));
    header.remove_prefix(std::min(end + 1, header.size()));
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
  }
  return {};
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // isalnum is undefined for negative char values, and the table lookups below need 0 to 255:
    // byte 0xC3 becomes "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// Expects raw text: what is escaped already gets escaped again, its & turning into another entity.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

} // namespace zav::server
