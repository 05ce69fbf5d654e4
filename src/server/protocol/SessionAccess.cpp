#include "server/protocol/SessionAccess.h"

#include "server/protocol/ProcedureHandlers.h"

namespace zav::server {

std::shared_ptr<Session> OpenSession(zav::rpc::CProcedureCall& call, CServerCore& core, std::uint32_t id) {
  const std::string& peer = PeerOf(call);
  const std::int64_t now = core.Now();
  const std::string procedure = call.Procedure().name;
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
  core.Users(); // a changed user file is read again now and then, ending the sessions of removed users
  auto session = core.Sessions().Find(id, now);
  if (session && core.Security().sessionsKeepAddress && session->peer != peer) {
    LogFor(core, call, procedure + ": the session of " + LogQuoted(session->user.name) +
                           " was used from another address than its sign-in");
    session = nullptr;
  }
  if (session) return session;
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

} // namespace zav::server
