/*
 * Answers the calls a client makes before it has a session, and holds the wrappers that procedure
 * handlers are registered through. DoLogin checks the interface version first, then hands over to
 * the token or station sign-in or checks the password itself; the password and token paths meet in
 * OpenSession, which keeps one session per user. Refusals go out as a status set by SetStatus with
 * a return value of 0, beside the parameter list written by Reply. Register puts Guarded around a
 * handler, which counts the call, applies configured faults and turns exceptions into answers.
 */
#include "server/auth/AccessTokens.h"
#include "server/auth/PasswordHash.h"
#include "server/monitoring/MonitoringHandlers.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/UserDataStore.h"

#include "middleware/rpc/message/RpcProtocol.h"
#include "middleware/rpc/message/RpcStatus.h"

#include <algorithm>
#include <map>
#include <memory>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;
using LoginParams = std::vector<std::pair<std::string, std::string>>;

namespace {

// Dotted version numbers compare part by part as numbers ("6.10" > "6.9").
bool VersionBelow(const std::string& version, const std::string& minimum) {
  size_t a = 0, b = 0;
  // Runs until both strings are used up; a part missing on one side reads as 0. So "6.9" against
  // "6.9.0" ties three times and is not below, while "6.9" is below "6.9.1".
  while (a < version.size() || b < minimum.size()) {
    auto part = [](const std::string& s, size_t& i) {
      long value = 0;
      while (i < s.size() && s[i] != '.') {
        // Characters other than digits are skipped, so "1b2" reads as 12. The cap keeps a long run
        // of digits from overflowing; parts beyond a million compare as equal.
        if (s[i] >= '0' && s[i] <= '9') value = std::min(value * 10 + (s[i] - '0'), 1000000L);
        ++i;
      }
      if (i < s.size()) ++i;
      return value;
    };
    const long x = part(version, a), y = part(minimum, b);
    if (x != y) return x < y;
  }
  return false;
}

const wire::_CParamList* InList(CProcedureCall& call) { return call.InRecord<wire::_CParamList>(0); }

// Argument 1 is the output list. A second Reply in the same call sets it anew, which TokenLogin
// uses to take back an answer.
void Reply(CProcedureCall& call, const LoginParams& params) {
  call.SetOut(1, CWireBuilder(call.Pool()).ParamList(params));
}

LONG GetAuslastung(CProcedureCall& call, CServerCore& core, const std::string& address) {
  const auto& loads = core.Settings().loadByAddress;
  const auto it = loads.find(address);
  Reply(call, {{"auslastung", std::to_string(it == loads.end() ? core.Settings().defaultLoad : it->second)}});
  return 0;
}

LONG CheckUpdate(CProcedureCall& call, CServerCore& core) {
  const auto in = ParamMap(InList(call));
  const auto version = in.find("clientversion");
  const std::string& minimum = core.Settings().minimumClientVersion;
  // An empty minimum turns the check off. Once one is set, a client that sends no version is
  // refused like one that is too old.
  const bool refused = !minimum.empty() && (version == in.end() || VersionBelow(version->second, minimum));
  if (refused) {
    LogFor(core, call, "r_CheckUpdate: client version refused");
    Reply(call, {{"valid", "0"},
                 {"invaliddate", ""},
                 {"warningdate", ""},
                 {"updatedisabled", "0"},
                 {"message", "Diese Programmversion wird nicht mehr unterstützt. Bitte installieren Sie Version " +
                                 minimum + " oder neuer."},
                 {"updateurl", core.Settings().updateUrl},
                 {"updatesha256", core.Settings().updatePackageSha256}});
  } else if (const std::string& current = core.Settings().currentClientVersion;
             !current.empty() && version != in.end() && VersionBelow(version->second, current)) {
    // The client may log in and asks its user whether to update first.
    Reply(call, {{"valid", "1"},
                 {"invaliddate", ""},
                 {"warningdate", ""},
                 {"updatedisabled", "0"},
                 {"message", "Version " + current + " ist verfügbar. Möchten Sie jetzt aktualisieren?"},
                 {"updateurl", core.Settings().updateUrl},
                 {"updatesha256", core.Settings().updatePackageSha256}});
  } else {
    Reply(call, {{"valid", "1"}, {"invaliddate", ""}, {"warningdate", ""}, {"updatedisabled", "0"},
                 {"message", ""}, {"updateurl", ""}});
  }
  return 0;
}

// The client must send back exactly this string to end the old session, for example "B{T}" for the
// binding B and the token T.
std::string OldBinding(CServerCore& core, const Session& session) {
  return core.RechBinding() + "{" + session.bindingToken + "}";
}

std::string TooManyTries(std::int64_t wait) {
  return "Zu viele fehlgeschlagene Anmeldeversuche. Bitte versuchen Sie es in " + std::to_string(wait) +
         " Sekunden noch einmal.";
}

// The session of a user whose sign-in was checked, the same for a password
// and a token; none when an earlier session must be ended first or the
// server is full (the call's answer says so).
std::shared_ptr<Session> OpenSession(CProcedureCall& call, CServerCore& core, const UserRecord& user, int daysLeft,
                                     const std::map<std::string, std::string>& in, bool byToken = false) {
  auto value = [&](const char* name) {
    const auto it = in.find(name);
    return it == in.end() ? std::string() : it->second;
  };
  const std::string& name = user.name;
  const std::int64_t now = core.Now();
  // Replacing a session takes two calls. The first is answered with the old session's binding and
  // no session id; the second repeats the sign-in with that binding in "killoldrechbinding". A
  // binding that no longer matches, because another session has taken its place, starts the
  // exchange again.
  if (auto old = core.Sessions().FindByUser(name, now)) {
    const std::string oldBinding = OldBinding(core, *old);
    if (value("killoldrechbinding") != oldBinding) {
      LogFor(core, call, "r_DoLogin: " + LogQuoted(name) + " still has a session");
      Reply(call, {{"passwordvalid", std::to_string(daysLeft)}, {"oldrechbinding", oldBinding}});
      SetStatus(call, kLevelNone,
                "Sie sind bereits an einer anderen Stelle angemeldet. Soll die andere Sitzung beendet werden?");
      return nullptr;
    }
    core.Sessions().End(old->id);
    LogFor(core, call, "r_DoLogin: earlier session of " + LogQuoted(name) + " ended");
  }
  // The group the user chose last counts over the user file's.
  UserRecord record = user;
  if (CUserDataStore* data = core.UserData()) record.group = data->ChosenGroup(name).value_or(record.group);
  auto session = core.Sessions().Create(record, now, PeerOf(call));
  if (!session) {
    SetStatus(call, kLevelStopOp, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return nullptr;
  }
  // The ticket service reads this flag: a session signed in by token has no password to show
  // there.
  session->signedInByToken = byToken;
  LogFor(core, call, "r_DoLogin: " + LogQuoted(name) + " logged in");
  core.NoteClientAddress(user.name, value("clientipaddr"));
  // The id is written as a signed 32-bit number, so 0xFFFFFFFF goes out as "-1".
  Reply(call, {{"passwordvalid", std::to_string(daysLeft)},
               {"oldrechbinding", ""},
               {"sessionid", std::to_string(static_cast<std::int32_t>(session->id))},
               // The account's name: the user's options and folders are kept under it.
               {"realusername", record.name},
               {"kundennummer", user.customer},
               {"flagallgsuchvorlagen", "0"},
               {"flaggruppensuchvorlagen", "0"},
               {"gruppe", record.group},
               {"rechbinding", core.RechBinding()},
               {"recommendedpollinginterval", std::to_string(core.Settings().pollingIntervalSeconds)}});
  return session;
}

// A sign-in with the identity provider's access token in the password's
// place: it signs in the token's user only. A token that is not ours (its
// signature, issuer or audience), was used before, was revoked or has expired
// counts as a failed sign-in of the client; an expired one is told as such.
LONG TokenLogin(CProcedureCall& call, CServerCore& core, const std::map<std::string, std::string>& in) {
  const std::string& peer = PeerOf(call);
  const std::int64_t now = core.Now();
  CAccessTokens* tokens = core.AccessTokens();
  if (!tokens) {
    SetStatus(call, kLevelStopOp, "Die Anmeldung mit Zugangstoken wird von diesem Server nicht unterstützt.");
    return 0;
  }
  // Failed token sign-ins count for the client's address: they name no user.
  const std::string guardName = "\x01token";
  // Zero lets the try through; any other value is the number of seconds to wait. This comes before
  // the token is checked, so a blocked address costs no check.
  if (const std::int64_t wait = core.SignIns().Admit(guardName, peer, now)) {
    LogFor(core, call, "r_DoLogin: token sign-in refused for " + std::to_string(wait) + " s after failed tries");
    SetStatus(call, kLevelStopOp, TooManyTries(wait));
    return 0;
  }
  // Not compared with end(): DoLogin comes here only when the parameter is present, and another
  // caller would have to ensure the same.
  const auto token = in.find("accesstoken");
  const CheckedToken checked = tokens->Check(token->second, now);
  if (checked.result == TokenCheck::Expired) {
    LogFor(core, call, "r_DoLogin: expired token of " + LogQuoted(checked.claims.subject));
    SetStatus(call, kLevelStopOp, "Ihre Anmeldung ist abgelaufen. Bitte melden Sie sich erneut an.");
    return 0;
  }
  const auto users = core.Users(true);
  // The user is looked up only for a valid token. Otherwise there is no user, and a bad token, an
  // unknown subject and a used token share one answer below.
  const auto user = checked.result == TokenCheck::Valid ? users->users.Find(checked.claims.subject) : std::nullopt;
  // Only asks whether the token can still be used; it is taken further down, once a session
  // exists. If OpenSession stops at an earlier session, the token is not redeemed, and the client
  // can repeat the call with it and "killoldrechbinding".
  if (!user || !tokens->Redeemable(checked.claims.id)) {
    LogFor(core, call, "r_DoLogin: token refused");
    SetStatus(call, kLevelStopOp, "Die Anmeldung ist ungültig. Bitte melden Sie sich erneut an.");
    return 0;
  }
  core.SignIns().Succeeded(guardName, peer, now);
  // The password's expiry is the provider's to enforce; a token's user is signed in.
  const int daysLeft = std::max(CUserDirectory::DaysLeft(*user, now), 1);
  // The days are at least 1 here, since "passwordvalid" of "0" is how DoLogin reports an expired
  // password.
  const auto session = OpenSession(call, core, *user, daysLeft, in, true);
  if (session && !tokens->Redeem(checked.claims, session->id, now)) {
    // Another sign-in took the token at the same moment.
    core.Sessions().End(session->id);
    // Replaces the list OpenSession has already written, which names the session just ended.
    Reply(call, {});
    SetStatus(call, kLevelStopOp, "Die Anmeldung ist ungültig. Bitte melden Sie sich erneut an.");
  }
  return 0;
}

LONG DoLogin(CProcedureCall& call, CServerCore& core) {
  const auto in = ParamMap(InList(call));
  auto value = [&](const char* name) {
    const auto it = in.find(name);
    return it == in.end() ? std::string() : it->second;
  };
  const std::string rsidl = value("clientrsidlversion");
  // Checked before any credentials are looked at, and the match must be exact: a newer interface
  // is refused as well as an older one.
  if (rsidl != zav::rpc::kInterfaceVersion) {
    LogFor(core, call, "r_DoLogin: interface version refused");
    // Appended piece by piece: GCC 12 takes the moves of a chain of + for
    // writes past the string's inline buffer (-Warray-bounds).
    std::string refusal = "Diese Programmversion wird vom Server nicht unterstützt (Schnittstelle ";
    refusal += zav::rpc::kInterfaceVersion;
    refusal += " erforderlich).";
    SetStatus(call, kLevelStopOp, refusal);
    return 0;
  }
  // The token decides first: with "accesstoken" present, the session type, user name and password
  // are not used to choose the path.
  if (in.count("accesstoken")) return TokenLogin(call, core, in);
  // A monitoring station signs in for the user signed in on the same client.
  if (value("sessiontype") == "NVQ") return StationLogin(call, core, in);
  const std::string prefix = value("usernameprefix");
  std::string name = value("username");
  // Removed once and only at the start: with the prefix "AB-", "AB-anna" becomes "anna" and "anna"
  // stays. It happens before Admit, so both spellings share one count of failed tries.
  if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
  const std::string& peer = PeerOf(call);
  const std::int64_t now = core.Now();
  if (const std::int64_t wait = core.SignIns().Admit(name, peer, now)) {
    LogFor(core, call, "r_DoLogin: sign-in of " + LogQuoted(name) + " refused for " + std::to_string(wait) +
                           " s after failed tries");
    SetStatus(call, kLevelStopOp, TooManyTries(wait));
    return 0;
  }
  const auto users = core.Users(true);
  const auto user = users->users.Find(name);
  // An unknown name is checked against a decoy hash, so that it costs the
  // same time as a known one and cannot be told apart.
  const bool passwordRight = VerifyPassword(value("password"), user ? user->passwordHash : users->decoyHash);
  // One text for both cases, so the answer does not tell whether the name exists.
  if (!user || !passwordRight) {
    LogFor(core, call, "r_DoLogin: wrong user name or password for " + LogQuoted(name));
    SetStatus(call, kLevelStopOp, "Benutzername oder Kennwort ist falsch.");
    return 0;
  }
  // Reported before the expiry check: a right password that has expired is still no failed try.
  core.SignIns().Succeeded(name, peer, now);
  const int daysLeft = CUserDirectory::DaysLeft(*user, now);
  // Reached only with the right password, so a stranger does not learn that it has expired. No
  // session is opened; the client is asked to have the password changed.
  if (daysLeft == 0) {
    LogFor(core, call, "r_DoLogin: password of " + LogQuoted(name) + " has expired");
    Reply(call, {{"passwordvalid", "0"}, {"oldrechbinding", ""}});
    SetStatus(call, kLevelAsk, "Ihr Kennwort ist abgelaufen. Bitte ändern Sie es jetzt.");
    return 0;
  }
  // The result is not needed, as OpenSession has written the answer whether or not it returns a
  // session.
  OpenSession(call, core, *user, daysLeft, in);
  return 0;
}

} // namespace

// Returns a reference, so a call without a context gets a static empty string instead of a
// temporary. The cast is unchecked: a context that is set must be a RequestOrigin.
const std::string& PeerOf(const CProcedureCall& call) {
  static const std::string inProcess;
  const auto* origin = static_cast<const RequestOrigin*>(call.Context());
  return origin ? origin->peer : inProcess;
}

void LogFor(CServerCore& core, const CProcedureCall& call, const std::string& line) {
  const std::string& peer = PeerOf(call);
  core.Log().Write(peer.empty() ? line : line + " (" + peer + ")", peer);
}

// The text is built in the call's pool, so it does not depend on the caller's string. A later call
// replaces both code and text.
void SetStatus(CProcedureCall& call, std::uint16_t code, const std::string& text) {
  call.Status().Code = code;
  call.Status().Text1 = CWireBuilder(call.Pool()).Text(text);
}

void AddLoginHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core, const std::string& address) {
  // The address is captured by value because the handler runs after this function has returned;
  // the core is captured by reference and must outlive the dispatcher.
  Register(dispatcher, core, ProcedureId::Login_r_GetAuslastung,
           [&core, address](CProcedureCall& call) { return GetAuslastung(call, core, address); });
  Register(dispatcher, core, ProcedureId::Login_r_CheckUpdate,
           [&core](CProcedureCall& call) { return CheckUpdate(call, core); });
  Register(dispatcher, core, ProcedureId::Login_r_DoLogin, [&core](CProcedureCall& call) { return DoLogin(call, core); });
  AddOptionHandlers(dispatcher, core);
  AddAccountHandlers(dispatcher, core);
  dispatcher.SetFallback(NotSupported(core));
}

