#pragma once
// The password check of the server's web forms (the identity provider's
// sign-in, the plan page's): the user file's passwords under the sign-in
// guards, an unknown name costing as much as a known one.
#include "server/auth/UserDirectory.h"
#include "server/protocol/ServerCore.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace zav::server {

inline constexpr std::size_t kMaxWebNameBytes = 256;
inline constexpr std::size_t kMaxWebPasswordBytes = 256;

// The user when the password is theirs; else `why` says what the form shows.
// What was refused goes to `log` (the name quoted, never the password).
std::optional<UserRecord> CheckWebPassword(CServerCore& core, const std::string& name, const std::string& password,
                                           const std::string& peer, const std::function<void(const std::string&)>& log,
                                           std::string& why);

} // namespace zav::server
