#include "server/web/WebPassword.h"

#include "server/auth/PasswordHash.h"
#include "server/protocol/ServerLog.h"

#include <cstdint>
#include <string>

namespace zav::server {

std::optional<UserRecord> CheckWebPassword(CServerCore& core, const std::string& name, const std::string& password,
                                           const std::string& peer, const std::function<void(const std::string&)>& log,
                                           std::string& why) {
  const std::int64_t now = core.Now();
  if (name.size() > kMaxWebNameBytes || password.size() > kMaxWebPasswordBytes) {
    why = "Benutzername oder Kennwort ist falsch.";
    return std::nullopt;
  }
  if (const std::int64_t wait = core.SignIns().Admit(name, peer, now)) {
    log("sign-in of " + LogQuoted(name) + " refused for " + std::to_string(wait) + " s after failed tries");
    why = "Zu viele fehlgeschlagene Anmeldeversuche. Bitte versuchen Sie es in " + std::to_string(wait) +
          " Sekunden noch einmal.";
    return std::nullopt;
  }
  const auto users = core.Users(true);
  const auto user = users->users.Find(name);
  const bool right = VerifyPassword(password, user ? user->passwordHash : users->decoyHash);
  if (!user || !right) {
    log("wrong user name or password for " + LogQuoted(name));
    why = "Benutzername oder Kennwort ist falsch.";
    return std::nullopt;
  }
  core.SignIns().Succeeded(name, peer, now);
  return user;
}

} // namespace zav::server
