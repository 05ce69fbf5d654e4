#include "server/protocol/SessionAccess.h"

#include "server/protocol/ProcedureHandlers.h"

namespace zav::server {

namespace {

using SessionLookup = std::shared_ptr<Session> (*)(CServerCore&, std::int64_t, const void*);

// How a session answers to the client that calls with it.
enum class Binding {
  AsSet, // the sign-in's client only, unless the setting allows any
  Always // the sign-in's client only: for calls that carry no secret at all
};

bool BoundTo(const CServerCore& core, const Session& session, const std::string& peer,
             Binding binding = Binding::AsSet) {
  return (binding == Binding::AsSet && !core.Security().sessionsKeepAddress) || session.peer == peer;
}

std::shared_ptr<Session> Open(zav::rpc::CProcedureCall& call, CServerCore& core, SessionLookup lookup,
                              const void* key, Binding binding) {
  const std::string& peer = PeerOf(call);
  const std::int64_t now = core.Now();
  const std::string procedure = call.Procedure().name;
  core.Users(); // a changed user file is read again now and then, ending the sessions of removed users
  // A live session bound to the caller is served whatever the misses of its
  // address: a guesser sharing the address must not cut its users off. Other
  // sessions' ids answer exactly like unknown ones.
  auto session = lookup(core, now, key);
  if (session && !BoundTo(core, *session, peer, binding)) {
    LogFor(core, call, procedure + ": the session of " + LogQuoted(session->user.name) +
                           " was used from another address than its sign-in");
    session = nullptr;
  }
  if (session) return session;
  // Misses are counted once known: a right id costs nothing, and the calls of
  // one address at once are bounded by the listener's threads.
  const AttemptPolicy& policy = core.SessionMisses().Policy();
  if (const auto [wait, misses, cutNow] = core.SessionMisses().Check(peer, now); wait) {
    if (cutNow)
      LogFor(core, call, procedure + ": kept calling while told to wait; the address is cut off for " +
                             std::to_string(policy.lockSeconds) + " s");
    SetStatus(call, kLevelShowUser,
              "Von Ihrer Adresse kamen zu viele ungültige Sitzungsnummern. Bitte versuchen Sie es in " +
                  std::to_string(wait) + " Sekunden noch einmal.");
    return nullptr;
  }
  const auto [wait, misses, cutNow] = core.SessionMisses().Fail(peer, now);
  if (cutNow)
    LogFor(core, call, procedure + ": " + std::to_string(misses) + " unknown session ids; the address is cut off for " +
                           std::to_string(policy.lockSeconds) + " s");
  else if (misses == policy.freeFailures + 1)
    LogFor(core, call, procedure + ": " + std::to_string(misses) + " unknown session ids; further calls must wait");
  else
    LogFor(core, call, procedure + ": unknown or ended session");
  SetStatus(call, kLevelRestart, "Ihre Sitzung ist abgelaufen oder wurde beendet. Bitte melden Sie sich neu an.");
  return nullptr;
}

} // namespace

std::shared_ptr<Session> OpenSession(zav::rpc::CProcedureCall& call, CServerCore& core, std::uint32_t id) {
  return Open(call, core, [](CServerCore& c, std::int64_t now, const void* key) {
    return c.Sessions().Find(*static_cast<const std::uint32_t*>(key), now);
  }, &id, Binding::AsSet);
}

std::shared_ptr<Session> OpenUserSession(zav::rpc::CProcedureCall& call, CServerCore& core, const std::string& user) {
  if (user.empty()) {
    SetStatus(call, kLevelShowUser, "Es ist kein Benutzer angegeben.");
    return nullptr;
  }
  return Open(call, core, [](CServerCore& c, std::int64_t now, const void* key) {
    return c.Sessions().FindByUser(*static_cast<const std::string*>(key), now);
  }, &user, Binding::Always);
}

} // namespace zav::server

namespace zav::server {

bool ServesLiveSession(CServerCore& core, std::uint32_t id, const std::string& peer) {
  const auto session = core.Sessions().Find(id, core.Now());
  return session && BoundTo(core, *session, peer);
}

} // namespace zav::server
