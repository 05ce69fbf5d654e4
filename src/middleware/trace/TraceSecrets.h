#pragma once
// What never reaches the trace in clear: secret values of name/value lists,
// the application key, and the session id (a bearer credential for every
// research call).
#include <cstdint>
#include <string>
#include <string_view>

namespace zav::trace {

// Stands in for every masked value, whatever its length.
inline constexpr std::u16string_view kTraceMask = u"********";

// A name/value element whose name, lower-cased and trimmed, contains one of
// the secret words (password, passwort, kennwort, token, appkey, ticket,
// sessionid) has its value masked. Null is no secret name.
bool IsSecretParamName(const char16_t* name);

// A short tag for a session id: the same id gives the same tag for the whole
// run of the program, and the tag cannot be turned back into the id (a keyed
// hash whose key is drawn at random and never leaves the process).
std::u16string SessionTag(std::uint32_t sessionId);

}  // namespace zav::trace
