// The login procedures about a user's own account: the password change and
// the account information (the workstation of the last sign-in). Both name
// the user with a password, which is checked like a sign-in's: failed tries
// count towards the same waits.
#include "server/auth/PasswordHash.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"

#include <algorithm>
#include <optional>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// Bounds the new password only. The message in ChangePwd repeats the 256 as text, so both have to
// change together.
constexpr std::size_t kMaxPasswordLength = 256;

// The parameters of one call, by key, with the user name already cut to the form the user lookup
// takes.
struct AccountCall {
  std::map<std::string, std::string> in;
  std::string name; // without the user-name prefix

  // A missing key reads as an empty string, so callers cannot tell it from a key sent empty.
  std::string Value(const char* key) const {
    const auto it = in.find(key);
    return it == in.end() ? std::string() : it->second;
  }
};

AccountCall ReadAccountCall(CProcedureCall& call) {
  AccountCall account{ParamMap(call.InRecord<wire::_CParamList>(0)), {}};
  const std::string prefix = account.Value("usernameprefix");
  account.name = account.Value("username");
  // The prefix goes only when the name starts with it: with prefix "ab-", "ab-anna" becomes "anna"
  // and "anna" stays as it is.
  if (!prefix.empty() && account.name.compare(0, prefix.size(), prefix) == 0) account.name.erase(0, prefix.size());
  return account;
}

// The user when the password is theirs; else the call's status says why.
std::optional<UserRecord> CheckedUser(CProcedureCall& call, CServerCore& core, const AccountCall& account,
                                      const std::string& password, const char* procedure) {
  const std::string& peer = PeerOf(call);
  const std::int64_t now = core.Now();
  // A wait other than zero ends the call before any password is checked, so even the right
  // password is refused until it is over.
  if (const std::int64_t wait = core.SignIns().Admit(account.name, peer, now)) {
    SetStatus(call, kLevelStopOp,
              "Zu viele fehlgeschlagene Anmeldeversuche. Bitte versuchen Sie es in " + std::to_string(wait) +
                  " Sekunden noch einmal.");
    return std::nullopt;
  }
  const auto users = core.Users(true);
  const auto user = users->users.Find(account.name);
  // The password check comes first in the condition, so an unknown name costs a verification too,
  // against the decoy hash, and gets the same answer as a wrong password. The test of user then
  // refuses it even if the decoy should match.
  if (!VerifyPassword(password, user ? user->passwordHash : users->decoyHash) || !user) {
    LogFor(core, call, std::string(procedure) + ": wrong user name or password for " + LogQuoted(account.name));
    SetStatus(call, kLevelStopOp, "Benutzername oder Kennwort ist falsch.");
    return std::nullopt;
  }
  core.SignIns().Succeeded(account.name, peer, now);
  return user;
}

LONG ChangePwd(CProcedureCall& call, CServerCore& core) {
  const AccountCall account = ReadAccountCall(call);
  const std::string fresh = account.Value("newpassword");
  // Tested before the old password, so an unusable new one never reaches the sign-in counting.
  if (fresh.empty() || fresh.size() > kMaxPasswordLength) {
    SetStatus(call, kLevelShowUser, "Das neue Kennwort muss 1 bis 256 Zeichen lang sein.");
    return 0;
  }
  const auto user = CheckedUser(call, core, account, account.Value("oldpassword"), "r_ChangePwd");
  if (!user) return 0;
  // The new hash keeps the iteration count of the old one, but at least 1 should that read as zero
  // or less.
  const int iterations = std::max(HashIterations(user->passwordHash), 1);
  const std::string hash = HashPassword(fresh, iterations);
  // A new password is valid without an end: the old one's expiry was its reason.
  if (!core.UserFile().ChangeUser(user->name, [&](UserRecord& record) {
        record.passwordHash = hash;
        record.validUntil.clear();
      })) {
    SetStatus(call, kLevelStopOp, "Benutzername oder Kennwort ist falsch.");
    return 0;
  }
  LogFor(core, call, "r_ChangePwd: password of " + LogQuoted(user->name) + " changed");
  // Success is answered with an empty parameter list; the failing paths set a status and leave
  // this output alone.
  call.SetOut(1, CWireBuilder(call.Pool()).ParamList({}));
  return 0;
}

LONG GetBenutzerInfo(CProcedureCall& call, CServerCore& core) {
  const AccountCall account = ReadAccountCall(call);
  const auto user = CheckedUser(call, core, account, account.Value("password"), "r_GetBenutzerInfo");
  if (!user) return 0;
  std::vector<std::pair<std::string, std::string>> reply{
      {"realusername", user->realName.empty() ? user->name : user->realName}, {"kundennummer", user->customer}};
  const std::string address = core.LastClientAddress(user->name);
  // Without a known address the key is left out of the reply, not sent empty.
  if (!address.empty()) reply.emplace_back("clientipaddr", address);
  call.SetOut(1, CWireBuilder(call.Pool()).ParamList(reply));
  return 0;
}

} // namespace

// Both procedures are registered without WithSession, since each call brings its own name and
// password. The lambdas hold core by reference, so it must outlive the dispatcher's use of them.
void AddAccountHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core) {
  Register(dispatcher, core, ProcedureId::Login_r_ChangePwd,
           [&core](CProcedureCall& call) { return ChangePwd(call, core); });
  Register(dispatcher, core, ProcedureId::Login_r_GetBenutzerInfo,
           [&core](CProcedureCall& call) { return GetBenutzerInfo(call, core); });
}

} // namespace zav::server
