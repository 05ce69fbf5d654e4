#pragma once
// The header fields of a stored mail that make its hit: a field's value with
// its folded lines joined, encoded words of a subject or address decoded to
// UTF-8, and the mail's date as seconds since 1970.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zav::server {

// The mail's header, up to the first empty line (CRLF or LF lines).
std::string_view MailHeaderBlock(std::string_view mail);
// The first field of that name (case-blind), unfolded and trimmed; "" when none.
std::string MailHeaderValue(std::string_view header, std::string_view name);
// Encoded words ("=?UTF-8?B?…?=", "=?ISO-8859-1?Q?…?=") as UTF-8; words of
// other character sets and broken ones stay as they are.
std::string DecodeEncodedWords(std::string_view value);
// A date field ("Tue, 1 Jul 2025 10:00:00 +0200"), nullopt when it is not one.
std::optional<std::int64_t> ParseMailDate(std::string_view value);

} // namespace zav::server
