#pragma once
// The fields of a query or of a form body (application/x-www-form-urlencoded),
// the cookies of a Cookie header, and the encodings pages and redirects need.
// Outside input: bounded, and refused whole when it is malformed.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zav::server {

using FormFields = std::map<std::string, std::string>;

// The fields of "a=1&b=x%20y": '+' is a blank, "%XX" a byte. None for a broken
// escape, a name given twice (a request that says two things at once), more
// than `maxFields` fields or a text longer than `maxBytes`.
std::optional<FormFields> ParseFormFields(std::string_view text, std::size_t maxFields = 32,
                                          std::size_t maxBytes = 8 * 1024);
// A field's value, "" when it is missing.
std::string FieldOf(const FormFields& fields, const std::string& name);
// Whether a Content-Type names a form body (parameters such as a charset allowed).
bool IsFormBody(std::string_view contentType);

// The value of one cookie of a Cookie header ("" when it is missing).
std::string CookieOf(std::string_view header, std::string_view name);

// Percent-encoding for a query value: everything but letters, digits and "-._~".
std::string PercentEncoded(std::string_view text);
// Text for HTML, in element content and in quoted attribute values.
std::string HtmlEscaped(std::string_view text);

} // namespace zav::server