void Register(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core, ProcedureId id,
              zav::rpc::ProcedureHandler handler) {
  dispatcher.SetHandler(id, Guarded(core, std::move(handler)));
}

zav::rpc::ProcedureHandler Guarded(CServerCore& core, zav::rpc::ProcedureHandler handler) {
  return [&core, handler = std::move(handler)](CProcedureCall& call) -> LONG {
    // Counted before the fault check, so a call answered by a configured fault is counted too,
    // though its handler does not run.
    core.Counters().Called(call.Procedure().name);
    if (const auto status = core.Faults().StatusFor(call.Procedure().name)) {
      // No status: the error status, the last argument, goes out as a null pointer.
      if (status->kind == FaultKind::NoStatus) call.Arg(call.Procedure().paramCount - 1).record = nullptr;
      else SetStatus(call, status->code, status->text);
      return 0;
    }
    // bad_alloc must be caught first, since it is itself a std::exception. It becomes a return
    // code, which needs no status text from the pool; other exceptions go to the log in full, and
    // the client gets only a general message.
    try {
      return handler(call);
    } catch (const std::bad_alloc&) {
      LogFor(core, call, std::string(call.Procedure().name) + ": out of memory");
      return RPC_ERR_NO_MEMORY;
    } catch (const std::exception& e) {
      LogFor(core, call, std::string(call.Procedure().name) + ": " + e.what());
      SetStatus(call, kLevelShowUser, "Interner Fehler des Servers.");
      return 0;
    }
  };
}

std::string NotSupportedText(const CProcedureCall& call) {
  return std::string("Die Funktion ") + call.Procedure().name + " wird von diesem Server nicht unterstützt.";
}

// Wrapped here because SetFallback, unlike Register, does not add Guarded; without it, unsupported
// calls would be neither counted nor open to configured faults.
zav::rpc::ProcedureHandler NotSupported(CServerCore& core) {
  return Guarded(core, [](CProcedureCall& call) -> LONG {
    SetStatus(call, kLevelShowUser, NotSupportedText(call));
    return 0;
  });
}

} // namespace zav::server
